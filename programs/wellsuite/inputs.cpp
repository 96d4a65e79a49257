#include "programs/wellsuite/inputs.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "programs/wellsuite/output.hpp"
#include "programs/wellsuite/wells.hpp"
#include "records/text.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/reactions.hpp"
#include "wellsuite/report.hpp"

namespace wellsuite_cli {

std::string error_lines(const std::vector<std::string>& records) {
    std::string s;
    for (const std::string& r : records) {
        const std::string_view text = r.empty() ? std::string_view() : std::string_view(r).substr(1);
        s += printable(records::trim_right(text)) + "\n";
    }
    return s;
}

namespace {

// The whole file at path through the C library, the name as it stands
// (blanks included). Returns 0, or the errno of the failed step (opening:
// opened false).
int read_whole(const std::string& path, std::string& text, bool& opened) {
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    opened = fp != nullptr;
    if (fp == nullptr) return errno;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) text.append(buf, n);
    const int err = std::ferror(fp) ? (errno ? errno : EIO) : 0;
    std::fclose(fp);
    return err;
}

}  // namespace

void throw_with_hint(const wellsuite::Error& e, std::string_view text, wellsuite::files::FileKind expected) {
    const wellsuite::Error h = wellsuite::files::with_kind_hint(e, text, expected);
    if (h.records().size() == e.records().size()) throw e;
    throw HintedError(h, std::string(records::trim(h.records().back())));
}

std::string input_text(const std::string& path) {
    std::string text;
    bool opened = false;
    if (const int err = read_whole(path, text, opened)) platform::run_time_error(opened ? "reading" : "opening", path, err);
    return text;
}

void load_kinetics(wellsuite::thermal::ThermalData& d) {
    const std::string path = wellsuite::thermal::kinetics_file_path(d);
    if (path.empty()) return;
    const std::string text = input_text(path);
    std::istringstream in(text);
    wellsuite::thermal::attach_kinetics(d, wellsuite::thermal::read_kinetics_file(in, path), path);
}

wellsuite::Parameters parameter_file(const std::string& path, wellsuite::ParameterFile kind) {
    std::string text;
    bool opened = false;
    if (const int err = read_whole(path, text, opened)) {
        if (!opened) throw UsageError("cannot open the parameter file " + path + ": " + std::strerror(err));
        platform::run_time_error("reading", path, err);
    }
    records::TextReader in(text);
    try {
        wellsuite::Parameters p = wellsuite::read_parameters(in, kind);
        p.NDOSE = 0;
        return p;
    } catch (const wellsuite::Error& e) {
        throw_with_hint(e, text, wellsuite::files::FileKind::parameter);
    }
}

wellsuite::Parameters parameters(const std::string& path, wellsuite::ParameterFile kind) {
    try {
        return parameter_file(path, kind);
    } catch (const wellsuite::Error& e) {
        std::fprintf(stderr, "wellsuite: %s:\n%s", printable(path).c_str(), error_lines(e.records()).c_str());
        throw;
    }
}

wellsuite::analysis::RunFile run_file(const std::string& path, const wellsuite::Lithology& lit,
                                      records::RecordWriter& notes) {
    const std::string text = input_text(path);
    records::TextReader in(text);
    records::NullWriter listing;
    try {
        return wellsuite::analysis::read_run_file(in, lit, wellsuite::ReportContext{}, listing, notes);
    } catch (const wellsuite::Error& e) {
        throw_with_hint(e, text, wellsuite::files::FileKind::run);
    }
}

}  // namespace wellsuite_cli
