// wellsuite backstrip: the burial history of each well as tidy tables.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "programs/wellsuite/command.hpp"
#include "programs/wellsuite/inputs.hpp"
#include "programs/wellsuite/tables.hpp"
#include "records/io.hpp"
#include "wellsuite/backstrip.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/result_tables.hpp"

namespace wellsuite_cli {

namespace {

namespace an = wellsuite::analysis;
namespace schema = wellsuite::schema;

struct Options {
    CommonOptions common;
    std::string param_file;
    std::vector<std::string> run_files;
};

const std::vector<std::string_view> NAMES = {"levels", "intervals", "horizons"};

int run(Options& o) {
    const std::vector<WellInput> wells = o.common.manifest.empty()
                                             ? single_file_wells(o.run_files, {".run"})
                                             : manifest_wells(o.common.manifest, {"run_file"});
    if (wells.empty()) throw UsageError("no run file given");
    wellsuite::Parameters prm;
    try {
        prm = parameters(o.param_file, wellsuite::ParameterFile::sedhis);
    } catch (const wellsuite::Error&) {
        return 1;
    }
    TableFiles files(o.common, NAMES, true);
    return run_table_wells(wells, o.common, files, [&](std::size_t i, std::vector<schema::Rows>& t,
                                                       records::RecordWriter& notes) {
        const an::RunFile rf = run_file(wells[i].files[0], prm.lit, notes);
        const schema::WellId id{wells[i].name, schema::header_name(rf.header.WELLNM)};
        schema::backstrip_rows(id, an::backstrip(rf, prm), t[0], t[1], t[2]);
    }, {o.param_file, o.common.manifest});
}

}  // namespace

Runner add_backstrip(CLI::App& app) {
    auto o = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand(
        "backstrip", "burial history of each well: level data, interval rates, decompacted depths");
    sub->add_option("paramfile", o->param_file, "parameter file (densities, lithology table)")->required();
    sub->add_option("runfiles", o->run_files, "run files, or folders of NAME.RUN files");
    add_common_options(sub, o->common, table_names(NAMES));
    sub->footer(
        "Tables: levels (one row per well and level), intervals (per interval), horizons\n"
        "(per horizon and level), every well in DIR/<table>.csv (and .json); lengths in km,\n"
        "ages in Ma, densities in kg/m3, rates in cm/ka. The columns: wellsuite tables.\n"
        "Without -o and --table the files go to the current folder.");
    return [o, sub]() { return sub->parsed() ? run(*o) : -1; };
}

}  // namespace wellsuite_cli
