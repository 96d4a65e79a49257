// The thermal and maturity history: steady conductive geotherms through the
// burial history, the vitrinite reflectance of every horizon and sample depth
// (the run's model) and the transformation ratio of the source rocks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "wellsuite/error.hpp"
#include "wellsuite/reactions.hpp"
#include "wellsuite/thermal.hpp"
#include "field.hpp"

namespace wellsuite::thermal {

namespace {

constexpr const char* TAG = " -- thermal model";

// 5-point Gauss-Legendre rule on [-1, 1] (Abramowitz and Stegun 1964,
// table 25.4).
constexpr int NG = 5;
constexpr double GL5_X[NG] = {-0.9061798459386640, -0.5384693101056831, 0.0,
                              0.5384693101056831, 0.9061798459386640};
constexpr double GL5_W[NG] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                              0.4786286704993665, 0.2369268850561891};

// INNER[k][m] = integral from -1 to x_k of the Lagrange polynomial of node m:
// integrates the polynomial through the node values of the heat production
// up to each node, exact to degree 4 like the rule itself.
struct InnerTable {
    double v[NG][NG];
};

InnerTable make_inner_table() {
    InnerTable t{};
    for (int k = 0; k < NG; ++k) {
        const double half = 0.5 * (GL5_X[k] + 1.0);   // [-1, x_k] mapped to [-1, 1]
        for (int m = 0; m < NG; ++m) {
            double sum = 0.0;
            for (int q = 0; q < NG; ++q) {
                const double s = -1.0 + half * (GL5_X[q] + 1.0);
                double l = 1.0;
                for (int r = 0; r < NG; ++r)
                    if (r != m) l *= (s - GL5_X[r]) / (GL5_X[m] - GL5_X[r]);
                sum += GL5_W[q] * l;
            }
            t.v[k][m] = half * sum;
        }
    }
    return t;
}

const InnerTable& inner_table() {
    static const InnerTable table = make_inner_table();
    return table;
}

[[noreturn]] void fail(const std::string& message, std::vector<std::string> details = {}) {
    detail::fail_with(TAG, message, std::move(details));
}

// Numbers in messages: 6 significant digits.
std::string num(double x) { return detail::message_number(x); }

// Refuses x outside [lo, hi] (NaN included) with the range in the message.
void check_range(double x, const std::string& what, double lo, double hi, const char* unit,
                 const std::string& of) {
    if (x >= lo && x <= hi) return;
    fail(what + of + " outside " + num(lo) + " to " + num(hi) + " " + unit,
         {"    " + what + ": " + num(x) + " " + unit});
}

// Porosity functions such as the power law have an infinite slope at the
// surface: a piece that starts there is cut into pieces halving towards it.
constexpr int SURFACE_GRADING = 8;

// Calls f(za, zb) for the quadrature pieces of [a, b]: pieces no longer than
// max_piece, graded towards the surface when a is the surface.
template <class F>
void for_pieces(double a, double b, double max_piece, F&& f) {
    const int m = std::max(1, static_cast<int>(std::ceil((b - a) / max_piece - 1.0e-9)));
    const double len = (b - a) / m;
    double za = a;
    if (a == 0.0) {
        for (int g = SURFACE_GRADING; g >= 1; --g) {
            const double zb = std::ldexp(len, -g);
            f(za, zb);
            za = zb;
        }
    }
    for (int p = 1; p < m; ++p) {
        const double zb = a + p * len;
        f(za, zb);
        za = zb;
    }
    f(za, b);
}

[[noreturn, gnu::noinline, gnu::cold]] void porosity_outside(int u, double z, double phi) {
    fail("Porosity outside 0 to 1", {"    Unit " + std::to_string(u) + " at " + num(z) + " km: " + num(phi)});
}

// Called at every quadrature node: the message is built out of line.
inline double checked_porosity(const BurialPaths& h, int u, double z) {
    const double phi = h.functions.empty() ? h.porosity(u, z)
                                           : static_cast<double>(h.functions[u].phi(static_cast<float>(z)));
    if (!(phi >= 0.0 && phi <= 1.0)) porosity_outside(u, z, phi);
    return phi;
}

// Solid thickness of unit u of h from a to b (km).
double solid_of(const BurialPaths& h, int u, double a, double b, double max_piece) {
    if (!(b > a)) return 0.0;
    double s = 0.0;
    for_pieces(a, b, max_piece, [&](double za, double zb) {
        const double len = zb - za;
        double part = 0.0;
        for (int k = 0; k < NG; ++k)
            part += GL5_W[k] * (1.0 - checked_porosity(h, u, za + 0.5 * len * (GL5_X[k] + 1.0)));
        s += 0.5 * len * part;
    });
    return s;
}

// Depth in [a, b] with solid thickness target below a (Newton steps
// kept inside a shrinking bracket).
double solve_solid_of(const BurialPaths& h, int u, double a, double b, double target,
                      double max_piece) {
    if (!(b > a) || !(target > 0.0)) return a;
    double lo = a, hi = b;
    // Start where the same fraction of the bulk thickness lies.
    const double total = solid_of(h, u, a, b, max_piece);
    double z = total > 0.0 ? a + (b - a) * std::min(1.0, target / total) : a + 0.5 * (b - a);
    for (int it = 0; it < 100; ++it) {
        const double g = solid_of(h, u, a, z, max_piece) - target;
        if (g > 0.0) hi = z; else lo = z;
        if (std::fabs(g) < 1.0e-13 || hi - lo < 1.0e-13) break;
        const double slope = 1.0 - checked_porosity(h, u, z);
        double next = slope > 0.0 ? z - g / slope : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        z = next;
    }
    return z;
}

// The burial history checked once: sizes, increasing ages, depths.
int check_history(const BurialPaths& h) {
    const int n = static_cast<int>(h.age_Ma.size()) - 1;
    if (n < 1) fail("Burial history without units");
    const bool functions = !h.functions.empty();
    if (static_cast<int>(h.depth_km.size()) != n + 1 || static_cast<int>(h.lith.size()) != n + 1 ||
        (functions && static_cast<int>(h.functions.size()) != n + 1))
        fail("Burial history with inconsistent sizes",
             {"    Levels: " + std::to_string(n + 1) + "   depth rows: " +
              std::to_string(h.depth_km.size()) + "   lithology entries: " +
              std::to_string(h.lith.size()) +
              (functions ? "   porosity functions: " + std::to_string(h.functions.size()) : std::string())});
    if (!functions && !h.porosity) fail("Burial history without porosity functions");
    for (int k = 1; k <= n; ++k)
        if (!(h.age_Ma[k] > h.age_Ma[k - 1]))
            fail("Ages of the burial history do not increase",
                 {"    Level " + std::to_string(k) + ": " + num(h.age_Ma[k]) + " Ma after " +
                  num(h.age_Ma[k - 1]) + " Ma"});
    for (int i = 0; i <= n; ++i) {
        if (static_cast<int>(h.depth_km[i].size()) < i + 1)
            fail("Burial history depth row too short",
                 {"    Horizon " + std::to_string(i) + ": " + std::to_string(h.depth_km[i].size()) +
                  " levels"});
        for (int j = 0; j <= i; ++j) {
            const double z = h.depth_km[i][j];
            const double above = i > j ? h.depth_km[i - 1][j] : 0.0;
            if (!(z >= above) || !std::isfinite(z))
                fail("Horizon above the one over it in the burial history",
                     {"    Horizon " + std::to_string(i) + " at level " + std::to_string(j) + ": " +
                      num(z) + " km"});
        }
    }
    return n;
}

// Level interval of age t (age_Ma[n] >= t >= age_Ma[0]): j with t in
// (age_Ma[j-1], age_Ma[j]], 0 for the present; and the weight of level j-1.
struct Interval {
    int j;
    double w;
};

Interval interval_of(const BurialPaths& h, int j_hint, double t) {
    int j = j_hint;
    while (j > 0 && !(t > h.age_Ma[j - 1])) --j;
    if (j == 0) return {0, 0.0};
    return {j, (h.age_Ma[j] - t) / (h.age_Ma[j] - h.age_Ma[j - 1])};
}

// A sample depth followed through time: its unit and its depth at the
// levels at which the unit is complete, by the fraction of the unit's solid
// thickness above it, which compaction does not change.
struct SamplePoint {
    int unit = 0;
    double deposit_age = 0.0;              // Ma
    std::vector<double> level_depth;       // km, levels 0..unit-1
};

class Model {
public:
    Model(const BurialPaths& h, const ThermalParameters& p, const ModelOptions& o)
        : h_(h), p_(p), o_(o) {
        n_ = check_history(h);
        if (!(o.max_piece_km > 0.0) || !std::isfinite(o.max_piece_km))
            fail("Quadrature piece length not positive");
        // The longest integral is over the deepest horizon's depth at some
        // level; count its pieces in double (a tiny piece overflows an int).
        double deepest = 0.0;
        for (double z : h.depth_km[n_]) deepest = std::max(deepest, z);
        const double pieces = std::ceil(deepest / o.max_piece_km - 1.0e-9);
        if (pieces > static_cast<double>(THERMAL_PIECES_MAX))
            fail("More than THERMAL_PIECES_MAX = " + std::to_string(THERMAL_PIECES_MAX) +
                     " quadrature pieces in one integral",
                 {"    Piece length " + num(o.max_piece_km) + " km over " + num(deepest) + " km: " +
                  num(pieces) + " pieces"});
        if (p.surface_temperature_C.empty()) fail("No surface temperature history");
        if (p.heat_flow_mW_m2.empty()) fail("No heat flow history");
        for (const AgeSeries* s : {&p.surface_temperature_C, &p.heat_flow_mW_m2})
            for (const AgePoint& a : *s)
                if (!std::isfinite(a.age_Ma) || !std::isfinite(a.value))
                    fail(std::string(s == &p.heat_flow_mW_m2 ? "Heat flow" : "Surface temperature") +
                         " history with a value that is not a finite number");
        check_range(p.water_conductivity_W_mK, "Water conductivity", CONDUCTIVITY_MIN_W_mK,
                    CONDUCTIVITY_MAX_W_mK, "W/m/K", "");
        ln_kw_ = std::log(p.water_conductivity_W_mK);
        ln_km_.assign(n_ + 1, 0.0);
        heat_.assign(n_ + 1, 0.0);
        for (int u = 1; u <= n_; ++u) {
            const int t = h.lith[u];
            if (t < 1 || t > THERMAL_LITH_MAX || !p.lith[t].defined()) {
                std::string name = (t >= 1 && t <= THERMAL_LITH_MAX) ? p.lith_name[t] : "";
                const bool only_k = t >= 1 && t <= THERMAL_LITH_MAX && p.lith[t].conductivity_W_mK > 0.0;
                fail(std::string(only_k ? "No heat production" : "No thermal properties") +
                         " for lithological type " + std::to_string(t) + (name.empty() ? "" : " (" + name + ")"),
                     {"    Unit " + std::to_string(u)});
            }
            const std::string of = " of lithological type " + std::to_string(t);
            check_range(p.lith[t].conductivity_W_mK, "Matrix conductivity", CONDUCTIVITY_MIN_W_mK,
                        CONDUCTIVITY_MAX_W_mK, "W/m/K", of);
            check_range(p.lith[t].heat_production_uW_m3, "Heat production", HEAT_PRODUCTION_MIN_uW_m3,
                        HEAT_PRODUCTION_MAX_uW_m3, "uW/m3", of);
            ln_km_[u] = std::log(p.lith[t].conductivity_W_mK);
            heat_[u] = p.lith[t].heat_production_uW_m3;
        }
    }

    int units() const { return n_; }

    double porosity(int u, double z) const { return checked_porosity(h_, u, z); }

    // Solid thickness of unit u from a to b (km).
    double solid(int u, double a, double b) const { return solid_of(h_, u, a, b, o_.max_piece_km); }

    SamplePoint sample_point(double z) const {
        SamplePoint sp;
        int u = 1;
        while (u < n_ && z > h_.depth_km[u][0]) ++u;
        sp.unit = u;
        const double a0 = h_.depth_km[u - 1][0];
        const double b0 = h_.depth_km[u][0];
        z = std::min(std::max(z, a0), b0);
        const double total = solid(u, a0, b0);
        const double f = total > 0.0 ? solid(u, a0, z) / total : 0.0;
        sp.level_depth.assign(u, 0.0);
        sp.level_depth[0] = z;
        for (int j = 1; j < u; ++j) {
            const double a = h_.depth_km[u - 1][j];
            const double b = h_.depth_km[u][j];
            sp.level_depth[j] = solve_solid(u, a, b, f * solid(u, a, b));
        }
        // Deposited at the rate of the unit's solid from its base up.
        sp.deposit_age = h_.age_Ma[u - 1] + f * (h_.age_Ma[u] - h_.age_Ma[u - 1]);
        return sp;
    }

    // Depth of horizon i at age t within interval iv.
    double horizon_depth(int i, const Interval& iv) const {
        const std::vector<double>& d = h_.depth_km[i];
        if (iv.j == 0) return d[0];
        return d[iv.j] + iv.w * (d[iv.j - 1] - d[iv.j]);
    }

    double sample_depth(const SamplePoint& sp, const Interval& iv, double t) const {
        if (iv.j < sp.unit) {
            if (iv.j == 0) return sp.level_depth[0];
            return sp.level_depth[iv.j] + iv.w * (sp.level_depth[iv.j - 1] - sp.level_depth[iv.j]);
        }
        const double top_age = h_.age_Ma[sp.unit - 1];
        if (!(sp.deposit_age > top_age)) return 0.0;
        return sp.level_depth[sp.unit - 1] * std::max(0.0, sp.deposit_age - t) /
               (sp.deposit_age - top_age);
    }

    double surface_temperature(double t) const { return value_at(p_.surface_temperature_C, t); }

    // Temperatures of the column at age t: horizons top..n at depths hz
    // (hz[i], deg C into th[i]) and the samples at depths sz in units su
    // (ordered by unit and depth; into ts). The column runs from the
    // surface (top of unit max(top, 1)) to horizon n.
    void geotherm(double t, int top, const std::vector<double>& hz, std::vector<double>& th,
                  const std::vector<int>& su, const std::vector<double>& sz,
                  std::vector<double>& ts) const {
        const double t0 = surface_temperature(t);
        const double qb = value_at(p_.heat_flow_mW_m2, t);
        // R: thermal resistance from the surface (km K m/W), H: heat produced
        // above (mW/m2), G: integral of H/k; T = T0 + q_surface R - G.
        double R = 0.0, G = 0.0, H = 0.0;
        const int first = std::max(top, 1);
        std::size_t s = 0;
        while (s < su.size() && su[s] < first) ++s;
        rg_h_.assign(n_ + 1, {0.0, 0.0});
        rg_s_.assign(su.size(), {0.0, 0.0});
        for (int u = first; u <= n_; ++u) {
            double a = u == first ? 0.0 : hz[u - 1];
            const double b = hz[u];
            for (; s < su.size() && su[s] == u; ++s) {
                const double z = std::min(std::max(sz[s], a), b);
                integrate(u, a, z, R, G, H);
                rg_s_[s] = {R, G};
                a = z;
            }
            integrate(u, a, b, R, G, H);
            rg_h_[u] = {R, G};
        }
        const double qs = qb + H;
        for (int i = top; i <= n_; ++i) th[i] = t0 + qs * rg_h_[i].first - rg_h_[i].second;
        for (std::size_t k = 0; k < su.size(); ++k)
            ts[k] = su[k] >= first ? t0 + qs * rg_s_[k].first - rg_s_[k].second : t0;
    }

private:
    // Adds unit u from a to b to R, G, H.
    void integrate(int u, double a, double b, double& R, double& G, double& H) const {
        if (!(b > a)) return;
        const InnerTable& inner = inner_table();
        const double ln_km = ln_km_[u];
        const double dln = ln_kw_ - ln_km;
        const double A = heat_[u];
        for_pieces(a, b, o_.max_piece_km, [&](double za, double zb) {
            const double half = 0.5 * (zb - za);
            // The calls first, then the arithmetic, which then keeps its
            // values in registers rather than saving them around each call.
            double phi[NG], inv_k[NG], prod[NG];
            for (int k = 0; k < NG; ++k) phi[k] = porosity(u, za + half * (GL5_X[k] + 1.0));
            // Geometric mean k = km**(1-phi) kw**phi.
            for (int k = 0; k < NG; ++k) inv_k[k] = std::exp(-(ln_km + phi[k] * dln));
            double dR = 0.0, dH = 0.0;
            for (int k = 0; k < NG; ++k) {
                prod[k] = A * (1.0 - phi[k]);
                dR += GL5_W[k] * inv_k[k];
                dH += GL5_W[k] * prod[k];
            }
            dR *= half;
            double dG = H * dR;
            if (A > 0.0) {
                double in = 0.0;
                for (int k = 0; k < NG; ++k) {
                    double below = 0.0;
                    for (int q = 0; q < NG; ++q) below += inner.v[k][q] * prod[q];
                    in += GL5_W[k] * inv_k[k] * half * below;
                }
                dG += half * in;
            }
            R += dR;
            G += dG;
            H += half * dH;
        });
    }

    double solve_solid(int u, double a, double b, double target) const {
        return solve_solid_of(h_, u, a, b, target, o_.max_piece_km);
    }

    const BurialPaths& h_;
    const ThermalParameters& p_;
    const ModelOptions& o_;
    int n_ = 0;
    double ln_kw_ = 0.0;
    std::vector<double> ln_km_, heat_;
    mutable std::vector<std::pair<double, double>> rg_h_, rg_s_;   // scratch of geotherm
};

}  // namespace

std::vector<double> detail::step_ages(const BurialPaths& h, double dt) {
    const int n = static_cast<int>(h.age_Ma.size()) - 1;
    std::vector<double> ages{h.age_Ma[n]};
    for (int j = n; j >= 1; --j) {
        const double span = h.age_Ma[j] - h.age_Ma[j - 1];
        const int m = std::max(1, static_cast<int>(std::ceil(span / dt - 1.0e-9)));
        for (int s = 1; s < m; ++s) ages.push_back(h.age_Ma[j] - span * s / m);
        ages.push_back(h.age_Ma[j - 1]);
    }
    return ages;
}

namespace {

// Fraction tau of a step from (state, temperature ta) to temperature tb
// over dt at which %Ro of model m reaches target (Illinois regula falsi).
// e is scratch for the trial states (its extents' room reused).
double crossing(MaturityModel m, const ReactionState& start, double ta, double tb, double dt, double target,
                ReactionState& e) {
    auto g = [&](double tau) {
        e = start;
        e.step(ta, ta + (tb - ta) * tau, dt * tau);
        return reflectance_percent(m, e.fraction_reacted()) - target;
    };
    double lo = 0.0, hi = 1.0;
    double glo = g(lo), ghi = g(hi);
    if (!(ghi >= 0.0)) return 1.0;
    int side = 0;
    for (int it = 0; it < 200; ++it) {
        const double tau = (lo * ghi - hi * glo) / (ghi - glo);
        const double gt = g(tau);
        if (std::fabs(gt) < 1.0e-9 || hi - lo < 1.0e-14) return tau;
        if (gt < 0.0) {
            lo = tau;
            glo = gt;
            if (side == -1) ghi *= 0.5;
            side = -1;
        } else {
            hi = tau;
            ghi = gt;
            if (side == 1) glo *= 0.5;
            side = 1;
        }
    }
    return 0.5 * (lo + hi);
}

double rms(const std::vector<SampleFit>& f) {
    if (f.empty()) return std::numeric_limits<double>::quiet_NaN();
    double s = 0.0;
    for (const SampleFit& x : f) s += x.residual * x.residual;
    return std::sqrt(s / static_cast<double>(f.size()));
}

struct SampleRef {
    double depth_km;
    bool is_temperature;
    std::size_t index;     // in the file's temperatures or reflectances
};

}  // namespace

void detail::fail_with(const char* tag, const std::string& message, std::vector<std::string> details) {
    std::vector<std::string> recs{"0" + message + tag};
    for (std::string& d : details) recs.push_back(std::move(d));
    throw Error(std::move(recs));
}

std::string detail::message_number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", x);
    return buf;
}

double value_at(const AgeSeries& s, double age_Ma) {
    if (s.empty()) throw std::invalid_argument("value_at: empty series");
    if (!(age_Ma > s.front().age_Ma)) return s.front().value;
    if (!(age_Ma < s.back().age_Ma)) return s.back().value;
    std::size_t k = 1;
    while (s[k].age_Ma < age_Ma) ++k;
    const AgePoint& a = s[k - 1];
    const AgePoint& b = s[k];
    return a.value + (b.value - a.value) * (age_Ma - a.age_Ma) / (b.age_Ma - a.age_Ma);
}

ThermalResult run_thermal(const BurialPaths& h, const ThermalData& d, const ModelOptions& o) {
    // Before the step ages are made from it.
    check_range(d.parameters.time_step_Ma, "Time step", TIME_STEP_MIN_Ma, TIME_STEP_MAX_Ma, "Ma", "");
    const Model model(h, d.parameters, o);
    return detail::run_with_field(h, d, o, detail::step_ages(h, d.parameters.time_step_Ma),
                                  [&model](double t, int top, const std::vector<double>& hz,
                                           std::vector<double>& th, const std::vector<int>& su,
                                           const std::vector<double>& sz, std::vector<double>& ts) {
                                      model.geotherm(t, top, hz, th, su, sz, ts);
                                  });
}

ThermalResult detail::run_with_field(const BurialPaths& h, const ThermalData& d,
                                     const ModelOptions& o, std::vector<double> step_age_Ma,
                                     const Field& field) {
    const ThermalParameters& p = d.parameters;
    const MaturityModel mm = d.maturity_model;
    const ReactionSet& vitrinite = reflectance_reactions(mm);
    check_range(p.time_step_Ma, "Time step", TIME_STEP_MIN_Ma, TIME_STEP_MAX_Ma, "Ma", "");
    Model model(h, p, o);
    const int n = model.units();
    for (const SourceRock& sr : d.source_rocks) {
        const std::string where = "    " + (d.file_name.empty() ? std::string("source rock") : d.file_name) +
                                  (sr.record > 0 ? ", record " + std::to_string(sr.record) : std::string()) + ": ";
        if (sr.horizon < 0 || sr.horizon > n)
            fail("Source rock horizon not in the well",
                 {where + "horizon " + std::to_string(sr.horizon) + ", the well's horizons 0 to " +
                  std::to_string(n)});
        if (!sr.kinetics)
            fail("Source rock without kinetics", {where + "kinetics " + sr.kinetics_name});
    }
    {
        // The steps and history rows step_ages and the loop below make,
        // counted in double before either is held: the first age gives one
        // row; each of the m steps of level interval j, but its last, one per
        // horizon j..n, and its last (at age_Ma[j-1]) one more.
        double steps = 1.0, rows = 1.0;
        for (int j = n; j >= 1; --j) {
            const double m = std::max(1.0, std::ceil((h.age_Ma[j] - h.age_Ma[j - 1]) / p.time_step_Ma - 1.0e-9));
            steps += m;
            rows += (m - 1.0) * (n - j + 1) + (n - j + 2);
        }
        if (steps > static_cast<double>(THERMAL_STEPS_MAX))
            fail("More than THERMAL_STEPS_MAX = " + std::to_string(THERMAL_STEPS_MAX) + " time steps",
                 {"    Time step " + num(p.time_step_Ma) + " Ma over " + num(h.age_Ma[n] - h.age_Ma[0]) +
                  " Ma: " + num(steps) + " steps"});
        if (rows > static_cast<double>(THERMAL_HISTORY_ROWS_MAX))
            fail("More than THERMAL_HISTORY_ROWS_MAX = " + std::to_string(THERMAL_HISTORY_ROWS_MAX) +
                     " horizon states in the history",
                 {"    Time step " + num(p.time_step_Ma) + " Ma, " + std::to_string(n + 1) + " horizons: " +
                  num(rows) + " states"});
    }
    const double base_today = h.depth_km[n][0];

    // Sample depths, by unit and depth.
    std::vector<SampleRef> refs;
    for (std::size_t k = 0; k < d.temperatures.size(); ++k)
        refs.push_back({d.temperatures[k].depth_km, true, k});
    for (std::size_t k = 0; k < d.reflectances.size(); ++k)
        refs.push_back({d.reflectances[k].depth_km, false, k});
    for (const SampleRef& r : refs) {
        if (!(r.depth_km >= 0.0 && r.depth_km <= base_today)) {
            const int rec = r.is_temperature ? d.temperatures[r.index].record
                                             : d.reflectances[r.index].record;
            fail("Sample depth outside the section",
                 {"    " + (d.file_name.empty() ? std::string("sample") : d.file_name) +
                      (rec > 0 ? ", record " + std::to_string(rec) : std::string()) + ": " +
                      num(r.depth_km) + " km below the surface, base of the section at " +
                      num(base_today) + " km"});
        }
    }
    std::stable_sort(refs.begin(), refs.end(),
                     [](const SampleRef& a, const SampleRef& b) { return a.depth_km < b.depth_km; });
    std::vector<SamplePoint> points;
    std::vector<int> su;
    for (const SampleRef& r : refs) {
        points.push_back(model.sample_point(r.depth_km));
        su.push_back(points.back().unit);
    }
    const std::size_t ns = points.size();

    ThermalResult res;
    res.step_age_Ma = std::move(step_age_Ma);
    const std::vector<double>& ages = res.step_age_Ma;

    std::vector<double> hz(n + 1, 0.0), th(n + 1, 0.0), th_prev(n + 1, 0.0);
    std::vector<double> sz(ns, 0.0), ts(ns, 0.0), ts_prev(ns, 0.0);
    // Only their reflectances are wanted: finished reactions are skipped.
    const ReactionState fresh(vitrinite, ReactionState::Finished::skipped);
    std::vector<ReactionState> hro(n + 1, fresh), sro(ns, fresh);
    // The states of a pair of horizons at the start of their step.
    std::array<ReactionState, 2> before{fresh, fresh};
    ReactionState trial = fresh;    // scratch of the window crossings
    std::vector<double> ro(n + 1, reflectance_percent(mm, 0.0));
    std::vector<char> sstarted(ns, 0);
    // First threshold not yet reached, per horizon.
    std::vector<int> next_window(n + 1, 0);
    std::vector<std::array<double, 3>> window_age(n + 1);
    for (auto& w : window_age) w.fill(std::numeric_limits<double>::quiet_NaN());
    res.history.reserve(ages.size() * (n + 1) / 2 + n + 1);

    int j = n;
    for (std::size_t step = 0; step < ages.size(); ++step) {
        const double t = ages[step];
        const Interval iv = interval_of(h, j, t);
        j = std::max(iv.j, 0);
        const int top = iv.j;
        for (int i = top; i <= n; ++i) hz[i] = model.horizon_depth(i, iv);
        for (std::size_t k = 0; k < ns; ++k)
            sz[k] = points[k].deposit_age >= t ? model.sample_depth(points[k], iv, t) : 0.0;
        field(t, top, hz, th, su, sz, ts);
        for (int i = top; i <= n; ++i)
            if (!(th[i] > -KELVIN_AT_0C))
                fail("Temperature at or below absolute zero",
                     {"    Horizon " + std::to_string(i) + " at " + num(t) + " Ma: " + num(th[i]) +
                      " deg C"});

        if (step > 0) {
            const double tp = ages[step - 1];
            const double dt = tp - t;
            // Horizons deposited before the step (ages increase downward,
            // so from first on) react, two at a time so that their
            // integrations interleave.
            int first = top;
            while (first <= n && !(h.age_Ma[first] >= tp)) ++first;   // deposited at t: starts now
            for (int i = first; i <= n; i += 2) {
                const int last = std::min(i + 1, n);
                for (int k = i; k <= last; ++k) before[k - i] = hro[k];
                if (last > i)
                    ReactionState::step_pair(hro[i], th_prev[i], th[i], dt, hro[last], th_prev[last], th[last], dt);
                else
                    hro[i].step(th_prev[i], th[i], dt);
                for (int k = i; k <= last; ++k) {
                    ro[k] = reflectance_percent(mm, hro[k].fraction_reacted());
                    while (next_window[k] < 3 && ro[k] >= MATURITY_THRESHOLDS[next_window[k]]) {
                        const double tau = crossing(mm, before[k - i], th_prev[k], th[k], dt,
                                                    MATURITY_THRESHOLDS[next_window[k]], trial);
                        window_age[k][next_window[k]] = tp - tau * dt;
                        ++next_window[k];
                    }
                }
            }
            for (std::size_t k = 0; k < ns; ++k) {
                const double td = points[k].deposit_age;
                if (!(td >= t)) continue;
                if (td >= tp)
                    sro[k].step(ts_prev[k], ts[k], dt);
                else if (td > t)   // deposited within the step, at the surface
                    sro[k].step(model.surface_temperature(td), ts[k], td - t);
            }
        }
        for (int i = n; i >= top; --i)
            res.history.push_back({i, t, hz[i], th[i], ro[i]});
        std::swap(th, th_prev);
        std::swap(ts, ts_prev);
    }
    // th_prev and ts_prev now hold the present.
    for (int i = 0; i <= n; ++i)
    {
        ProfileRow row;
        row.depth_km = h.depth_km[i][0];
        row.horizon = i;
        row.temperature_C = th_prev[i];
        row.ro_percent = ro[i];
        res.present.push_back(std::move(row));
    }
    for (std::size_t k = 0; k < ns; ++k) {
        const SampleRef& r = refs[k];
        ProfileRow row;
        row.depth_km = r.depth_km;
        row.horizon = -1;
        row.temperature_C = ts_prev[k];
        row.ro_percent = reflectance_percent(mm, sro[k].fraction_reacted());
        if (r.is_temperature) {
            const TemperatureSample& m = d.temperatures[r.index];
            row.measured_temperature_C = m.temperature_C;
            row.temperature_kind = m.kind;
            res.temperature_fit.push_back({m.depth_km, m.temperature_C, row.temperature_C,
                                           row.temperature_C - m.temperature_C, m.kind});
        } else {
            const ReflectanceSample& m = d.reflectances[r.index];
            row.measured_ro_percent = m.ro_percent;
            res.reflectance_fit.push_back({m.depth_km, m.ro_percent, row.ro_percent,
                                           row.ro_percent - m.ro_percent, "RO"});
        }
        res.present.push_back(std::move(row));
    }
    std::stable_sort(res.present.begin(), res.present.end(),
                     [](const ProfileRow& a, const ProfileRow& b) {
                         if (a.depth_km != b.depth_km) return a.depth_km < b.depth_km;
                         return a.horizon >= 0 && b.horizon < 0;
                     });
    for (int i = 0; i <= n; ++i)
        for (int w = 0; w < 3; ++w) res.windows.push_back({i, MATURITY_THRESHOLDS[w], window_age[i][w]});
    res.misfit.temperature_samples = static_cast<int>(res.temperature_fit.size());
    res.misfit.rms_temperature_C = rms(res.temperature_fit);
    res.misfit.reflectance_samples = static_cast<int>(res.reflectance_fit.size());
    res.misfit.rms_ro_percent = rms(res.reflectance_fit);
    res.maturity_model = mm;
    for (const SourceRock& sr : d.source_rocks) {
        const TemperaturePath path = horizon_path(res, sr.horizon);
        const Generation g = generation_along(*sr.kinetics, path);
        SourceRockGeneration out;
        out.horizon = sr.horizon;
        out.kinetics = sr.kinetics_name;
        out.age_Ma.reserve(path.size());
        out.temperature_C.reserve(path.size());
        for (const PathPoint& q : path) {
            out.age_Ma.push_back(q.age_Ma);
            out.temperature_C.push_back(q.temperature_C);
        }
        out.transformation_ratio = g.transformation_ratio;
        out.window_age_Ma = g.window_age_Ma;
        res.generation.push_back(std::move(out));
    }
    return res;
}

double present_temperature(const BurialPaths& h, const ThermalParameters& p, double z_km,
                           const ModelOptions& o) {
    Model model(h, p, o);
    const int n = model.units();
    if (!(z_km >= 0.0 && z_km <= h.depth_km[n][0]))
        fail("Depth outside the section", {"    " + num(z_km) + " km"});
    std::vector<double> hz(n + 1), th(n + 1);
    for (int i = 0; i <= n; ++i) hz[i] = h.depth_km[i][0];
    int u = 1;
    while (u < n && z_km > hz[u]) ++u;
    std::vector<int> su{u};
    std::vector<double> sz{z_km}, ts(1);
    model.geotherm(h.age_Ma[0], 0, hz, th, su, sz, ts);
    return ts[0];
}

double detail::depth_at_solid_fraction(const BurialPaths& h, int u, double a, double b, double f,
                                       const ModelOptions& o) {
    if (!(f > 0.0)) return a;
    if (!(f < 1.0)) return b;
    return solve_solid_of(h, u, a, b, f * solid_of(h, u, a, b, o.max_piece_km), o.max_piece_km);
}

void detail::check_model_input(const BurialPaths& h, const ThermalParameters& p,
                               const ModelOptions& o) {
    const Model model(h, p, o);
}

double porosity_of(const BurialPaths& h, int unit, double z_km) { return checked_porosity(h, unit, z_km); }

}  // namespace wellsuite::thermal
