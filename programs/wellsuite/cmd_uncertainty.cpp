// wellsuite uncertainty: Monte Carlo realisations of one well's burial
// history (and thermal history), their statistics as tables and band figures.
#include <CLI/CLI.hpp>
#include <limits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runtime.hpp"
#include "programs/wellsuite/batch.hpp"
#include "programs/wellsuite/command.hpp"
#include "programs/wellsuite/options.hpp"
#include "programs/wellsuite/inputs.hpp"
#include "programs/wellsuite/output.hpp"
#include "programs/wellsuite/tables.hpp"
#include "programs/wellsuite/uncertainty_svg.hpp"
#include "records/io.hpp"
#include "records/text.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/fit.hpp"
#include "wellsuite/params.hpp"
#include "wellsuite/report.hpp"
#include "wellsuite/result_tables.hpp"
#include "wellsuite/runfile.hpp"
#include "wellsuite/reactions.hpp"
#include "wellsuite/thermal.hpp"
#include "wellsuite/uncertainty.hpp"

namespace wellsuite_cli {

namespace {

namespace wu = wellsuite::uncertainty;
namespace schema = wellsuite::schema;

struct UncertaintyOptions {
    CommonOptions common;
    std::vector<std::string> files;   // PARAMFILE RUNFILE [THERMALFILE]
    std::size_t realisations = 1000;
    uint64_t seed = 1;
    std::string uncertainty;
    std::vector<std::string> fit;     // LITHFILE DPFILE
    std::vector<int> horizons;
};

std::string slurp(const std::string& path, const char* what) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw UsageError(std::string("cannot find the ") + what + " " + path);
    std::ostringstream s;
    s << f.rdbuf();
    if (f.bad()) platform::run_time_error("reading", path, EIO);
    return s.str();
}

std::vector<std::string> lith_names(const wellsuite::Lithology& lit) {
    std::vector<std::string> names;
    for (int t = 1; t <= lit.NLT; ++t) names.emplace_back(records::trim_right(lit.LITNAM[t]));
    return names;
}

// The horizons of the figures: as asked, or five spread over the well
// ending at the deepest.
std::vector<int> figure_horizons(const std::vector<int>& asked, int nu) {
    if (!asked.empty()) {
        for (int h : asked)
            if (h < 1 || h > nu)
                throw UsageError("--horizons: horizon " + std::to_string(h) + " is not in 1.." + std::to_string(nu));
        return asked;
    }
    std::vector<int> h;
    for (int m = 1; m <= 5; ++m) {
        const int k = static_cast<int>(std::lround(nu * m / 5.0));
        if (k >= 1 && (h.empty() || h.back() != k)) h.push_back(k);
    }
    return h;
}

// The colours of the bands, in turn.
const char* const COLOURS[] = {"#1f6fb4", "#d9541e", "#2e9e44", "#8a3ffc", "#b8860b", "#c2185b", "#00838f"};

// Runs read(), a reader of text given as a file of kind k, with the hint of
// the kind the text reads as added to its error.
template <class F>
auto hinted(const std::string& text, wellsuite::files::FileKind k, F read) {
    try {
        return read();
    } catch (const wellsuite::Error& e) {
        throw_with_hint(e, text, k);
    }
}

// A figure DIR/<WELL>-<figure>.svg.
void write_figure(const std::string& dir, const std::string& well, const std::string& figure,
                  const std::string& svg) {
    AtomicFile f(dir + "/" + well + "-" + figure + ".svg");
    f.write(svg);
    f.commit();
}

int run(UncertaintyOptions& o) {
    if (o.files.size() < 2 || o.files.size() > 3)
        throw UsageError("give PARAMFILE RUNFILE [THERMALFILE]");
    if (o.realisations < 1) throw UsageError("-n must be at least 1");
    const std::string& par_path = o.files[0];
    const std::string& run_path = o.files[1];
    const std::string well = well_name(run_path);
    const std::string par_text = slurp(par_path, "parameter file");
    const std::string run_text = slurp(run_path, "run file");
    const std::string thm_text = o.files.size() == 3 ? slurp(o.files[2], "thermal file") : std::string();
    const std::string unc_text = o.uncertainty.empty() ? std::string() : slurp(o.uncertainty, "uncertainty file");
    std::string lit_text, dpo_text;
    if (!o.fit.empty()) {
        lit_text = slurp(o.fit[0], "lithology file");
        dpo_text = slurp(o.fit[1], "depth-porosity file");
    }
    const std::string dir = output_folder(o.common);

    try {
        using wellsuite::files::FileKind;
        records::TextReader par_in(par_text);
        const wellsuite::Parameters prm = hinted(par_text, FileKind::parameter, [&] {
            return wellsuite::read_parameters(par_in, wellsuite::ParameterFile::sedhis);
        });
        records::TextReader run_in(run_text);
        records::NullWriter listing, notes;
        const wellsuite::ReportContext ctx;
        const wellsuite::analysis::RunFile file = hinted(run_text, FileKind::run, [&] {
            return wellsuite::analysis::read_run_file(run_in, prm.lit, ctx, listing, notes);
        });
        std::optional<wellsuite::thermal::ThermalData> thermal;
        if (!thm_text.empty()) {
            std::istringstream in(thm_text);
            thermal = hinted(thm_text, FileKind::thermal, [&] {
                return wellsuite::thermal::read_thermal_file(
                    in, std::filesystem::path(o.files[2]).filename().string(), lith_names(prm.lit));
            });
            // The ensemble's tables hold no kerogen conversion: its source
            // rocks are not run.
            thermal->source_rocks.clear();
        }
        wu::UncertaintySpec spec;
        if (!unc_text.empty()) {
            std::istringstream in(unc_text);
            spec = hinted(unc_text, FileKind::uncertainty, [&] {
                return wu::read_uncertainty_file(in, std::filesystem::path(o.uncertainty).filename().string(),
                                                 prm.lit.NLT);
            });
        }
        std::optional<wellsuite::fitting::Well> fitted;
        if (!o.fit.empty()) {
            fitted.emplace();
            wellsuite::fitting::TextWellFiles files(lit_text, dpo_text, o.fit[0], o.fit[1]);
            records::NullWriter report;
            wellsuite::fitting::read_and_fit(files, prm, ctx, report, notes, *fitted);
        }
        const wu::Ensemble ensemble(file, prm, spec, wellsuite::analysis::unit_function_numbers(file),
                                    fitted ? &*fitted : nullptr, thermal ? &*thermal : nullptr);
        const std::vector<int> horizons = figure_horizons(o.horizons, ensemble.units());

        wu::RunOptions ro;
        ro.realisations = o.realisations;
        ro.seed = o.seed;
        ro.threads = thread_count(o.common.jobs, o.common.quiet);
        Progress progress(o.realisations, o.common.quiet, "realisations");
        const wu::EnsembleResult res =
            wu::run_ensemble(ensemble, ro, [&](std::size_t done, std::size_t failed) { progress.update(done, failed); });
        progress.finish();
        if (res.failed == res.realisations) throw wellsuite::Error(res.first_failure);

        // The tables: one file each in DIR, as every command writes them.
        std::vector<std::string_view> names;
        for (int t = 0; t < schema::UNCERTAINTY_TABLES; ++t) {
            const auto table = static_cast<schema::UncertaintyTable>(t);
            if (table != schema::UncertaintyTable::windows || ensemble.has_thermal())
                names.push_back(schema::uncertainty_table_name(table));
        }
        TableFiles tables(o.common, names);
        std::vector<schema::Rows> rows = tables.blank();
        const schema::WellId id{well, schema::header_name(file.header.WELLNM)};
        for (std::size_t t = 0; t < rows.size(); ++t)
            schema::uncertainty_rows(id, static_cast<schema::UncertaintyTable>(t), ensemble, res, rows[t]);
        tables.append(rows);

        // Figures: against the mean age of each level.
        const int nu = ensemble.units();
        auto summary_of = [&](wu::Group g, int index, int level, const char* name) -> const wu::Summary& {
            return res.summaries[static_cast<std::size_t>(res.find(g, index, level, name))];
        };
        std::vector<double> age(nu + 1);
        for (int k = 0; k <= nu; ++k) age[k] = summary_of(wu::Group::input, k, 0, "age_Ma").mean;
        auto point = [&](double a, const wu::Summary& s) { return BandPoint{a, s.p10, s.p50, s.p90, s.mean}; };
        const std::string sub = std::to_string(res.realisations - res.failed) + " realisations, seed " +
                                std::to_string(res.seed) + ": P10 to P90, median and mean";
        const wellsuite::analysis::BurialHistory& central = ensemble.central();
        {
            BandFigure fig;
            fig.title = well + " - tectonic subsidence";
            fig.subtitle = sub;
            fig.y_label = "Tectonic subsidence (km)";
            // Tectonic subsidence (water depth and sea level corrected) and
            // the water-filled subsidence it starts from.
            Band b{"tectonic subsidence", COLOURS[0], {}, {}}, y{"water-loaded subsidence", COLOURS[1], {}, {}};
            for (int k = nu; k >= 0; --k) {
                b.points.push_back(point(age[k], summary_of(wu::Group::level, k, 0, "tectonic_subsidence_km")));
                b.reference.emplace_back(central.well.AGE[k], central.levels[k].YSS);
                y.points.push_back(point(age[k], summary_of(wu::Group::level, k, 0, "water_loaded_subsidence_km")));
            }
            fig.bands.push_back(std::move(b));
            fig.bands.push_back(std::move(y));
            write_figure(dir, well, "uncertainty-subsidence", band_svg(fig));
        }
        {
            BandFigure fig;
            fig.title = well + " - burial depth of horizons";
            fig.subtitle = sub;
            fig.y_label = "Depth below sea level (km)";
            for (std::size_t n = 0; n < horizons.size(); ++n) {
                const int i = horizons[n];
                Band b{"horizon " + std::to_string(i), COLOURS[n % 7], {}, {}};
                for (int j = i; j >= 0; --j) {
                    b.points.push_back(point(age[j], summary_of(wu::Group::horizon, i, j, "depth_below_sea_level_km")));
                    const wellsuite::analysis::RunData& d = central.well;
                    b.reference.emplace_back(d.AGE[j], (d.WMIN[j] + d.WMAX[j]) / 2.0f + d.ZDEC(i, j));
                }
                fig.bands.push_back(std::move(b));
            }
            write_figure(dir, well, "uncertainty-burial", band_svg(fig));
        }
        if (ensemble.has_thermal()) {
            BandFigure fig;
            fig.title = well + " - vitrinite reflectance of horizons";
            fig.subtitle = sub;
            fig.y_label = std::string(wellsuite::thermal::maturity_model_title(ensemble.thermal_data()->maturity_model)) +
                          " (%)";
            fig.y_down = false;
            fig.guides.assign(wellsuite::thermal::MATURITY_THRESHOLDS.begin(),
                              wellsuite::thermal::MATURITY_THRESHOLDS.end());
            for (std::size_t n = 0; n < horizons.size(); ++n) {
                const int i = horizons[n];
                Band b{"horizon " + std::to_string(i), COLOURS[n % 7], {}, {}};
                for (int j = i; j >= 0; --j)
                    b.points.push_back(point(age[j], summary_of(wu::Group::horizon, i, j, "ro_percent")));
                fig.bands.push_back(std::move(b));
            }
            write_figure(dir, well, "uncertainty-maturity", band_svg(fig));
        }
        tables.commit();
        if (!o.common.quiet)
            std::fprintf(stderr,
                         "wellsuite: %s: %zu realisations (seed %llu), %zu failed; redraws: %ld functions, %ld ages, "
                         "%ld densities, %ld thermal\n",
                         well.c_str(), res.realisations, static_cast<unsigned long long>(res.seed), res.failed,
                         res.redraws.functions, res.redraws.ages, res.redraws.densities, res.redraws.thermal);
        if (res.failed)
            std::fprintf(stderr, "wellsuite: %s: realisation %zu failed: %s\n", well.c_str(), res.first_failed,
                         res.first_failure.empty() ? "" : std::string(records::trim_right(res.first_failure[0].substr(1))).c_str());
        remove_error_file(dir, well);
        return 0;
    } catch (const UsageError&) {
        throw;
    } catch (...) {
        const Failure f = failure_of(std::current_exception());
        write_error_file(dir, well, f);
        message(well + ": " + f.message);
        message("1 of 1 wells failed (error files in " + dir + ")");
        return 1;
    }
}

}  // namespace

Runner add_uncertainty(CLI::App& app) {
    auto o = std::make_shared<UncertaintyOptions>();
    CLI::App* sub = app.add_subcommand(
        "uncertainty",
        "Monte Carlo bands of burial, subsidence, rates, temperature and maturity: PARAMFILE RUNFILE [THERMALFILE]");
    sub->add_option("files", o->files, "parameter file, run file and optionally a thermal file")->required();
    sub->add_option("-n,--realisations", o->realisations, "number of realisations (default 1000)")
        ->check(options::positive(std::numeric_limits<std::size_t>::max()));
    sub->add_option("--seed", o->seed, "seed of the random numbers, 0 to 2^64-1 (default 1)")
        ->check(options::unsigned64());
    sub->add_option("--uncertainty", o->uncertainty, "uncertainty file: the spreads of the inputs");
    sub->add_option("--fit", o->fit, "lithology and depth-porosity file of the well: draw the functions from the fit")
        ->expected(2);
    sub->add_option("--horizons", o->horizons, "horizons of the burial and maturity figures (default: five)")
        ->delimiter(',')
        ->check(options::integer(1, std::numeric_limits<int>::max()));
    sub->add_option("-o,--output", o->common.output, "folder of the output files (created when missing)");
    sub->add_option("-j,--jobs", o->common.jobs, "threads (default: one per core)")
        ->check(options::positive(std::numeric_limits<unsigned>::max()));
    sub->add_flag("-q,--quiet", o->common.quiet, "no progress bar and no summary line");
    sub->add_option("--format", o->common.format, "csv, json or both")->check(CLI::IsMember({"csv", "json", "both"}));
    return [o, sub]() { return sub->parsed() ? run(*o) : -1; };
}

}  // namespace wellsuite_cli
