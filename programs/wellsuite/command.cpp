#include "programs/wellsuite/command.hpp"

#include <CLI/CLI.hpp>
#include <limits>
#include <cstdio>
#include <exception>
#include <new>
#include <filesystem>
#include <memory>
#include <unordered_set>
#include <unistd.h>

#include "platform/runtime.hpp"
#include "programs/wellsuite/batch.hpp"
#include "programs/wellsuite/inputs.hpp"
#include "programs/wellsuite/options.hpp"
#include "programs/wellsuite/output.hpp"
#include "records/text.hpp"
#include "wellsuite/error.hpp"

namespace wellsuite_cli {

void add_common_options(CLI::App* sub, CommonOptions& o, const std::vector<std::string>& tables) {
    sub->add_option("-o,--output", o.output, "folder of the output files (created when missing)");
    sub->add_option("-j,--jobs", o.jobs, "wells run at once (default: one per core)")
        ->check(options::positive(std::numeric_limits<unsigned>::max()));
    sub->add_flag("-q,--quiet", o.quiet, "no progress bar");
    sub->add_option("--format", o.format, "csv, json or both")
        ->check(CLI::IsMember({"csv", "json", "both"}));
    sub->add_option("--manifest", o.manifest, "CSV file with a row per well: well and its files");
    if (!tables.empty())
        sub->add_option("--table", o.table, "write only this table (to standard output without -o)")
            ->check(CLI::IsMember(tables));
}

std::string output_folder(const CommonOptions& o) {
    namespace fs = std::filesystem;
    const std::string dir = o.output.empty() ? "." : o.output;
    std::error_code ec;
    if (!fs::exists(dir, ec)) fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) throw UsageError("cannot create the output folder " + dir);
    if (access(dir.c_str(), W_OK) != 0) throw UsageError("cannot write to the output folder " + dir);
    return dir;
}

namespace {

// The same file: one inode when both exist, else the same path once made
// absolute and normalised (symbolic links of existing folders resolved).
bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return pa.lexically_normal() == pb.lexically_normal();
}

}  // namespace

void check_outputs(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs, bool force) {
    namespace fs = std::filesystem;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string& out = outputs[i];
        if (out == "-") continue;
        for (const std::string& in : inputs)
            if (!in.empty() && same_file(in, out))
                throw UsageError("the output " + out + " is the input " + in + ": give another output");
        for (std::size_t j = 0; j < i; ++j)
            if (same_file(outputs[j], out))
                throw UsageError(outputs[j] + " and " + out + " are one path for two outputs");
        std::error_code ec;
        if (!force && fs::exists(fs::symlink_status(out, ec)))
            throw UsageError(out + " exists: give --force to replace it");
    }
}

void write_error_file(const std::string& error_dir, const std::string& well, const Failure& f) {
    AtomicFile err(error_dir + "/" + well + ".err");
    if (f.records.empty()) {
        err.write(f.message + "\r\n");
    } else {
        for (const std::string& r : f.records) err.write(r + "\r\n");
    }
    err.commit();
}

void remove_error_file(const std::string& error_dir, const std::string& well) {
    // An error file of an earlier run would tell of a failure that is no more.
    std::error_code ec;
    std::filesystem::remove(error_dir + "/" + well + ".err", ec);
}

Failure failure_of(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const HintedError& x) {
        // The summary line carries the hint as well as the first record.
        return {x.records(), std::string(records::trim_right(x.what())) + ". " + x.hint()};
    } catch (const wellsuite::Error& x) {
        return {x.records(), std::string(records::trim_right(x.what()))};
    } catch (const std::bad_alloc&) {
        return {{}, "not enough memory for this well"};
    } catch (const std::exception& x) {
        // platform::RunTimeError (operation, file and errno), a thread that
        // could not be made (std::system_error), a length beyond what a
        // container holds: all end this well alone.
        return {{}, x.what()};
    } catch (...) {
        return {{}, "unexpected error"};
    }
}

int run_wells(const std::vector<WellInput>& wells, const CommonOptions& o, const std::string& error_dir,
              const std::function<void(std::size_t)>& compute, const std::function<void(std::size_t)>& emit,
              const std::function<void(std::size_t)>& after) {
    // One pointer per well: only a failed well holds its records.
    std::vector<std::unique_ptr<Failure>> failures(wells.size());
    std::vector<std::pair<std::string, std::string>> summary;
    Progress progress(wells.size(), o.quiet);
    std::size_t done = 0;
    // The error files an earlier run left, from one listing of the folder:
    // a well that succeeds removes its own only when there is one, without
    // a look-up in the folder for each well. A folder that cannot be listed
    // gets the removal for each well.
    std::unordered_set<std::string> stale;
    bool listed = false;
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::directory_iterator it(error_dir, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".err") == 0) stale.insert(name.substr(0, name.size() - 4));
        }
        listed = !ec;
    }
    auto work = [&](std::size_t i) {
        std::exception_ptr error;
        try {
            compute(i);
        } catch (...) {
            error = std::current_exception();
        }
        if (!error) return;
        try {
            failures[i] = std::make_unique<Failure>(failure_of(error));
        } catch (const std::bad_alloc&) {
            // Not even the message fits: the well still fails, by a
            // message without allocation left to make.
            failures[i].reset(new (std::nothrow) Failure);
        }
    };
    auto put = [&](std::size_t i) {
        // A well whose failure could not even be recorded is failed all the same.
        const bool failed = failures[i] != nullptr;
        if (failed) {
            const Failure& f = *failures[i];
            write_error_file(error_dir, wells[i].name, f);
            stale.insert(wells[i].name);   // a later well of the same name removes it
            // The message, then the files of the well it is about.
            std::string files;
            for (const std::string& path : wells[i].files) files += (files.empty() ? "" : ", ") + path;
            const std::string text = f.message.empty() ? "failed" : f.message;
            summary.emplace_back(wells[i].name, text + (files.empty() ? "" : " (" + files + ")"));
            failures[i].reset();
        } else {
            emit(i);
            // A name with a slash has its file in a folder below.
            if (!listed || stale.erase(wells[i].name) > 0 || wells[i].name.find('/') != std::string::npos)
                remove_error_file(error_dir, wells[i].name);
        }
        ++done;
        progress.update(done, summary.size());
    };
    run_ordered(wells.size(), thread_count(o.jobs, o.quiet), work, put, after);
    progress.finish();
    for (const auto& [well, text] : summary) message(well + ": " + text);
    if (!summary.empty())
        message(std::to_string(summary.size()) + " of " + std::to_string(wells.size()) +
                " wells failed (error files in " + error_dir + ")");
    return summary.empty() ? 0 : 1;
}

int run_command_line(CLI::App& app, int argc, char** argv, const std::function<int()>& work) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "wellsuite: %s (see wellsuite --help)\n", e.what());
        return 2;
    }
    try {
        return work();
    } catch (const UsageError& e) {
        message(e.what());
        return 2;
    } catch (const std::bad_alloc&) {
        message("not enough memory");
        return 1;
    } catch (const std::exception& e) {
        // An input or output failure outside a well (a full disk while the
        // tables are written names its file): the temporary files are gone
        // with the stack, the files committed before stay.
        message(e.what());
        return 1;
    }
}

}  // namespace wellsuite_cli
