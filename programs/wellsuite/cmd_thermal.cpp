// wellsuite thermal: the temperature and vitrinite reflectance of every
// horizon through the burial history, for one well or many.
#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "programs/sedplot/input.hpp"
#include "programs/wellsuite/command.hpp"
#include "programs/wellsuite/inputs.hpp"
#include "programs/wellsuite/options.hpp"
#include "programs/wellsuite/output.hpp"
#include "programs/wellsuite/tables.hpp"
#include "programs/wellsuite/thermal_figures.hpp"
#include "records/io.hpp"
#include "records/text.hpp"
#include "wellsuite/backstrip.hpp"
#include "wellsuite/burial_thermal.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/reactions.hpp"
#include "wellsuite/result_tables.hpp"
#include "wellsuite/runfile.hpp"
#include "wellsuite/thermal.hpp"
#include "wellsuite/transient.hpp"

namespace wellsuite_cli {

namespace {

namespace th = wellsuite::thermal;
namespace schema = wellsuite::schema;

struct ThermalOptions {
    CommonOptions common;
    std::vector<std::string> files;   // PARAMFILE, then RUNFILE THERMALFILE pairs or folders
    double time_step = 0.0;           // Ma; 0: the thermal file's
    std::string calibrate;            // "", heat-flow, heat-flow-scale
    std::string target = "ro";
    std::vector<double> bounds;       // lower, upper
    int curve_points = 27;
    std::string maturity_model;       // "": the thermal file's (default easy-ro)
    bool no_figures = false;
    // The transient model (--model transient) and its settings; the names
    // of the lithosphere's and the rift's options are those of wellsuite
    // rift where they mean the same.
    std::string model = "steady";
    std::string base = "heat-flow";
    th::TransientOptions transient;
    std::vector<double> stretching;   // beta, delta
    double rift_start = std::numeric_limits<double>::quiet_NaN();
    double rift_end = std::numeric_limits<double>::quiet_NaN();
    double lithosphere_conductivity = std::numeric_limits<double>::quiet_NaN();
    CLI::App* transient_group = nullptr;
};

// The tables in the order of ThermalTable, then of TransientTable;
// calibration only with --calibrate, the transient ones only with the
// transient model.
std::vector<std::string_view> thermal_tables(bool calibrating, bool transient) {
    std::vector<std::string_view> names;
    for (int t = 0; t < schema::THERMAL_TABLES; ++t) {
        const auto table = static_cast<schema::ThermalTable>(t);
        if (table != schema::ThermalTable::calibration || calibrating) names.push_back(schema::thermal_table_name(table));
    }
    if (transient)
        for (int t = 0; t < schema::TRANSIENT_TABLES; ++t)
            names.push_back(schema::transient_table_name(static_cast<schema::TransientTable>(t)));
    return names;
}

// Everything a well leaves for its turn in the output.
struct WellOutput {
    std::vector<schema::Rows> tables;
    std::string history_svg, profile_svg;
    std::string heat_flow_svg;    // only with the transient model
    std::string generation_svg;   // only for a well with source rocks
    std::string summary;   // the calibration's line
};

// The names of the reflectance models, as the option takes them.
std::vector<std::string> maturity_model_names() {
    std::vector<std::string> names;
    for (th::MaturityModel m : th::MATURITY_MODELS) names.emplace_back(th::maturity_model_name(m));
    return names;
}

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A run file read and backstripped as sedhis does, without a report.
wellsuite::analysis::BurialHistory backstrip_run_file(const std::string& path, const wellsuite::Parameters& prm) {
    records::NullWriter notes;
    return wellsuite::analysis::backstrip(run_file(path, prm.lit, notes), prm);
}

th::ThermalData read_thermal(const std::string& path, const wellsuite::Lithology& lit) {
    const std::string text = input_text(path);
    std::istringstream in(text);
    std::vector<std::string> names;
    for (int l = 1; l <= lit.NLT; ++l) names.emplace_back(records::trim_right(lit.LITNAM[l]));
    th::ThermalData d;
    try {
        d = th::read_thermal_file(in, path, names);
    } catch (const wellsuite::Error& e) {
        throw_with_hint(e, text, wellsuite::files::FileKind::thermal);
    }
    load_kinetics(d);
    return d;
}

// The parameters at the calibration's best value.
th::ThermalData calibrated(th::ThermalData d, const th::Calibration& c) {
    if (c.settings.mode == th::CalibrationMode::constant_heat_flow) {
        d.parameters.heat_flow_mW_m2 = {{0.0, c.best}};
    } else {
        for (th::AgePoint& p : d.parameters.heat_flow_mW_m2) p.value *= c.best;
    }
    return d;
}

std::string calibration_summary(const std::string& well, const th::Calibration& c) {
    const bool constant = c.settings.mode == th::CalibrationMode::constant_heat_flow;
    const char* unit = c.settings.target == th::MisfitTarget::reflectance   ? " %Ro"
                       : c.settings.target == th::MisfitTarget::temperature ? " deg C"
                                                                            : " (in sigmas)";
    // The search ends within 1e-3 of the parameter and the misfit of a few
    // samples means little past its third digit: the tables keep every digit.
    return well + ": best " + (constant ? "constant heat flow " : "heat flow scale ") + rounded(c.best, 4) +
           (constant ? " mW/m2" : "") + ", RMS misfit " + rounded(c.misfit, 3) + unit + "\n";
}

int run(ThermalOptions& o) {
    if (o.files.empty()) throw UsageError("give the parameter file, then run and thermal files");
    const std::string param_file = o.files.front();
    const std::vector<std::string> rest(o.files.begin() + 1, o.files.end());
    std::vector<WellInput> wells;
    if (!o.common.manifest.empty()) {
        if (!rest.empty()) throw UsageError("with --manifest give only the parameter file");
        wells = manifest_wells(o.common.manifest, {"run_file", "thermal_file"});
    } else {
        if (rest.empty()) throw UsageError("give a run file and a thermal file after the parameter file");
        wells = paired_wells(rest, ".run", ".thm");
    }

    th::CalibrationSettings cal;
    const bool calibrating = !o.calibrate.empty();
    if (calibrating) {
        cal.mode = o.calibrate == "heat-flow" ? th::CalibrationMode::constant_heat_flow
                                              : th::CalibrationMode::heat_flow_scale;
        cal.target = o.target == "ro"            ? th::MisfitTarget::reflectance
                     : o.target == "temperature" ? th::MisfitTarget::temperature
                                                 : th::MisfitTarget::combined;
        if (cal.mode == th::CalibrationMode::heat_flow_scale) cal.lower = 0.25, cal.upper = 4.0;
        if (!o.bounds.empty()) {
            if (!(o.bounds[0] > 0.0 && o.bounds[0] < o.bounds[1]))
                throw UsageError("--bounds needs 0 < LOWER < UPPER");
            cal.lower = o.bounds[0];
            cal.upper = o.bounds[1];
        }
        cal.curve_points = o.curve_points;
    }
    const std::string& table = o.common.table;
    if (table == schema::thermal_table_name(schema::ThermalTable::calibration) && !calibrating) throw UsageError("the calibration table needs --calibrate");
    const bool transient = o.model == "transient";
    if (transient) {
        th::TransientOptions& t = o.transient;
        if (o.base == "lithosphere") t.base = th::BaseBoundary::lithosphere;
        if (t.base != th::BaseBoundary::lithosphere)
            for (const char* name : {"--lithosphere-thickness", "--crust", "--asthenosphere-temperature",
                                     "--lithosphere-conductivity", "--crust-heat-production", "--beta",
                                     "--rift-start", "--rift-end"})
                if (o.transient_group->get_option(name)->count() > 0)
                    throw UsageError(std::string(name) + " is an option of the lithosphere: it needs --base lithosphere");
        if (!o.stretching.empty()) {
            t.stretching.beta = o.stretching[0];
            t.stretching.delta = o.stretching.size() > 1 ? o.stretching[1] : o.stretching[0];
            if (std::isnan(o.rift_start)) throw UsageError("--beta needs --rift-start (Ma)");
        } else if (!std::isnan(o.rift_start) || !std::isnan(o.rift_end)) {
            throw UsageError("--rift-start and --rift-end need --beta");
        }
        if (!std::isnan(o.rift_start)) {
            t.stretching.start_Ma = o.rift_start;
            t.stretching.end_Ma = std::isnan(o.rift_end) ? o.rift_start : o.rift_end;
        }
        if (!std::isnan(o.lithosphere_conductivity))
            t.lithosphere.crust_conductivity_W_mK = t.lithosphere.mantle_conductivity_W_mK = o.lithosphere_conductivity;
        if (calibrating && t.base == th::BaseBoundary::lithosphere)
            throw UsageError("--calibrate searches the basal heat flow: it needs --base heat-flow");
    } else {
        for (const CLI::Option* opt : o.transient_group->get_options())
            if (opt->count() > 0)
                throw UsageError(opt->get_name() + " is an option of the transient model: it needs --model transient");
        for (int t = 0; t < schema::TRANSIENT_TABLES; ++t)
            if (table == schema::transient_table_name(static_cast<schema::TransientTable>(t)))
                throw UsageError("the " + table + " table needs --model transient");
    }

    wellsuite::Parameters prm;
    try {
        prm = parameters(param_file, wellsuite::ParameterFile::sedhis);
    } catch (const wellsuite::Error&) {
        return 1;
    }

    // Where everything goes: one table to standard output, or the files of
    // the output folder.
    TableFiles files(o.common, thermal_tables(calibrating, transient));
    const bool to_stdout = files.to_stdout();
    const std::string& dir = files.folder();
    const bool figures = !to_stdout && table.empty() && !o.no_figures;

    std::vector<std::optional<WellOutput>> slots(wells.size());
    auto compute = [&](std::size_t i) {
        const WellInput& w = wells[i];
        const wellsuite::analysis::BurialHistory b = backstrip_run_file(w.files[0], prm);
        const th::BurialHistory h = th::thermal_input(b);
        th::ThermalData d = read_thermal(w.files[1], prm.lit);
        if (o.time_step > 0.0) d.parameters.time_step_Ma = o.time_step;
        if (!o.maturity_model.empty()) d.maturity_model = *th::maturity_model_from_name(o.maturity_model);
        WellOutput out;
        std::optional<th::Calibration> c;
        if (calibrating) {
            c = transient ? th::calibrate_transient(h, d, cal, o.transient) : th::calibrate(h, d, cal);
            d = calibrated(std::move(d), *c);
            out.summary = calibration_summary(w.name, *c);
        }
        // The transient model's run (the calibration's best is run again
        // for its heat flow and column), and the steady model of the same
        // data to compare with.
        std::optional<th::TransientResult> tr;
        std::optional<th::ThermalResult> steady;
        if (transient) {
            tr = th::run_transient(h, d, o.transient);
            // Over the lithosphere the steady model takes the heat flow
            // the lithosphere gave the base of the sediments, so that the
            // comparison is that of the two models of the sediments.
            th::ThermalData ds = d;
            if (o.transient.base == th::BaseBoundary::lithosphere) {
                ds.parameters.heat_flow_mW_m2.clear();
                for (std::size_t k = tr->heat_flow.size(); k-- > 0;) {
                    const th::HeatFlowState& q = tr->heat_flow[k];
                    if (ds.parameters.heat_flow_mW_m2.empty() || q.age_Ma > ds.parameters.heat_flow_mW_m2.back().age_Ma)
                        ds.parameters.heat_flow_mW_m2.push_back({q.age_Ma, q.base_mW_m2});
                }
            }
            steady = th::run_thermal(h, ds);
        }
        const th::ThermalResult r = tr ? tr->thermal : c ? c->result : th::run_thermal(h, d);
        const schema::WellId id{w.name, schema::header_name(b.header.WELLNM)};
        out.tables = files.blank();
        int t = 0;
        for (; t < static_cast<int>(out.tables.size()) && t < schema::THERMAL_TABLES - (calibrating ? 0 : 1); ++t)
            schema::thermal_rows(id, static_cast<schema::ThermalTable>(t), r, c ? &*c : nullptr, out.tables[t]);
        for (int k = 0; tr && t < static_cast<int>(out.tables.size()); ++t, ++k)
            schema::transient_rows(id, static_cast<schema::TransientTable>(k), *tr, &*steady, out.tables[t]);
        if (figures) {
            const ThermalFigure f{id.well_name,
                                  "Parameter file: " + file_name(param_file) + "  |  Run file: " +
                                      file_name(w.files[0]) + "  |  Thermal file: " + file_name(w.files[1]) +
                                      (tr ? "  |  transient model" : ""),
                                  &h, &d, &r, tr ? &*tr : nullptr};
            out.history_svg = thermal_history_svg(f);
            out.profile_svg = thermal_profile_svg(f);
            if (tr) out.heat_flow_svg = thermal_heat_flow_svg(f);
            if (!r.generation.empty()) out.generation_svg = generation_svg(f);
        }
        slots[i] = std::move(out);
    };
    auto emit = [&](std::size_t i) {
        WellOutput& w = *slots[i];
        files.append(w.tables);
        if (figures) {
            for (const auto& [suffix, text] :
                 {std::pair<const char*, const std::string*>{"-thermal-history", &w.history_svg},
                  {"-thermal-profile", &w.profile_svg}, {"-thermal-heat-flow", &w.heat_flow_svg},
                  {"-generation", &w.generation_svg}}) {
                if (text->empty()) continue;
                AtomicFile svg(dir + "/" + wells[i].name + suffix + ".svg");
                svg.write(*text);
                svg.commit();
            }
        }
        if (!to_stdout && !w.summary.empty()) {
            std::fputs(w.summary.c_str(), stdout);
            std::fflush(stdout);
        }
        slots[i].reset();
    };
    files.refuse_inputs(wells, {param_file, o.common.manifest});
    const int status = run_wells(wells, o.common, dir, compute, emit);
    files.commit();
    return status;
}

}  // namespace

Runner add_thermal(CLI::App& app) {
    auto o = std::make_shared<ThermalOptions>();
    CLI::App* sub = app.add_subcommand(
        "thermal",
        "temperature and vitrinite reflectance of every horizon through the burial history, and the kerogen "
        "conversion of source rocks: "
        "PARAMFILE RUNFILE THERMALFILE [RUNFILE THERMALFILE ...]");
    sub->footer(
        "Each well's run file is read and backstripped with the parameter file (as sedhis does), then the\n"
        "steady conductive geotherm of the thermal file's surface temperature and basal heat flow is run\n"
        "through its burial history (--model transient: the heat equation, docs/transient.md). Folders\n"
        "of NAME.RUN beside NAME.THM may stand for pairs; --manifest takes a CSV file with the columns\n"
        "well, run_file and thermal_file.\n"
        "Output in DIR (-o, default the current folder): thermal-history, -present, -windows,\n"
        "-temperatures, -reflectances, -misfit, generation, generation-windows (and thermal-calibration;\n"
        "with --model transient thermal-heat-flow and thermal-comparison) as .csv and/or .json, every\n"
        "well in one file (columns: wellsuite tables); figures WELL-thermal-history.svg,\n"
        "WELL-thermal-profile.svg, with source rocks WELL-generation.svg and with --model transient\n"
        "WELL-thermal-heat-flow.svg.\n"
        "Units: depth km below the sea floor, age Ma, temperature deg C, heat flow mW/m2, %Ro.\n"
        "Thermal file: keyword records, \"!\" starts a comment (details in wellsuite(1)):\n"
        "  SURFACE-TEMPERATURE age_Ma deg_C    one or more, linear in age, constant outside\n"
        "  HEAT-FLOW age_Ma mW/m2              basal heat flow at the base of the section, one or more\n"
        "  WATER-CONDUCTIVITY W/m/K            default 0.6\n"
        "  TIME-STEP Ma                        longest time step, default 1\n"
        "  DEPTH-UNIT metres|feet              of the measurement depths, default metres\n"
        "  LITHOLOGY type W/m/K uW/m3          matrix conductivity and grain heat production of a\n"
        "                                      lithological type; * or no record: the published\n"
        "                                      default of its name (shale, sandstone, siltstone,\n"
        "                                      limestone, chalk, dolomite; salt: conductivity only)\n"
        "  DEPTH-REFERENCE sea-floor | rotary-table depth\n"
        "                                      what the measurement depths are below (default the sea\n"
        "                                      floor); rotary-table with the sea floor's depth below it\n"
        "  TEMPERATURE depth deg_C kind        measured (kind BHT, DST, ...)\n"
        "  BHT depth deg_C circulation_h shut-in_h\n"
        "                                      bottom-hole temperatures, two or more at a depth: the\n"
        "                                      formation temperature by the Horner plot (kind BHT-HORNER)\n"
        "  VITRINITE depth %Ro                 measured vitrinite reflectance\n"
        "  MATURITY-MODEL easy-ro|basin-ro     reflectance model, default easy-ro (--maturity-model wins)\n"
        "  KINETICS-FILE path                  the kinetics file (relative to the thermal file)\n"
        "  SOURCE-ROCK horizon name            a source rock at that horizon, with the kinetics file's set of that name");
    sub->add_option("files", o->files, "the parameter file, then pairs of run file and thermal file")->required();
    add_common_options(sub, o->common, table_names(thermal_tables(true, true)));
    sub->add_option("--time-step", o->time_step,
                    "longest time step (Ma, > 0), instead of the thermal file's TIME-STEP (default 1 Ma)")
        ->check(options::finite_positive());
    sub->add_option("--calibrate", o->calibrate,
                    "heat-flow: find the constant basal heat flow (mW/m2) that minimises the misfit; "
                    "heat-flow-scale: find the factor on the file's heat flow history. Reports the best value, "
                    "its misfit and the misfit curve (table calibration); the other tables show the model "
                    "at the best value")
        ->check(CLI::IsMember({"heat-flow", "heat-flow-scale"}));
    sub->add_option("--target", o->target,
                    "misfit the calibration minimises: ro (RMS of %Ro residuals, default), temperature "
                    "(RMS in deg C) or combined (RMS of residuals over 0.1 %Ro and 5 deg C)")
        ->check(CLI::IsMember({"ro", "temperature", "combined"}));
    sub->add_option("--bounds", o->bounds,
                    "LOWER UPPER of the calibration's search: mW/m2 for heat-flow (default 20 150), a factor "
                    "for heat-flow-scale (default 0.25 4)")
        ->expected(2)
        ->check(options::finite());
    sub->add_option("--curve-points", o->curve_points,
                    "points of the misfit curve, evenly spaced over the bounds (default 27, at least 3)")
        ->check(options::integer(3, th::CURVE_POINTS_MAX));
    sub->add_option("--maturity-model", o->maturity_model,
                    "vitrinite reflectance model of every %Ro: easy-ro (Sweeney and Burnham 1990) or basin-ro "
                    "(Nielsen and others 2017); default the thermal file's MATURITY-MODEL, else easy-ro")
        ->check(CLI::IsMember(maturity_model_names()));
    sub->add_flag("--no-figures", o->no_figures, "no SVG figures");
    sub->add_option("--model", o->model,
                    "steady (default): a steady conductive geotherm at every time step; transient: the heat "
                    "equation through the sediments (and the lithosphere with --base lithosphere), with the "
                    "tables thermal-heat-flow and thermal-comparison and the figure WELL-thermal-heat-flow.svg")
        ->check(CLI::IsMember({"steady", "transient"}));
    CLI::App* g = sub->add_option_group("Transient", "with --model transient (docs/transient.md)");
    o->transient_group = g;
    th::TransientOptions& t = o->transient;
    g->add_option("--base", o->base,
                  "heat-flow (default): the thermal file's basal heat flow at the base of the sediments; "
                  "lithosphere: crust and mantle below the sediments to the asthenosphere temperature, "
                  "stretched by the rift (--beta); the thermal file's HEAT-FLOW records are then not used (the "
                  "steady model of thermal-comparison takes the heat flow the lithosphere gives the sediments)")
        ->check(CLI::IsMember({"heat-flow", "lithosphere"}));
    g->add_option("--max-spacing", t.max_spacing_km,
                  "longest element inside a unit (km, default 0.1)")
        ->check(options::finite_positive());
    g->add_option("--solver-time-step", t.max_time_step_Ma, "longest step of the solver (Ma, default 0.25)")
        ->check(options::finite_positive());
    g->add_flag("--temperature-dependent-conductivity", t.temperature_dependent_conductivity,
                "matrix conductivity falling with temperature (Sekiguchi 1984), the thermal file's "
                "conductivities being those at 20 deg C");
    g->add_option("--lithosphere-thickness", t.lithosphere.thickness_km,
                  "thickness of the lithosphere below the sediments (km, default 125)")
        ->check(options::finite_positive());
    g->add_option("--crust", t.lithosphere.crust_km, "thickness of the crust before the rift (km, default 35)")
        ->check(options::finite_positive());
    g->add_option("--asthenosphere-temperature", t.lithosphere.asthenosphere_C,
                  "temperature of the base of the lithosphere (deg C, default 1333)")
        ->check(options::finite());
    g->add_option("--lithosphere-conductivity", o->lithosphere_conductivity,
                  "conductivity of crust and mantle (W/m/K, default 3.138)")
        ->check(options::finite_positive());
    g->add_option("--crust-heat-production", t.lithosphere.crust_heat_production_uW_m3,
                  "heat production of the crust (uW/m3, default 0)")
        ->check(options::finite());
    g->add_option("--beta", o->stretching,
                  "BETA [DELTA]: stretching factor of the mantle lithosphere (>= 1) and of the crust (default beta)")
        ->expected(1, 2)
        ->check(options::finite());
    g->add_option("--rift-start", o->rift_start, "age of the start of the rift (Ma)")->check(options::finite());
    g->add_option("--rift-end", o->rift_end, "age of the end of the rift (Ma; default the start: instantaneous)")
        ->check(options::finite());
    return [o, sub]() { return sub->parsed() ? run(*o) : -1; };
}

}  // namespace wellsuite_cli
