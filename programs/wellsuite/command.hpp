// What every subcommand of wellsuite shares: its common options and the
// run of many wells with their failures kept apart.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "programs/wellsuite/wells.hpp"

namespace CLI {
class App;
}

namespace wellsuite_cli {

struct CommonOptions {
    std::string output;      // -o DIR; empty: the current folder (or standard output)
    unsigned jobs = 0;       // -j N; 0: one thread per core
    bool quiet = false;      // no progress bar
    std::string format = "csv";   // csv, json or both
    std::string table;       // one table to standard output (when no -o)
    std::string manifest;    // --manifest FILE
};

// Adds -o, -j, -q, --format and --manifest (and --table when tables is not
// empty: the names that --table accepts) to sub.
void add_common_options(CLI::App* sub, CommonOptions& o, const std::vector<std::string>& tables);

// The output folder of o: created when missing; a folder that cannot be made
// or written is a UsageError.
std::string output_folder(const CommonOptions& o);

// Checks the files that import and export write before anything is read:
// an output that is one of the inputs (the same file, or the same path once
// normalised when it does not exist yet), two outputs of one path, and,
// without force, an output that exists already, are UsageErrors.
void check_outputs(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs, bool force);

// The outcome of one well: done, or failed with the error-log records (as
// the interactive programs write them) or a one-line message.
struct Failure {
    std::vector<std::string> records;
    std::string message;
};

// The error file DIR/WELL.err of a failed well: its records ending in CR LF
// (as the programs' error logs), or its message. Throws
// platform::RunTimeError when it cannot be written.
void write_error_file(const std::string& error_dir, const std::string& well, const Failure& f);
// Removes DIR/WELL.err, left by an earlier run, after the well succeeded.
void remove_error_file(const std::string& error_dir, const std::string& well);
// The failure that the error e of a well stands for: a wellsuite::Error's
// records and message, or the one-line message of any other error (no
// memory, an input or output failure, a thread not made).
Failure failure_of(std::exception_ptr e);

// Runs compute(well) for every well on the threads of o, each in its own
// slot, then emit(index) in input order, one at a time (run_ordered). A well whose compute
// throws, whatever the error (failure_of), is failed: its records
// go to DIR/<well>.err (records ending in CR LF, as the programs' error
// logs) and its line to the summary on standard error at the end ("well:
// message (its files)"); a well that succeeds removes an error file of its
// name left by an earlier run. Shows the progress bar. Returns the exit
// status: 0 when every well succeeded, 1 otherwise. An error of emit or of
// an error file (a full disk) ends the run: it is thrown after the threads
// are joined, the files already committed stay. after, when given, runs
// after(index) for every well once it has been emitted (or its failure
// recorded), on any of the threads (run_ordered's after).
int run_wells(const std::vector<WellInput>& wells, const CommonOptions& o, const std::string& error_dir,
              const std::function<void(std::size_t)>& compute, const std::function<void(std::size_t)>& emit,
              const std::function<void(std::size_t)>& after = nullptr);

// The subcommands; each adds itself to app and returns the function that runs
// it after parsing.
using Runner = std::function<int()>;
Runner add_convert(CLI::App& app);
Runner add_backstrip(CLI::App& app);
Runner add_fit(CLI::App& app);
Runner add_report(CLI::App& app);
Runner add_plot(CLI::App& app);
Runner add_thermal(CLI::App& app);
Runner add_uncertainty(CLI::App& app);
Runner add_import(CLI::App& app);
Runner add_export(CLI::App& app);
Runner add_rift(CLI::App& app);
Runner add_backtrack(CLI::App& app);
Runner add_sea_level(CLI::App& app);
Runner add_tables(CLI::App& app);
Runner add_map(CLI::App& app);

// Parses the command line into app and runs work, with the exit statuses of
// wellsuite: a parse error (and a UsageError from work) one line and 2,
// --help and --version 0, any other failure one line and 1 ("not enough
// memory" for an allocation); otherwise work's status.
int run_command_line(CLI::App& app, int argc, char** argv, const std::function<int()>& work);

}  // namespace wellsuite_cli
