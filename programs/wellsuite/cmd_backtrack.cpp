// wellsuite backtrack: the paleo water depth of every horizon of each well
// predicted by a subsidence model (oceanic crust of a given age, or a rift
// given or fitted), written into a copy of the run file and as a table; and
// wellsuite sea-level: a sea-level curve applied to run files.
#include <CLI/CLI.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/runtime.hpp"
#include "programs/wellsuite/command.hpp"
#include "programs/wellsuite/inputs.hpp"
#include "programs/wellsuite/options.hpp"
#include "programs/wellsuite/rift_shared.hpp"
#include "programs/wellsuite/tables.hpp"
#include "records/io.hpp"
#include "records/text.hpp"
#include "wellsuite/backstrip.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/import_runfile.hpp"
#include "wellsuite/result_tables.hpp"
#include "wellsuite/runfile.hpp"

namespace wellsuite_cli {

namespace {

namespace sub = wellsuite::subsidence;
namespace wi = wellsuite::import;

struct Options {
    CommonOptions common;
    RiftOptions rift;
    std::string param_file;
    std::vector<std::string> run_files;
    double crust_age = NOT_GIVEN;   // oceanic: age of the crust under the well (Ma)
    std::string ocean_model = "gdh1";
    bool fit = false;
    std::string sea_level;          // curve file
    bool force = false;
};

const std::vector<std::string_view> NAMES = {"backtrack"};

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The output run file of well w in dir: the input's file name (a manifest
// well: its name with .RUN).
std::string output_run(const std::string& dir, const WellInput& w, bool manifest) {
    return dir + "/" + (manifest ? w.name + ".RUN" : file_name(w.files[0]));
}

sub::SeaLevelCurve read_curve(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) throw UsageError("cannot find the sea-level curve " + path);
    std::istringstream in(input_text(path));
    return sub::read_sea_level_curve(in, path);
}

wi::RunModel read_model(const std::string& path, int nlt) {
    std::istringstream in(input_text(path));
    return wi::read_run_model(in, path, nlt);
}

// The run file text of model, read and backstripped as sedhis does.
wellsuite::analysis::BurialHistory backstrip_model(const wi::RunModel& model, const wellsuite::Parameters& prm,
                                                   records::RecordWriter& notes) {
    std::ostringstream text;
    wi::write_run_file(model, prm.lit.NLT, text);
    records::TextReader in(text.str());
    records::NullWriter listing;
    return wellsuite::analysis::backstrip(
        wellsuite::analysis::read_run_file(in, prm.lit, wellsuite::ReportContext{}, listing, notes), prm);
}

void check_model_options(const Options& o) {
    const bool oceanic = o.crust_age == o.crust_age;
    if (oceanic) {
        if (o.fit || forward(o.rift) || o.rift.crust_km == o.rift.crust_km)
            throw UsageError("--crust-age gives an oceanic model: no rift options with it");
        if (!(o.crust_age >= 0.0)) throw UsageError("--crust-age must not be negative");
        return;
    }
    if (!o.fit && !forward(o.rift))
        throw UsageError("give a model: --crust-age (oceanic), --beta (a given rift) or --fit (a fitted rift)");
    if (o.fit && forward(o.rift)) throw UsageError("--fit and --beta exclude each other");
    check_rift_options(o.rift);
}

int run(Options& o) {
    check_model_options(o);
    const bool manifest = !o.common.manifest.empty();
    const std::vector<WellInput> wells =
        manifest ? manifest_wells(o.common.manifest, {"run_file"}) : single_file_wells(o.run_files, {".run"});
    if (wells.empty()) throw UsageError("no run file given");
    const std::optional<sub::SeaLevelCurve> curve =
        o.sea_level.empty() ? std::nullopt : std::optional<sub::SeaLevelCurve>(read_curve(o.sea_level));
    wellsuite::Parameters prm;
    try {
        prm = parameters(o.param_file, wellsuite::ParameterFile::sedhis);
    } catch (const wellsuite::Error&) {
        return 1;
    }
    TableFiles files(o.common, NAMES, true);
    const bool runs = !files.to_stdout();
    if (runs) {
        std::vector<std::string> inputs = {o.param_file, o.sea_level}, outputs;
        for (const WellInput& w : wells) {
            inputs.insert(inputs.end(), w.files.begin(), w.files.end());
            outputs.push_back(output_run(files.folder(), w, manifest));
        }
        check_outputs(inputs, outputs, o.force);
    }
    const bool oceanic = o.crust_age == o.crust_age;
    return run_table_wells(wells, o.common, files, [&](std::size_t i, WellTables& out, records::RecordWriter& notes) {
        const WellInput& w = wells[i];
        wi::RunModel model = read_model(w.files[0], prm.lit.NLT);
        if (curve) sub::apply_sea_level(model, *curve);
        const wellsuite::analysis::BurialHistory h = backstrip_model(model, prm, notes);
        sub::TectonicModel tm;
        std::string name;
        if (oceanic) {
            sub::OceanicModel om;
            om.gdh1 = o.ocean_model == "gdh1";
            om.crust_age_Ma = o.crust_age;
            tm = om;
            name = o.ocean_model;
        } else {
            const WellRift r = well_rift(o.rift, h);
            sub::RiftModel rm;
            rm.lith = lithosphere(o.rift);
            rm.rift = r.rift;
            rm.surface_depth_m = r.pre_rift_depth_m;
            tm = rm;
            name = "rift";
        }
        const sub::Backtrack b = sub::backtrack(h, tm, sub::present_water_depth_m(h));
        sub::fill_water_depths(model, b, sub::WATER_DEPTH_STEP);
        const wellsuite::schema::WellId id{w.name, wellsuite::schema::header_name(h.header.WELLNM)};
        wellsuite::schema::backtrack_rows(id, name, b, out.tables[0]);
        if (runs) {
            std::ostringstream text;
            wi::write_run_file(model, prm.lit.NLT, text);
            out.files.emplace_back(output_run(files.folder(), w, manifest), text.str());
        }
    }, {o.param_file, o.sea_level});
}

// wellsuite sea-level: the curve's sea levels written into copies of run files.
struct SeaOptions {
    CommonOptions common;
    std::string curve;
    std::vector<std::string> run_files;
    bool force = false;
};

int run_sea_level(SeaOptions& o) {
    const bool manifest = !o.common.manifest.empty();
    const std::vector<WellInput> wells =
        manifest ? manifest_wells(o.common.manifest, {"run_file"}) : single_file_wells(o.run_files, {".run"});
    if (wells.empty()) throw UsageError("no run file given");
    const std::string dir = output_folder(o.common);
    std::vector<std::string> inputs = {o.curve}, outputs;
    for (const WellInput& w : wells) {
        inputs.insert(inputs.end(), w.files.begin(), w.files.end());
        outputs.push_back(output_run(dir, w, manifest));
    }
    check_outputs(inputs, outputs, o.force);
    const sub::SeaLevelCurve curve = read_curve(o.curve);
    std::vector<std::string> texts(wells.size());
    return run_wells(
        wells, o.common, dir,
        [&](std::size_t i) {
            wi::RunModel model = read_model(wells[i].files[0], 0);
            sub::apply_sea_level(model, curve);
            std::ostringstream text;
            wi::write_run_file(model, 0, text);
            texts[i] = text.str();
        },
        [&](std::size_t i) {
            AtomicFile f(outputs[i]);
            f.write(texts[i]);
            f.commit();
            texts[i].clear();
        });
}

}  // namespace

Runner add_backtrack(CLI::App& app) {
    auto o = std::make_shared<Options>();
    CLI::App* s = app.add_subcommand(
        "backtrack", "paleo water depth of every horizon from a subsidence model (oceanic crust or a rift): "
                     "the run file with the predicted water depths, and a table");
    s->add_option("paramfile", o->param_file, "parameter file (densities, lithology table)")->required();
    s->add_option("runfiles", o->run_files, "run files, or folders of NAME.RUN files");
    s->add_option("--crust-age", o->crust_age, "oceanic model: age of the crust under the well (Ma)")
        ->check(options::finite());
    s->add_option("--ocean-model", o->ocean_model, "gdh1 (default) or plate (the cooling plate of docs/subsidence.md)")
        ->check(CLI::IsMember({"gdh1", "plate"}));
    s->add_flag("--fit", o->fit, "rift model fitted to the well's subsidence (the options of wellsuite rift)");
    add_rift_options(s, o->rift);
    s->add_option("--sea-level", o->sea_level,
                  "sea-level curve file (age Ma, sea level m): the horizons' sea levels before backtracking");
    s->add_flag("--force", o->force, "replace run files that exist in the output folder");
    add_common_options(s, o->common, table_names(NAMES));
    s->footer(
        "Each well's run file is backstripped (as sedhis does, after --sea-level sets its sea levels); the\n"
        "model's tectonic subsidence less the sediment-load correction and the sea-level term gives the\n"
        "water depth of every level, tied to today's water depth by an offset (reported). Writes DIR/RUNFILE\n"
        "(the run file with the predicted water depths as minimum and maximum; sedhis and wellsuite\n"
        "backstrip run it unchanged) and the table backtrack. It never writes over an input; a run file that\n"
        "exists is replaced only with --force. Units: km, Ma. Models: docs/subsidence.md.");
    return [o, s]() { return s->parsed() ? run(*o) : -1; };
}

Runner add_sea_level(CLI::App& app) {
    auto o = std::make_shared<SeaOptions>();
    CLI::App* s = app.add_subcommand(
        "sea-level", "apply a sea-level curve to run files: CURVE RUNFILE... -o DIR");
    s->add_option("curve", o->curve, "sea-level curve file (age Ma, sea level m, optional low high)")->required();
    s->add_option("runfiles", o->run_files, "run files, or folders of NAME.RUN files");
    s->add_flag("--force", o->force, "replace run files that exist in the output folder");
    add_common_options(s, o->common, {});
    s->footer(
        "Writes DIR/RUNFILE: the run file with every horizon's eustatic sea level (minimum and maximum) the\n"
        "curve's at the horizon's age (its low and high, or its level). The curve file: docs/subsidence.md.");
    return [o, s]() { return s->parsed() ? run_sea_level(*o) : -1; };
}

}  // namespace wellsuite_cli
