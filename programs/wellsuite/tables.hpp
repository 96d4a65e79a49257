// Writing the tables of many wells: one file per table and format holding
// every well, rows in input order, columns as wellsuite/schema.hpp
// describes them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "programs/wellsuite/command.hpp"
#include "programs/wellsuite/output.hpp"
#include "records/io.hpp"
#include "wellsuite/schema.hpp"

namespace wellsuite_cli {

// The output files of a subcommand's tables: DIR/<table>.csv and/or
// DIR/<table>.json in the output folder, or the one table asked for with
// --table on standard output when no -o is given.
class TableFiles {
public:
    // names: the schema's tables in order. o: the options (output folder,
    // format, table). parallel: the CSV files are written by place
    // (reserve, put) when the run has several threads, so that the wells'
    // bytes are written on the threads that made them.
    TableFiles(const CommonOptions& o, const std::vector<std::string_view>& names, bool parallel = false);
    ~TableFiles();

    // The folder of the output files and the error files.
    const std::string& folder() const { return folder_; }
    // Whether the tables go to standard output.
    bool to_stdout() const { return to_stdout_; }
    // Empty rows of each table, to be filled for one well.
    std::vector<wellsuite::schema::Rows> blank() const;
    // Appends one well's rows (in the order of the names); the CSV text of
    // a table written by place is taken out of its rows.
    void append(std::vector<wellsuite::schema::Rows>& tables);
    // The same in two steps: reserve, in the order of the wells, writes
    // the files written in order and gives the places of the well's bytes
    // in the others; put(tables, places) writes them there, on any thread,
    // several wells at once. Both throw platform::RunTimeError on a failed
    // write (a full disk).
    using Places = std::vector<std::uint64_t>;
    Places reserve(const std::vector<wellsuite::schema::Rows>& tables);
    void put(std::vector<wellsuite::schema::Rows>& tables, const Places& places);
    // Ends the documents and renames the files into place.
    void commit();

    // Throws UsageError when one of the output files is one of the inputs:
    // a file of one of the wells or one of others (the parameter file).
    // threads: the threads that look up the wells' files.
    void refuse_inputs(const std::vector<WellInput>& wells, const std::vector<std::string>& others,
                       unsigned threads = 1) const;

private:
    struct Out;
    std::string folder_;
    bool to_stdout_ = false;
    std::vector<const wellsuite::schema::TableSpec*> specs_;
    std::vector<std::unique_ptr<Out>> outs_;
};

// The schema's table names of one command, as --table accepts them.
std::vector<std::string> table_names(const std::vector<std::string_view>& names);

// The output of one well: rows of the tables (in the order of the names)
// and whole files to write beside them (path, text).
struct WellTables {
    std::vector<wellsuite::schema::Rows> tables;
    std::vector<std::pair<std::string, std::string>> files;
};

// Refuses (UsageError) an output that is one of the wells' files or of
// other_inputs before any well is read. Runs the wells whose results are
// rows of the tables of files (run_wells): rows(i, out, notes) fills the
// blank tables of out with the rows of well i, may add files to write
// beside them, and may write warnings to notes, which go to standard error
// under the well's name when its rows are written. A well that fails keeps
// no rows and no files. Commits the files. Returns the exit status.
int run_table_wells(const std::vector<WellInput>& wells, const CommonOptions& o, TableFiles& files,
                    const std::function<void(std::size_t, WellTables&, records::RecordWriter&)>& rows,
                    const std::vector<std::string>& other_inputs = {});
// The same for wells whose results are rows only.
int run_table_wells(
    const std::vector<WellInput>& wells, const CommonOptions& o, TableFiles& files,
    const std::function<void(std::size_t, std::vector<wellsuite::schema::Rows>&, records::RecordWriter&)>& rows,
    const std::vector<std::string>& other_inputs = {});

}  // namespace wellsuite_cli
