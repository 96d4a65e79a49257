// wellsuite rift: the stretching of the lithosphere that explains each well's
// tectonic subsidence (fitted, or a given rift compared with it), its misfit
// level by level, a figure, and the heat flow it implies as a thermal file.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>

#include "programs/wellsuite/command.hpp"
#include "programs/wellsuite/inputs.hpp"
#include "programs/wellsuite/options.hpp"
#include "programs/wellsuite/rift_shared.hpp"
#include "programs/wellsuite/tables.hpp"
#include "records/text.hpp"
#include "wellsuite/backstrip.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/result_tables.hpp"

namespace wellsuite_cli {

namespace {

namespace sub = wellsuite::subsidence;

struct Options {
    CommonOptions common;
    RiftOptions rift;
    std::string param_file;
    std::vector<std::string> run_files;
    std::string thermal_template;
    double heat_flow_step = 1.0;
    bool no_figures = false;
};

const std::vector<std::string_view> NAMES = {"rift", "rift-levels"};

std::string file_name(const std::string& path) {
    const std::size_t s = path.find_last_of('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

int run(Options& o) {
    check_rift_options(o.rift);
    if (!o.thermal_template.empty() && o.rift.conductivity != o.rift.conductivity)
        throw UsageError("--thermal-template needs --lithosphere-conductivity (the heat flow of the rift)");
    const std::vector<WellInput> wells = o.common.manifest.empty()
                                             ? single_file_wells(o.run_files, {".run"})
                                             : manifest_wells(o.common.manifest, {"run_file"});
    if (wells.empty()) throw UsageError("no run file given");
    if (!o.thermal_template.empty() && !std::filesystem::is_regular_file(o.thermal_template))
        throw UsageError("cannot find the thermal template " + o.thermal_template);
    const std::string template_text = o.thermal_template.empty() ? "" : input_text(o.thermal_template);
    wellsuite::Parameters prm;
    try {
        prm = parameters(o.param_file, wellsuite::ParameterFile::sedhis);
    } catch (const wellsuite::Error&) {
        return 1;
    }
    TableFiles files(o.common, NAMES, true);
    const bool figures = !files.to_stdout() && o.common.table.empty() && !o.no_figures;
    const bool thermal = !o.thermal_template.empty() && !files.to_stdout();
    if (!o.thermal_template.empty()) {
        std::vector<std::string> inputs = {o.param_file, o.thermal_template};
        std::vector<std::string> outputs;
        for (const WellInput& w : wells) {
            inputs.insert(inputs.end(), w.files.begin(), w.files.end());
            outputs.push_back(files.folder() + "/" + w.name + "-rift.thm");
        }
        // The thermal files are tables of this run: replaced, but never an input.
        check_outputs(inputs, outputs, true);
    }
    return run_table_wells(wells, o.common, files, [&](std::size_t i, WellTables& out, records::RecordWriter& notes) {
        const WellInput& w = wells[i];
        const wellsuite::analysis::BurialHistory h = wellsuite::analysis::backstrip(run_file(w.files[0], prm.lit, notes), prm);
        const WellRift r = well_rift(o.rift, h);
        const wellsuite::schema::WellId id{w.name, wellsuite::schema::header_name(h.header.WELLNM)};
        wellsuite::schema::rift_rows(id, r.fitted, r.obs, r.fit, r.heat_flow_mW_m2, out.tables[0], out.tables[1]);
        if (figures)
            out.files.emplace_back(files.folder() + "/" + w.name + "-rift.svg",
                                   rift_svg(id.well_name, "Parameter file: " + file_name(o.param_file) +
                                                              "  |  Run file: " + file_name(w.files[0]),
                                            r, o.rift));
        if (thermal) {
            std::vector<double> ages, q;
            rift_heat_flow_history(r, o.rift, o.heat_flow_step, ages, q);
            out.files.emplace_back(files.folder() + "/" + w.name + "-rift.thm",
                                   rift_thermal_file(template_text, rift_comment(r, o.rift), ages, q));
        }
    }, {o.param_file, o.thermal_template});
}

}  // namespace

Runner add_rift(CLI::App& app) {
    auto o = std::make_shared<Options>();
    CLI::App* s = app.add_subcommand(
        "rift", "the rift (stretching factors, rift ages, pre-rift depth) that explains each well's tectonic "
                "subsidence, fitted or given, with its misfit, figure and heat flow");
    s->add_option("paramfile", o->param_file, "parameter file (densities, lithology table)")->required();
    s->add_option("runfiles", o->run_files, "run files, or folders of NAME.RUN files");
    add_rift_options(s, o->rift);
    s->add_option("--thermal-template", o->thermal_template,
                  "thermal file whose HEAT-FLOW records are replaced by the rift's heat flow: writes "
                  "DIR/WELL-rift.thm for wellsuite thermal (needs --lithosphere-conductivity)");
    s->add_option("--heat-flow-step", o->heat_flow_step,
                  "spacing of the HEAT-FLOW records besides the levels' ages and the rift's (Myr, default 1)")
        ->check(options::finite_positive());
    s->add_flag("--no-figures", o->no_figures, "no SVG figures");
    add_common_options(s, o->common, table_names(NAMES));
    s->footer(
        "Each well's run file is backstripped with the parameter file (as sedhis does); its tectonic\n"
        "subsidence at every level, with the band of its water-depth and sea-level ranges, is compared\n"
        "with a rift of the lithosphere: fitted (beta, the pre-rift depth and what --two-layer,\n"
        "--free-start and --free-end free) by weighted least squares, or given by --beta.\n"
        "Tables: rift (one row per well: parameters, 95 % intervals, chi-square, poor_fit, ambiguous),\n"
        "rift-levels (one row per level: observed band, model, residual, heat flow); figure\n"
        "DIR/WELL-rift.svg; with --thermal-template and --lithosphere-conductivity DIR/WELL-rift.thm.\n"
        "wellsuite thermal --rift DIR/rift.csv takes each well's rift, with the same lithosphere options.\n"
        "Units: km, Ma, kg/m3, m2/s, W/m/K, mW/m2. Models: docs/subsidence.md.");
    return [o, s]() { return s->parsed() ? run(*o) : -1; };
}

}  // namespace wellsuite_cli
