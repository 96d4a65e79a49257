// The realisations: draws of the inputs, plain runs, statistics.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include "wellsuite/burial_thermal.hpp"
#include "wellsuite/defaults.hpp"
#include "wellsuite/dpfunc.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/uncertainty.hpp"

namespace wellsuite::uncertainty {

namespace {

constexpr const char* TAG = " -- uncertainty model";

// Variables of the generator: kind in the high half, index in the low.
enum : uint32_t {
    VAR_WATER_DEPTH = 1u << 16,
    VAR_SEA_LEVEL = 2u << 16,
    VAR_AGE = 3u << 16,
    VAR_FUNCTION = 4u << 16,
    VAR_GRAIN_DENSITY = 5u << 16,
    VAR_DENSITIES = 6u << 16,
    VAR_HEAT_FLOW = 7u << 16,
    VAR_SURFACE_TEMPERATURE = 8u << 16,
};

// The quantities' names are the columns of the levels and intervals tables
// (wellsuite/schema.hpp) that hold the same values.
const char* const LEVEL_NAMES[] = {"uncorrected_burial_depth_km", "decompacted_burial_depth_km",
                                   "water_loaded_subsidence_km", "tectonic_subsidence_km",
                                   "mean_sediment_density_kg_m3"};
const char* const INTERVAL_NAMES[] = {"restored_thickness_km",
                                      "solid_thickness_km",
                                      "sedimentation_rate_cm_per_ka",
                                      "restored_sedimentation_rate_cm_per_ka",
                                      "solids_accumulation_rate_cm_per_ka",
                                      "uncorrected_burial_rate_cm_per_ka",
                                      "decompacted_burial_rate_cm_per_ka",
                                      "tectonic_subsidence_rate_cm_per_ka"};
const char* const WINDOW_NAMES[] = {"oil", "peak_oil", "gas"};

std::string where(const UncertaintySpec& s, int record) {
    return s.file_name + ", record " + std::to_string(record) + ": ";
}

[[noreturn]] void too_many(const std::string& what, uint64_t r, int max) {
    throw Error({"0More than " + std::to_string(max) + " redraws of " + what + " in realisation " +
                     std::to_string(r) + TAG,
                 "    The spread is too wide for the variable's domain"});
}

float wm(const analysis::RunData& d, int k) { return (d.WMIN[k] + d.WMAX[k]) / 2.0f; }

// A drawn series: every value times scale plus shift.
thermal::AgeSeries moved(const thermal::AgeSeries& s, double scale, double shift) {
    thermal::AgeSeries out = s;
    for (thermal::AgePoint& p : out) p.value = p.value * scale + shift;
    return out;
}

// Scale and shift of a series drawn with spread sp and deviate z.
void series_draw(const Spread& sp, double z, double& scale, double& shift) {
    scale = 1.0;
    shift = 0.0;
    if (sp.kind == Spread::Kind::relative) scale = 1.0 + sp.value * z;
    else if (sp.kind == Spread::Kind::absolute) shift = sp.value * z;
}

}  // namespace

Ensemble::Ensemble(const analysis::RunFile& file, const Parameters& prm, const UncertaintySpec& spec,
                   const std::vector<int>& unit_functions, const fitting::Well* fit,
                   const thermal::ThermalData* thermal)
    : header_(file.header), resolved_(file.data), prm_(prm), spec_(spec) {
    analysis::resolve_defaults(prm, resolved_);
    const analysis::RunData& d = resolved_;
    const int nu = d.NU;
    const int nf0 = file.data.NF;
    const bool numbers = static_cast<int>(unit_functions.size()) > nu;
    std::vector<std::string> bad;
    auto fail = [&](int record, const std::string& message) {
        bad.push_back((bad.empty() ? "0" : " ") + where(spec_, record) + message + (bad.empty() ? TAG : ""));
    };

    LineFits lines{};
    if (fit) lines = line_fits(prm.lit.NLT, fit->data, fit->fit);

    functions_.assign(static_cast<std::size_t>(d.NF) + 1, FunctionSource{});
    std::array<bool, 21> number_used{};
    std::array<bool, NLTMAX + 1> default_used{}, lith_used{};
    for (int i = 1; i <= nu; ++i) lith_used[d.LITH[i]] = true;
    for (int f = 1; f <= d.NF; ++f) {
        FunctionSource& s = functions_[f];
        s.type = d.FTYPE[f];
        s.alpha = d.FPAR(1, f);
        s.beta = d.FPAR(2, f);
        std::set<int> liths;
        int first_unit = 0;
        for (int i = 1; i <= nu; ++i)
            if (d.IFUNC[i] == f) {
                liths.insert(d.LITH[i]);
                if (!first_unit) first_unit = i;
            }
        const std::optional<FunctionSpread>* own = nullptr;
        std::string name;
        if (f <= nf0) {
            s.file_number = numbers && first_unit ? unit_functions[first_unit] : -1;
            if (s.file_number >= 1 && s.file_number <= 20) {
                number_used[s.file_number] = true;
                own = &spec_.function[s.file_number];
            }
            name = "function " + std::to_string(s.file_number);
        } else {
            s.lith = first_unit ? d.LITH[first_unit] : 0;
            default_used[s.lith] = true;
            own = &spec_.default_function[s.lith];
            name = "the default function of lithological type " + std::to_string(s.lith);
        }
        if (liths.size() == 1 && s.file_number != 0) s.lith = *liths.begin();
        const bool one_lith = liths.size() == 1 && s.lith >= 1 && s.lith <= NLTMAX;
        const LineFit* line = one_lith && s.type >= 1 && s.type <= 4 ? &lines[s.lith][s.type] : nullptr;
        const bool line_ok = fit && line && line->available;
        if (own && *own) {
            const FunctionSpread& fs = **own;
            if (fs.fit) {
                if (!fit)
                    fail(fs.record, "FIT for " + name + " needs the fit of the well's porosities (--fit)");
                else if (!one_lith)
                    fail(fs.record, "FIT for " + name + ": its units are of more than one lithological type");
                else if (!line_ok)
                    fail(fs.record, "FIT for " + name + ": the fit of lithological type " +
                                        std::to_string(s.lith) + " has no line of function type " +
                                        std::to_string(s.type) + " with 3 or more pairs");
                else {
                    s.kind = FunctionSource::Kind::fit;
                    s.line = *line;
                }
            } else {
                s.kind = FunctionSource::Kind::spread;
                s.alpha_spread = fs.alpha;
                s.beta_spread = fs.beta;
            }
        } else if (line_ok) {
            s.kind = FunctionSource::Kind::fit;
            s.line = *line;
        } else if (spec_.function[0]) {
            s.kind = FunctionSource::Kind::spread;
            s.alpha_spread = spec_.function[0]->alpha;
            s.beta_spread = spec_.function[0]->beta;
        }
    }
    for (int n = 1; n <= 20; ++n)
        if (spec_.function[n] && !number_used[n])
            fail(spec_.function[n]->record,
                 numbers ? "No unit uses function " + std::to_string(n)
                         : "The function numbers of the run file are not known here");
    for (int t = 1; t <= NLTMAX; ++t) {
        if (spec_.default_function[t] && !default_used[t])
            fail(spec_.default_function[t]->record,
                 "No unit of lithological type " + std::to_string(t) + " takes its default function");
        if (spec_.grain_density[t].given() && !lith_used[t])
            fail(spec_.grain_density[t].record, "No unit is of lithological type " + std::to_string(t));
    }
    for (int k = nu + 1; k <= analysis::WELSIZ; ++k)
        if (spec_.age[k].given())
            fail(spec_.age[k].record, "Horizon " + std::to_string(k) + " is beyond the deepest horizon " +
                                          std::to_string(nu));
    if (!bad.empty()) throw Error(std::move(bad));
    if (thermal) thermal_ = *thermal;
    central_ = analysis::backstrip(file, prm);
}

Draw Ensemble::draw(uint64_t seed, uint64_t r) const {
    const analysis::RunData& d = resolved_;
    const int nu = d.NU;
    const int max = spec_.max_redraws;
    Draw out;
    out.realisation = r;
    out.water_depth.resize(nu + 1);
    out.sea_level.resize(nu + 1);
    out.age.resize(nu + 1);
    for (int k = 0; k <= nu; ++k) {
        // A range of 0 gives its value: WMIN + u * 0.
        out.water_depth[k] =
            spec_.water_depth_range
                ? static_cast<float>(d.WMIN[k] + uniforms(seed, r, VAR_WATER_DEPTH + k, 0).u1 *
                                                     (static_cast<double>(d.WMAX[k]) - d.WMIN[k]))
                : wm(d, k);
        out.sea_level[k] =
            spec_.sea_level_range
                ? static_cast<float>(d.SLMIN[k] + uniforms(seed, r, VAR_SEA_LEVEL + k, 0).u1 *
                                                      (static_cast<double>(d.SLMAX[k]) - d.SLMIN[k]))
                : (d.SLMIN[k] + d.SLMAX[k]) / 2.0f;
    }

    // Ages from the sea floor down: each drawn age must lie below the one
    // above it and above the next fixed age, so that the order holds.
    for (int k = 0; k <= nu; ++k) {
        const Spread& sp = spec_.age_of(k);
        if (!sp.given()) {
            out.age[k] = d.AGE[k];
            continue;
        }
        const double sd = sp.sd(d.AGE[k]);
        const float above = k > 0 ? out.age[k - 1] : -std::numeric_limits<float>::infinity();
        const float below = k < nu && !spec_.age_of(k + 1).given() ? d.AGE[k + 1]
                                                                    : std::numeric_limits<float>::infinity();
        for (uint32_t attempt = 0;; ++attempt) {
            if (attempt > static_cast<uint32_t>(max)) too_many("the age of horizon " + std::to_string(k), r, max);
            const float a = static_cast<float>(d.AGE[k] + sd * normals(seed, r, VAR_AGE + k, attempt)[0]);
            if (a > above && a < below) {
                out.age[k] = a;
                break;
            }
            ++out.redraws.ages;
        }
    }

    out.function.assign(static_cast<std::size_t>(d.NF) + 1, {0.0f, 0.0f});
    for (int f = 1; f <= d.NF; ++f) {
        const FunctionSource& s = functions_[f];
        if (s.kind == FunctionSource::Kind::fixed) {
            out.function[f] = {s.alpha, s.beta};
            continue;
        }
        for (uint32_t attempt = 0;; ++attempt) {
            if (attempt > static_cast<uint32_t>(max))
                too_many("the parameters of function " + std::to_string(f), r, max);
            const std::array<double, 2> z = normals(seed, r, VAR_FUNCTION + f, attempt);
            float par[2];
            if (s.kind == FunctionSource::Kind::spread) {
                par[0] = static_cast<float>(s.alpha + s.alpha_spread.sd(s.alpha) * z[0]);
                par[1] = static_cast<float>(s.beta + s.beta_spread.sd(s.beta) * z[1]);
            } else {
                // (A, B) = centre + L z, L the Cholesky factor of the covariance.
                const LineFit& l = s.line;
                const double l11 = std::sqrt(std::max(0.0, l.var_A));
                const double l21 = l11 > 0.0 ? l.cov_AB / l11 : 0.0;
                const double l22 = std::sqrt(std::max(0.0, l.var_B - l21 * l21));
                const std::array<double, 2> ab =
                    parameters_of_line(s.type, l.A + l11 * z[0], l.B + l21 * z[0] + l22 * z[1]);
                par[0] = static_cast<float>(ab[0]);
                par[1] = static_cast<float>(ab[1]);
            }
            if (std::isfinite(par[0]) && std::isfinite(par[1]) && FPCHK(s.type, par)) {
                out.function[f] = {par[0], par[1]};
                break;
            }
            ++out.redraws.functions;
        }
    }

    out.grain_density.assign(static_cast<std::size_t>(nu) + 1, 0.0f);
    for (int i = 1; i <= nu; ++i) {
        const Spread& own = spec_.grain_density[d.LITH[i]];
        const Spread& sp = own.given() ? own : spec_.grain_density[0];
        if (!sp.given()) {
            out.grain_density[i] = d.GDENS[i];
            continue;
        }
        const double sd = sp.sd(d.GDENS[i]);
        for (uint32_t attempt = 0;; ++attempt) {
            if (attempt > static_cast<uint32_t>(max))
                too_many("the grain density of unit " + std::to_string(i), r, max);
            const float g = static_cast<float>(d.GDENS[i] + sd * normals(seed, r, VAR_GRAIN_DENSITY + i, attempt)[0]);
            if (g > 0.0f) {
                out.grain_density[i] = g;
                break;
            }
            ++out.redraws.densities;
        }
    }

    out.water_density = prm_.RHOW;
    out.mantle_density = prm_.RHOM;
    if (spec_.water_density.given() || spec_.mantle_density.given()) {
        const double sw = spec_.water_density.sd(prm_.RHOW), sm = spec_.mantle_density.sd(prm_.RHOM);
        for (uint32_t attempt = 0;; ++attempt) {
            if (attempt > static_cast<uint32_t>(max)) too_many("the water and mantle densities", r, max);
            const std::array<double, 2> z = normals(seed, r, VAR_DENSITIES, attempt);
            const float w = static_cast<float>(prm_.RHOW + sw * z[0]);
            const float m = static_cast<float>(prm_.RHOM + sm * z[1]);
            if (w > 0.0f && m > w) {
                out.water_density = w;
                out.mantle_density = m;
                break;
            }
            ++out.redraws.densities;
        }
    }

    if (thermal_) {
        const thermal::ThermalParameters& p = thermal_->parameters;
        if (spec_.heat_flow.given()) {
            for (uint32_t attempt = 0;; ++attempt) {
                if (attempt > static_cast<uint32_t>(max)) too_many("the heat flow", r, max);
                series_draw(spec_.heat_flow, normals(seed, r, VAR_HEAT_FLOW, attempt)[0], out.heat_flow_scale,
                            out.heat_flow_shift);
                const thermal::AgeSeries s = moved(p.heat_flow_mW_m2, out.heat_flow_scale, out.heat_flow_shift);
                if (std::all_of(s.begin(), s.end(), [](const thermal::AgePoint& a) { return a.value > 0.0; }))
                    break;
                ++out.redraws.thermal;
            }
        }
        if (spec_.surface_temperature.given()) {
            for (uint32_t attempt = 0;; ++attempt) {
                if (attempt > static_cast<uint32_t>(max)) too_many("the surface temperature", r, max);
                series_draw(spec_.surface_temperature, normals(seed, r, VAR_SURFACE_TEMPERATURE, attempt)[0],
                            out.surface_scale, out.surface_shift);
                const thermal::AgeSeries s =
                    moved(p.surface_temperature_C, out.surface_scale, out.surface_shift);
                if (std::all_of(s.begin(), s.end(), [](const thermal::AgePoint& a) {
                        return a.value > -thermal::KELVIN_AT_0C;
                    }))
                    break;
                ++out.redraws.thermal;
            }
        }
    }
    return out;
}

PlainInputs Ensemble::inputs(const Draw& x) const {
    PlainInputs p;
    p.file.header = header_;
    p.file.data = resolved_;
    analysis::RunData& d = p.file.data;
    for (int k = 0; k <= d.NU; ++k) {
        d.WMIN[k] = d.WMAX[k] = x.water_depth[k];
        d.SLMIN[k] = d.SLMAX[k] = x.sea_level[k];
        d.AGE[k] = x.age[k];
    }
    for (int f = 1; f <= d.NF; ++f) {
        d.FPAR(1, f) = x.function[f][0];
        d.FPAR(2, f) = x.function[f][1];
    }
    for (int i = 1; i <= d.NU; ++i) d.GDENS[i] = x.grain_density[i];
    p.parameters = prm_;
    p.parameters.RHOW = x.water_density;
    p.parameters.RHOM = x.mantle_density;
    if (thermal_) {
        p.thermal = *thermal_;
        thermal::ThermalParameters& tp = p.thermal->parameters;
        tp.heat_flow_mW_m2 = moved(tp.heat_flow_mW_m2, x.heat_flow_scale, x.heat_flow_shift);
        tp.surface_temperature_C = moved(tp.surface_temperature_C, x.surface_scale, x.surface_shift);
    }
    return p;
}

Realisation Ensemble::realise(const Draw& x) const {
    PlainInputs p = inputs(x);
    Realisation out;
    out.burial = analysis::backstrip(p.file, p.parameters);
    if (p.thermal) out.thermal = thermal::run_thermal(thermal::thermal_input(out.burial), *p.thermal);
    return out;
}

// ---------------------------------------------------------------------------

std::vector<Quantity> quantities_of(const Ensemble& e) {
    const int nu = e.units();
    const int nf = e.resolved().NF;
    std::vector<Quantity> q;
    for (const char* name : {"age_Ma", "water_depth_km", "sea_level_km"})
        for (int k = 0; k <= nu; ++k) q.push_back({Group::input, k, 0, name});
    for (int f = 1; f <= nf; ++f) {
        q.push_back({Group::input, f, 0, "alpha"});
        q.push_back({Group::input, f, 0, "beta"});
    }
    for (int i = 1; i <= nu; ++i) q.push_back({Group::input, i, 0, "grain_density_kg_m3"});
    q.push_back({Group::input, 0, 0, "water_density_kg_m3"});
    q.push_back({Group::input, 0, 0, "mantle_density_kg_m3"});
    if (e.has_thermal()) {
        q.push_back({Group::input, 0, 0, "heat_flow_mW_m2"});
        q.push_back({Group::input, 0, 0, "surface_temperature_C"});
    }
    for (int k = 0; k <= nu; ++k)
        for (const char* name : LEVEL_NAMES) q.push_back({Group::level, k, 0, name});
    for (int l = 1; l <= nu; ++l)
        for (const char* name : INTERVAL_NAMES) q.push_back({Group::interval, l, 0, name});
    for (int i = 0; i <= nu; ++i)
        for (int j = 0; j <= i; ++j) {
            q.push_back({Group::horizon, i, j, "depth_below_sea_level_km"});
            if (e.has_thermal()) {
                q.push_back({Group::horizon, i, j, "temperature_C"});
                q.push_back({Group::horizon, i, j, "ro_percent"});
            }
        }
    if (e.has_thermal())
        for (int i = 0; i <= nu; ++i)
            for (int w = 0; w < 3; ++w)
                q.push_back({Group::window, i, 0, WINDOW_NAMES[w], thermal::MATURITY_THRESHOLDS[w]});
    return q;
}

namespace {

// The values of one realisation in the order of quantities_of, written to
// column r of values (stride n).
void put_values(const Ensemble& e, const Draw& x, const Realisation& res, float* values, std::size_t n,
                std::size_t r) {
    std::size_t q = 0;
    auto put = [&](double v) { values[q++ * n + r] = static_cast<float>(v); };
    const analysis::RunData& d = res.burial.well;
    const int nu = d.NU;
    for (int k = 0; k <= nu; ++k) put(x.age[k]);
    for (int k = 0; k <= nu; ++k) put(x.water_depth[k]);
    for (int k = 0; k <= nu; ++k) put(x.sea_level[k]);
    for (int f = 1; f <= d.NF; ++f) {
        put(x.function[f][0]);
        put(x.function[f][1]);
    }
    for (int i = 1; i <= nu; ++i) put(x.grain_density[i]);
    put(x.water_density);
    put(x.mantle_density);
    if (e.thermal_data()) {
        // Present-day values of the drawn histories.
        const thermal::ThermalParameters& tp = e.thermal_data()->parameters;
        const double today = d.AGE[0];
        put(thermal::value_at(moved(tp.heat_flow_mW_m2, x.heat_flow_scale, x.heat_flow_shift), today));
        put(thermal::value_at(moved(tp.surface_temperature_C, x.surface_scale, x.surface_shift), today));
    }
    for (int k = 0; k <= nu; ++k) {
        const analysis::LevelData& l = res.burial.levels[k];
        put(l.UDB);
        put(l.ZT);
        put(l.Y);
        put(l.YSS);
        put(l.PSM);
    }
    for (int l = 1; l <= nu; ++l) {
        const analysis::IntervalData& v = res.burial.intervals[l];
        put(v.RS);
        put(v.SA);
        put(v.SR);
        put(v.RSR);
        put(v.SAR);
        put(v.UDBR);
        put(v.ZTR);
        put(v.YSSR);
    }
    // Temperature and %Ro of horizon i at level j: the model's state at the
    // step boundary of level j's age.
    const std::size_t w = static_cast<std::size_t>(nu) + 1;
    std::vector<double> temp, ro;
    if (res.thermal) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        temp.assign(w * w, nan);
        ro.assign(w * w, nan);
        int level = nu;
        for (const thermal::HorizonState& s : res.thermal->history) {
            while (level > 0 && s.age_Ma < static_cast<double>(d.AGE[level])) --level;
            if (s.age_Ma == static_cast<double>(d.AGE[level]) && s.horizon >= level) {
                temp[s.horizon * w + level] = s.temperature_C;
                ro[s.horizon * w + level] = s.ro_percent;
            }
        }
    }
    for (int i = 0; i <= nu; ++i)
        for (int j = 0; j <= i; ++j) {
            put(wm(d, j) + d.ZDEC(i, j));
            if (e.has_thermal()) {
                put(temp[i * w + j]);
                put(ro[i * w + j]);
            }
        }
    if (res.thermal)
        for (const thermal::WindowEntry& we : res.thermal->windows) put(we.age_Ma);
}

// Worker threads joined however the scope is left (a joinable thread
// destroyed would end the process). A thread the system will not make is left
// out: the work runs on the threads made, or, with none, on the caller's.
class Threads {
public:
    Threads() = default;
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;
    ~Threads() {
        for (std::thread& t : pool_)
            if (t.joinable()) t.join();
    }
    template <class F>
    void start(unsigned count, const F& f) {
        try {
            pool_.reserve(count);
            for (unsigned t = 0; t < count; ++t) pool_.emplace_back(f);
        } catch (const std::exception&) {
        }
    }
    bool empty() const { return pool_.empty(); }

private:
    std::vector<std::thread> pool_;
};

}  // namespace

long EnsembleResult::find(Group g, int index, int level, const std::string& name) const {
    for (std::size_t q = 0; q < quantities.size(); ++q) {
        const Quantity& x = quantities[q];
        if (x.group == g && x.index == index && x.level == level && x.name == name) return static_cast<long>(q);
    }
    return -1;
}

EnsembleResult run_ensemble(const Ensemble& e, const RunOptions& o,
                            const std::function<void(std::size_t, std::size_t)>& progress) {
    EnsembleResult res;
    const std::size_t n = o.realisations;
    if (n < 1 || n > REALISATIONS_MAX)
        throw Error({"0Number of realisations " + std::to_string(n) + " outside 1 to REALISATIONS_MAX = " +
                     std::to_string(REALISATIONS_MAX) + TAG});
    res.realisations = n;
    res.seed = o.seed;
    res.quantities = quantities_of(e);
    const std::size_t nq = res.quantities.size();
    // Checked before the table is held; n <= REALISATIONS_MAX, so no overflow.
    if (nq * n > ENSEMBLE_VALUES_MAX)
        throw Error({"0More than ENSEMBLE_VALUES_MAX = " + std::to_string(ENSEMBLE_VALUES_MAX) +
                         " values in the ensemble" + TAG,
                     "    " + std::to_string(nq) + " quantities x " + std::to_string(n) + " realisations"});
    res.values.assign(nq * n, std::numeric_limits<float>::quiet_NaN());
    std::vector<Redraws> redraws(n);
    std::vector<std::vector<std::string>> failures(n);
    std::vector<char> failed(n, 0);
    const unsigned threads = std::max(1u, o.threads);
    const std::size_t chunk = std::max<std::size_t>(1, o.chunk);

    std::atomic<std::size_t> next{0}, done{0}, nfailed{0};
    std::mutex m;
    std::condition_variable cv;
    auto fail = [&](std::size_t r, std::vector<std::string> records) {
        for (std::size_t q = 0; q < nq; ++q) res.values[q * n + r] = std::numeric_limits<float>::quiet_NaN();
        failures[r] = std::move(records);
        failed[r] = 1;
        ++nfailed;
    };
    auto one = [&](std::size_t r) {
        try {
            const Draw x = e.draw(o.seed, r);
            redraws[r] = x.redraws;
            const Realisation res_r = e.realise(x);
            put_values(e, x, res_r, res.values.data(), n, r);
        } catch (const Error& err) {
            fail(r, err.records());
        } catch (const std::exception& err) {
            fail(r, {std::string("0") + err.what()});
        }
    };
    auto worker = [&] {
        for (;;) {
            const std::size_t start = next.fetch_add(chunk);
            if (start >= n) return;
            const std::size_t end = std::min(n, start + chunk);
            for (std::size_t r = start; r < end; ++r) one(r);
            if (done.fetch_add(end - start) + (end - start) == n) {
                std::lock_guard<std::mutex> lock(m);
                cv.notify_all();
            }
        }
    };
    {
        Threads pool;
        if (threads > 1) pool.start(threads, worker);
        if (pool.empty()) {
            for (std::size_t start = 0; start < n; start += chunk) {
                const std::size_t end = std::min(n, start + chunk);
                for (std::size_t r = start; r < end; ++r) one(r);
                if (progress) progress(end, nfailed.load());
            }
        } else {
            std::unique_lock<std::mutex> lock(m);
            while (done.load() < n) {
                cv.wait_for(lock, std::chrono::milliseconds(100));
                if (progress) progress(done.load(), nfailed.load());
            }
        }
    }
    if (progress) progress(n, nfailed.load());

    for (std::size_t r = 0; r < n; ++r) {
        res.redraws += redraws[r];
        if (failed[r]) {
            if (res.failed == 0) {
                res.first_failed = r;
                res.first_failure = failures[r];
            }
            ++res.failed;
        }
    }

    // The statistics of every quantity, on the same threads: each works on
    // its own quantities.
    res.summaries.assign(nq, Summary{});
    std::atomic<std::size_t> nextq{0};
    auto summarise_some = [&] {
        std::vector<double> column;
        for (;;) {
            const std::size_t q = nextq.fetch_add(1);
            if (q >= nq) return;
            column.assign(res.values.begin() + static_cast<long>(q * n),
                          res.values.begin() + static_cast<long>((q + 1) * n));
            res.summaries[q] = summarise(column);
        }
    };
    {
        Threads pool;
        if (threads > 1) pool.start(threads, summarise_some);
        if (pool.empty()) summarise_some();
    }
    return res;
}

}  // namespace wellsuite::uncertainty
