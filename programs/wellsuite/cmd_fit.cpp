// wellsuite fit: the depth-porosity functions of each well as tidy tables.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "programs/wellsuite/command.hpp"
#include "programs/wellsuite/inputs.hpp"
#include "programs/wellsuite/tables.hpp"
#include "records/io.hpp"
#include "records/text.hpp"
#include "wellsuite/dpfunc.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/fit.hpp"
#include "wellsuite/report.hpp"
#include "wellsuite/result_tables.hpp"

namespace wellsuite_cli {

namespace {

namespace ft = wellsuite::fitting;

struct Options {
    CommonOptions common;
    std::string param_file;
    std::vector<std::string> files;
};

const std::vector<std::string_view> NAMES = {"candidates", "types", "runs"};

int run(Options& o) {
    const std::vector<WellInput> wells =
        o.common.manifest.empty()
            ? paired_wells(o.files, ".LIT", ".DPO")
            : manifest_wells(o.common.manifest, {"lithology_file", "depth_porosity_file"});
    if (wells.empty()) throw UsageError("no lithology and depth-porosity files given");
    wellsuite::Parameters par;
    try {
        par = parameters(o.param_file, wellsuite::ParameterFile::phidz);
    } catch (const wellsuite::Error&) {
        return 1;
    }
    TableFiles files(o.common, NAMES, true);
    return run_table_wells(wells, o.common, files, [&](std::size_t i, std::vector<wellsuite::schema::Rows>& t,
                                                       records::RecordWriter& notes) {
        WellInputFiles in(wells[i].files[0], wells[i].files[1]);
        const ft::Well w = ft::read_and_fit(in, par, notes);
        const wellsuite::schema::WellId id{wells[i].name, wellsuite::schema::header_name(w.data.WELLNM)};
        wellsuite::schema::fit_rows(id, par, w, t[0], t[1], t[2]);
    }, {o.param_file, o.common.manifest});
}

}  // namespace

Runner add_fit(CLI::App& app) {
    auto o = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand(
        "fit", "depth-porosity functions of each well: scores, regression lines, best functions, tests");
    sub->add_option("paramfile", o->param_file, "parameter file (lithology table, default functions)")
        ->required();
    sub->add_option("files", o->files,
                    "LITHFILE DPFILE pairs, or folders of NAME.LIT beside NAME.DPO");
    add_common_options(sub, o->common, table_names(NAMES));
    sub->footer(
        "Tables: candidates (every available default and fitted function of every\n"
        "lithological type with observations: ALPHA, BETA as the functions take them,\n"
        "depths in km, porosity as a fraction), types (observations, best functions,\n"
        "Fisher's F and its degrees of freedom), runs (the runs test of the well).");
    return [o, sub]() { return sub->parsed() ? run(*o) : -1; };
}

}  // namespace wellsuite_cli
