// Rows of the result tables from the core's results.
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/text.hpp"
#include "wellsuite/dpfunc.hpp"
#include "wellsuite/levdat.hpp"
#include "wellsuite/reactions.hpp"
#include "wellsuite/result_tables.hpp"

namespace wellsuite::schema {

namespace {

// Turns the finished results of one well (backstripping, function fits, steady and transient
// thermal models, uncertainty runs) into rows of the suite's tables. Each row begins in start(),
// which writes the well's two identifying cells and hands the Rows back, so that the remaining
// cells are chained in the column order of the table's description. Rows counts cells and refuses
// to begin a new row after a partly filled one, so a branch without a value must still write
// missing(). The builders keep no state between calls: they only append to the Rows the caller
// passes, and the name functions give the table that belongs to each enumerator.
Rows& start(Rows& r, const WellId& id) { return r.row().text(id.well).text(id.well_name); }

// A name of the fixed-width tables without its blanks and quotes.
std::string plain(std::string_view s) {
    // The outer blanks go first, then every double quote wherever it stands: a padded "SAND" in
    // quotes becomes the bare word SAND.
    std::string t = header_name(s);
    std::string out;
    for (char c : t)
        if (c != '"') out += c;
    return out;
}

// Candidate j of a set: 0 is the null function (defaults) or the mean
// porosity (fitted), 1..4 the function types.
std::string candidate_name(int j, int set) {
    // Candidate 0 is answered here, so FTNAME is read from index 1 on. The set numbers are those
    // of the loop in fit_rows: 1 for defaults, 2 for fitted.
    if (j == 0) return set == 1 ? "null" : "mean";
    return plain(FTNAME[j]);
}

}  // namespace

// Blanks and tabs are cut on both sides, line ends only on the right. A record that is empty or
// holds nothing but blanks and tabs gives an empty string.
std::string header_name(std::string_view record) {
    const std::size_t b = record.find_first_not_of(" \t");
    if (b == std::string_view::npos) return std::string();
    const std::size_t e = record.find_last_not_of(" \t\r\n");
    // Both positions are inclusive, hence the + 1: two blanks, A-1, a blank and a line end give b
    // = 2, e = 4 and a length of 3.
    return std::string(record.substr(b, e - b + 1));
}

// Fills three tables from one burial history. With NU = 3 there are 4 level rows (0 to 3), 3
// interval rows (1 to 3) and 10 horizon rows.
void backstrip_rows(const WellId& id, const analysis::BurialHistory& b, Rows& levels, Rows& intervals,
                    Rows& horizons) {
    const analysis::RunData& d = b.well;
    for (int k = 0; k <= d.NU; ++k) {
        const analysis::LevelData& l = b.levels[k];
        start(levels, id).integer(k).real(d.AGE[k]).real(l.UDB).real(l.ZT).real(l.Y).real(l.YAX).real(l.YAM)
            .real(l.YSS).real(l.PSM);
    }
    // Interval i lies between levels i - 1 and i, so the count starts at 1 and the row carries
    // both bounding ages, AGE[i - 1] first.
    for (int i = 1; i <= d.NU; ++i) {
        const analysis::IntervalData& v = b.intervals[i];
        start(intervals, id).integer(i).real(d.AGE[i - 1]).real(d.AGE[i]).real(v.S).real(v.RS).real(v.SA)
            .real(v.SR).real(v.RSR).real(v.SAR).real(v.UDBR).real(v.ZTR).real(v.YAXR).real(v.YAMR).real(v.YSSR);
    }
    // Only pairs with k <= i are written, a triangle of (NU + 1)(NU + 2) / 2 rows: 4 * 5 / 2 = 10
    // for NU = 3.
    for (int i = 0; i <= d.NU; ++i)
        for (int k = 0; k <= i; ++k)
            start(horizons, id).integer(i).integer(k).real(d.AGE[k]).real(d.ZDEC(i, k))
                .real(analysis::burial_depth(d, i, k));
}

// For each lithology with observations, writes its available candidates and one row of test
// results; the runs test covers the whole well and adds a single row at the end.
void fit_rows(const WellId& id, const Parameters& par, const fitting::Well& w, Rows& candidates, Rows& types,
              Rows& runs) {
    const Lithology& lit = par.lit;
    for (int l = 1; l <= lit.NLT; ++l) {
        const std::string name = plain(lit.LITNAM[l]);
        // A lithology without observations appears in neither the candidates nor the types table.
        if (w.fit.NOBS[l] == 0) continue;
        for (int s = 1; s <= 2; ++s)
            for (int j = 0; j <= 4; ++j) {
                // A candidate that was not available leaves no row at all, rather than a row of
                // empty cells, so a lithology has at most ten rows here.
                if (!w.fit.available(j, l, s)) continue;
                // These zeros are what the null function of the default set is written with;
                // LITPAR is not read for j = 0, whereas FITPAR is, for the fitted mean.
                float alpha = 0.0f, beta = 0.0f;
                if (s == 2) {
                    alpha = w.fit.FITPAR(1, j, l);
                    beta = w.fit.FITPAR(2, j, l);
                } else if (j > 0) {
                    alpha = lit.LITPAR(1, j, l);
                    beta = lit.LITPAR(2, j, l);
                }
                start(candidates, id).integer(l).text(name).text(s == 1 ? "default" : "fitted")
                    .text(candidate_name(j, s)).real(alpha).real(beta).real(w.fit.SOS(j, l, s));
            }
        const fitting::TypeTest& tt = w.tests.type[l];
        Rows& r = start(types, id).integer(l).text(name).integer(w.fit.NOBS[l])
                      .text(candidate_name(tt.best_default, 1)).text(candidate_name(tt.best_fitted, 2));
        // F and the two integers after it are written or left out together. The last one is the
        // number of observations less two, so 12 observations give 10; without F three missing
        // cells keep the row at full width.
        if (tt.has_F) r.real(tt.F).integer(tt.reference.q).integer(w.fit.NOBS[l] - 2);
        else r.missing().missing().missing();
    }
    const fitting::RunsTest& rt = w.tests.runs;
    Rows& r = start(runs, id).integer(rt.count.above).integer(rt.count.below).integer(rt.count.runs)
                  .text(rt.normal ? "true" : "false");
    // Three cells follow the flag in every case: mean, deviation and deviate. Mean and deviation
    // can be present while the deviate alone is missing.
    if (rt.normal) {
        r.real(rt.mean).real(rt.sd);
        if (rt.has_deviate) r.real(rt.deviate);
        else r.missing();
    } else {
        r.missing().missing().missing();
    }
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point to a
// new table without a name. The empty return is reached only by a value that matches no case.
std::string_view thermal_table_name(ThermalTable t) {
    switch (t) {
    case ThermalTable::history: return "thermal-history";
    case ThermalTable::present: return "thermal-present";
    case ThermalTable::windows: return "thermal-windows";
    case ThermalTable::temperatures: return "thermal-temperatures";
    case ThermalTable::reflectances: return "thermal-reflectances";
    case ThermalTable::misfit: return "thermal-misfit";
    case ThermalTable::generation: return "generation";
    case ThermalTable::generation_windows: return "generation-windows";
    case ThermalTable::calibration: return "thermal-calibration";
    }
    return "";
}

// k is a position in MATURITY_THRESHOLDS, as thermal_rows finds it, so the names must stay in the
// order of those thresholds. An index outside 0 to 2 gives an empty view.
std::string_view window_name(int k) {
    static constexpr std::string_view NAMES[3] = {"oil", "peak_oil", "gas"};
    return k >= 0 && k < 3 ? NAMES[k] : std::string_view();
}

// Here k is a position in GENERATION_THRESHOLDS. A threshold added there needs a name here too, or
// its rows carry an empty one.
std::string_view generation_window_name(int k) {
    static constexpr std::string_view NAMES[3] = {"tr10", "tr50", "tr90"};
    return k >= 0 && k < 3 ? NAMES[k] : std::string_view();
}

// Each call fills the one table that t selects. The calibration c is read for the calibration
// table alone and may be null for the others.
void thermal_rows(const WellId& id, ThermalTable t, const thermal::ThermalResult& r,
                  const thermal::Calibration* c, Rows& rows) {
    switch (t) {
    case ThermalTable::history:
        for (const thermal::HorizonState& s : r.history)
            start(rows, id).integer(s.horizon).real(s.age_Ma).real(s.depth_km).real(s.temperature_C)
                .real(s.ro_percent);
        break;
    case ThermalTable::present:
        for (const thermal::ProfileRow& p : r.present) {
            // A horizon's depth comes from the single-precision burial
            // history: written as the float it is (0.405, not
            // 0.4050000309944153); a sample's depth is a double.
            const float z = static_cast<float>(p.depth_km);
            Rows& row = start(rows, id);
            // The round trip through float tells whether the double holds a single-precision value
            // exactly. The choice of overload matters: real(float) writes the shortest float text
            // whatever the column's kind, while real(double) follows the column.
            if (p.horizon >= 0 && static_cast<double>(z) == p.depth_km) row.real(z);
            else row.real(p.depth_km);
            // A negative horizon marks a profile row that belongs to no horizon; its cell is left
            // missing.
            if (p.horizon >= 0) row.integer(p.horizon);
            else row.missing();
            row.real(p.temperature_C).real(p.ro_percent).real(p.measured_temperature_C)
                .text(p.temperature_kind).real(p.measured_ro_percent);
        }
        break;
    case ThermalTable::windows:
        for (const thermal::WindowEntry& e : r.windows) {
            // Finds the position of the entry's threshold by exact comparison, so the entry must
            // carry the threshold's own value and not a recomputed one. The search stops at 2,
            // which keeps the index within the names: a value equal to neither of the first two is
            // labelled gas.
            int k = 0;
            while (k < 2 && thermal::MATURITY_THRESHOLDS[k] != e.ro_percent) ++k;
            start(rows, id).integer(e.horizon).text(window_name(k)).real(e.ro_percent).real(e.age_Ma);
        }
        break;
    case ThermalTable::temperatures:
        for (const thermal::SampleFit& f : r.temperature_fit)
            start(rows, id).real(f.depth_km).text(f.kind).real(f.measured).real(f.modelled).real(f.residual);
        break;
    case ThermalTable::reflectances:
        for (const thermal::SampleFit& f : r.reflectance_fit)
            start(rows, id).real(f.depth_km).real(f.measured).real(f.modelled).real(f.residual);
        break;
    case ThermalTable::misfit:
        // One row per well, written even when there are no samples; a misfit that is not finite
        // becomes an empty cell in real().
        start(rows, id).integer(r.misfit.temperature_samples).real(r.misfit.rms_temperature_C)
            .integer(r.misfit.reflectance_samples).real(r.misfit.rms_ro_percent)
            .text(thermal::maturity_model_name(r.maturity_model));
        break;
    case ThermalTable::generation:
        // The temperatures and transformation ratios run parallel to the ages and must be at least
        // as long, since the ages alone set the loop's bound.
        for (const thermal::SourceRockGeneration& g : r.generation)
            for (std::size_t k = 0; k < g.age_Ma.size(); ++k)
                start(rows, id).integer(g.horizon).text(g.kinetics).real(g.age_Ma[k]).real(g.temperature_C[k])
                    .real(g.transformation_ratio[k]);
        break;
    case ThermalTable::generation_windows:
        // Each source rock gets one row per threshold. A window age that is not finite still has
        // its row, with the last cell empty.
        for (const thermal::SourceRockGeneration& g : r.generation)
            for (int k = 0; k < static_cast<int>(thermal::GENERATION_THRESHOLDS.size()); ++k)
                start(rows, id).integer(g.horizon).text(g.kinetics).text(generation_window_name(k))
                    .real(thermal::GENERATION_THRESHOLDS[k]).real(g.window_age_Ma[k]);
        break;
    case ThermalTable::calibration: {
        // Without a calibration the table simply gets no rows; this is not an error, unlike a
        // missing steady result in transient_rows.
        if (!c) break;
        // Names the quantity that value holds in all rows below: the heat flow itself in constant
        // mode, otherwise a scale factor on it.
        const char* parameter = c->settings.mode == thermal::CalibrationMode::constant_heat_flow
                                    ? "heat_flow_mW_m2" : "heat_flow_scale";
        // The words of wellsuite thermal's --target.
        const char* target = c->settings.target == thermal::MisfitTarget::reflectance   ? "ro"
                             : c->settings.target == thermal::MisfitTarget::temperature ? "temperature"
                                                                                         : "combined";
        // The first cell tells the three kinds of row apart: the points of the curve, then those
        // of the search, then a single best row that closes the table.
        for (const thermal::CalibrationPoint& p : c->curve)
            start(rows, id).text("curve").text(parameter).real(p.value).text(target).real(p.misfit);
        for (const thermal::CalibrationPoint& p : c->search)
            start(rows, id).text("search").text(parameter).real(p.value).text(target).real(p.misfit);
        start(rows, id).text("best").text(parameter).real(c->best).text(target).real(c->misfit);
        break;
    }
    }
}

std::string_view transient_table_name(TransientTable t) {
    switch (t) {
    case TransientTable::heat_flow: return "thermal-heat-flow";
    case TransientTable::comparison: return "thermal-comparison";
    }
    return "";
}

// The steady result is used only for the comparison, which throws when it is null; the heat-flow
// table ignores it.
void transient_rows(const WellId& id, TransientTable t, const thermal::TransientResult& r,
                    const thermal::ThermalResult* steady, Rows& rows) {
    switch (t) {
    case TransientTable::heat_flow:
        for (const thermal::HeatFlowState& s : r.heat_flow)
            start(rows, id).real(s.age_Ma).real(s.surface_mW_m2).real(s.base_mW_m2).real(s.sediment_km);
        break;
    case TransientTable::comparison: {
        if (!steady) throw std::invalid_argument("transient_rows: the comparison needs the steady result");
        const std::vector<thermal::ProfileRow>& a = steady->present;
        const std::vector<thermal::ProfileRow>& b = r.thermal.present;
        // The sizes are compared first, so b[k] is never read past its end. All rows are checked
        // before any is written, so a mismatch throws with the table still untouched.
        bool same = a.size() == b.size();
        for (std::size_t k = 0; same && k < a.size(); ++k)
            same = a[k].depth_km == b[k].depth_km && a[k].horizon == b[k].horizon;
        if (!same) throw std::invalid_argument("transient_rows: profiles of different depths");
        for (std::size_t k = 0; k < a.size(); ++k) {
            // A horizon's depth as the float of the burial history, as in
            // thermal-present.
            const float z = static_cast<float>(a[k].depth_km);
            Rows& row = start(rows, id);
            if (a[k].horizon >= 0 && static_cast<double>(z) == a[k].depth_km) row.real(z);
            else row.real(a[k].depth_km);
            if (a[k].horizon >= 0) row.integer(a[k].horizon);
            else row.missing();
            // The difference is transient minus steady: 80 steady and 76 transient give -4.
            row.real(a[k].temperature_C).real(b[k].temperature_C).real(b[k].temperature_C - a[k].temperature_C)
                .real(a[k].ro_percent).real(b[k].ro_percent);
        }
        break;
    }
    }
}

std::string_view uncertainty_table_name(UncertaintyTable t) {
    switch (t) {
    case UncertaintyTable::summary: return "uncertainty-summary";
    case UncertaintyTable::functions: return "uncertainty-functions";
    case UncertaintyTable::inputs: return "uncertainty-inputs";
    case UncertaintyTable::levels: return "uncertainty-levels";
    case UncertaintyTable::intervals: return "uncertainty-intervals";
    case UncertaintyTable::horizons: return "uncertainty-horizons";
    case UncertaintyTable::windows: return "uncertainty-windows";
    }
    return "";
}

namespace {

namespace wu = uncertainty;

// The statistics that end every row of a quantity. The summaries are
// computed in double from single-precision values; the schema writes them
// to that precision.
void stats(Rows& r, const wu::Summary& s) {
    // These six cells close a row that the caller has already begun and filled up to its
    // statistics.
    r.integer(static_cast<long long>(s.n)).real(s.mean).real(s.sd).real(s.p10).real(s.p50).real(s.p90);
}

const char* source_name(wu::FunctionSource::Kind k) {
    switch (k) {
    case wu::FunctionSource::Kind::spread: return "spread";
    case wu::FunctionSource::Kind::fit: return "fit";
    default: return "fixed";
    }
}

// The first record of an error without its carriage control and trailing
// blanks.
std::string first_record(const std::vector<std::string>& records) {
    // The test for an empty first record must come before substr(1), which would throw on an empty
    // view.
    if (records.empty() || records[0].empty()) return std::string();
    // The control character is cut before trimming; otherwise it would count as text. "0NO DATA  "
    // gives "NO DATA".
    return header_name(std::string_view(records[0]).substr(1));
}

}  // namespace

// The summary and functions tables have code of their own; the other five share the default
// branch, which picks the quantities of the group that matches t. The ensemble e is read only for
// the functions.
void uncertainty_rows(const WellId& id, UncertaintyTable t, const wu::Ensemble& e, const wu::EnsembleResult& r,
                      Rows& rows) {
    switch (t) {
    case UncertaintyTable::summary: {
        // The seed goes out as text, so JSON holds it as a quoted string that no number reader can
        // round.
        Rows& row = start(rows, id).integer(static_cast<long long>(r.realisations)).text(std::to_string(r.seed))
                        .integer(static_cast<long long>(r.failed)).integer(r.redraws.functions)
                        .integer(r.redraws.ages).integer(r.redraws.densities).integer(r.redraws.thermal);
        // The index and message of the first failure are read only when some realisation failed;
        // otherwise both cells are missing.
        if (r.failed) row.integer(static_cast<long long>(r.first_failed)).text(first_record(r.first_failure));
        else row.missing().missing();
        break;
    }
    case UncertaintyTable::functions: {
        const std::vector<wu::FunctionSource>& fs = e.functions();
        // Entry 0 is skipped, and f is written as it stands, so the number in the table is the
        // index into e.functions().
        for (std::size_t f = 1; f < fs.size(); ++f) {
            const wu::FunctionSource& s = fs[f];
            Rows& row = start(rows, id).integer(static_cast<long long>(f)).integer(s.file_number).integer(s.lith)
                            .integer(s.type).text(source_name(s.kind));
            // Both branches must write ten cells. A fit has its parameters derived from the line,
            // no spreads, and the six values of the line; any other kind has its own parameters,
            // up to two spreads and six missing cells.
            if (s.kind == wu::FunctionSource::Kind::fit) {
                const std::array<double, 2> c = wu::parameters_of_line(s.type, s.line.A, s.line.B);
                row.real(c[0]).real(c[1]).missing().missing().integer(s.line.n).real(s.line.A).real(s.line.B)
                    .real(s.line.var_A).real(s.line.var_B).real(s.line.cov_AB);
            } else {
                row.real(s.alpha).real(s.beta);
                if (s.alpha_spread.given()) row.real(s.alpha_spread.sd(s.alpha));
                else row.missing();
                if (s.beta_spread.given()) row.real(s.beta_spread.sd(s.beta));
                else row.missing();
                for (int k = 0; k < 6; ++k) row.missing();
            }
        }
        break;
    }
    default: {
        // Only realisations that did not fail count as the base for the window fraction below.
        const std::size_t ok = r.realisations - r.failed;
        // Summaries are matched to quantities by position, so both vectors must keep the same
        // order and length.
        for (std::size_t q = 0; q < r.quantities.size(); ++q) {
            const wu::Quantity& x = r.quantities[q];
            const wu::Summary& s = r.summaries[q];
            if (t == UncertaintyTable::inputs && x.group == wu::Group::input) {
                // This table puts the name before the index; the other groups put the index first.
                start(rows, id).text(x.name).integer(x.index);
            } else if (t == UncertaintyTable::levels && x.group == wu::Group::level) {
                start(rows, id).integer(x.index).text(x.name);
            } else if (t == UncertaintyTable::intervals && x.group == wu::Group::interval) {
                start(rows, id).integer(x.index).text(x.name);
            } else if (t == UncertaintyTable::horizons && x.group == wu::Group::horizon) {
                start(rows, id).integer(x.index).integer(x.level).text(x.name);
            } else if (t == UncertaintyTable::windows && x.group == wu::Group::window) {
                // The extra cell is the share of successful realisations that count in the
                // summary: 400 of 500 gives 0.8. With no success it is 0 instead of a division by
                // zero.
                start(rows, id).integer(x.index).text(x.name).real(x.threshold)
                    .real(ok ? static_cast<double>(s.n) / static_cast<double>(ok) : 0.0);
            } else {
                // A quantity of another group must skip stats(), because no row was begun for it
                // and its cells would not fit the table.
                continue;
            }
            stats(rows, s);
        }
        break;
    }
    }
}

}  // namespace wellsuite::schema
