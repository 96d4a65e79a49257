#include "programs/wellsuite/wells.hpp"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <map>

#include "programs/wellsuite/inputs.hpp"
#include "records/csv.hpp"

namespace wellsuite_cli {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool has_extension(const fs::path& p, const std::string& ext) { return lower(p.extension().string()) == lower(ext); }

bool is_file(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool is_folder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::vector<fs::path> files_in(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec)) files.push_back(e.path());
    // In the order of their names. The paths share their folder, so their
    // texts compare as their names do (a component-wise comparison of the
    // paths gives the same order, at many times the cost for a folder of
    // thousands of wells).
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return files;
}

[[noreturn]] void missing(const std::string& path) { throw UsageError("cannot find the file " + path); }

}  // namespace

std::string well_name(const std::string& path) { return fs::path(path).stem().string(); }

std::vector<WellInput> single_file_wells(const std::vector<std::string>& args,
                                         const std::vector<std::string>& extensions) {
    std::vector<WellInput> wells;
    for (const std::string& a : args) {
        if (is_folder(a)) {
            std::size_t found = 0;
            for (const fs::path& p : files_in(a)) {
                for (const std::string& ext : extensions)
                    if (has_extension(p, ext)) {
                        wells.push_back({p.stem().string(), {p.string()}});
                        ++found;
                        break;
                    }
            }
            if (found == 0) throw UsageError("no input files in the folder " + a);
        } else if (is_file(a) || a == "-") {
            wells.push_back({a == "-" ? "stdin" : well_name(a), {a}});
        } else {
            missing(a);
        }
    }
    return wells;
}

std::vector<WellInput> paired_wells(const std::vector<std::string>& args, const std::string& ext1,
                                    const std::string& ext2) {
    std::vector<WellInput> wells;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (is_folder(a)) {
            std::map<std::string, std::string> first, second;
            for (const fs::path& p : files_in(a)) {
                if (has_extension(p, ext1)) first[p.stem().string()] = p.string();
                else if (has_extension(p, ext2)) second[p.stem().string()] = p.string();
            }
            for (const auto& [stem, path] : first) {
                const auto partner = second.find(stem);
                if (partner == second.end())
                    throw UsageError("no " + ext2 + " file beside " + path);
                wells.push_back({stem, {path, partner->second}});
            }
            for (const auto& [stem, path] : second)
                if (first.count(stem) == 0) throw UsageError("no " + ext1 + " file beside " + path);
            if (first.empty()) throw UsageError("no input files in the folder " + a);
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError("the file " + a + " has no partner file");
        const std::string& b = args[++i];
        if (!is_file(a)) missing(a);
        if (!is_file(b)) missing(b);
        wells.push_back({well_name(a), {a, b}});
    }
    return wells;
}

std::vector<std::string> csv_fields(const std::string& line, const std::string& where) {
    records::CsvRow row = records::split_csv(line);
    if (!row.closed) throw UsageError(where + ": a quoted cell is not closed");
    return std::move(row.cells);
}

std::vector<WellInput> manifest_wells(const std::string& manifest, const std::vector<std::string>& columns) {
    std::istringstream in(input_text(manifest, "file"));
    const fs::path base = fs::path(manifest).parent_path();
    std::string line;
    int lineno = 0;
    std::vector<std::size_t> index;
    std::size_t well_col = 0;
    std::vector<WellInput> wells;
    while (std::getline(in, line)) {
        ++lineno;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = manifest + ", line " + std::to_string(lineno);
        const std::vector<std::string> f = csv_fields(line, where);
        if (index.empty()) {
            auto find = [&](const std::string& name) {
                const auto it = std::find(f.begin(), f.end(), name);
                if (it == f.end()) throw UsageError(where + ": no column " + name);
                return static_cast<std::size_t>(it - f.begin());
            };
            well_col = find("well");
            for (const std::string& c : columns) index.push_back(find(c));
            continue;
        }
        WellInput w;
        if (well_col >= f.size() || f[well_col].empty()) throw UsageError(where + ": no well name");
        w.name = f[well_col];
        for (std::size_t k : index) {
            if (k >= f.size() || f[k].empty()) throw UsageError(where + ": a file is missing");
            fs::path p(f[k]);
            if (p.is_relative() && !base.empty()) p = base / p;
            if (!is_file(p.string())) throw UsageError(where + ": cannot find the file " + p.string());
            w.files.push_back(p.string());
        }
        wells.push_back(std::move(w));
    }
    if (index.empty()) throw UsageError(manifest + ": no header row");
    return wells;
}

}  // namespace wellsuite_cli
