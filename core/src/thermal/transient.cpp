// Transient heat flow through the sediments and the lithosphere: linear
// finite elements on a grid that moves with the sediment, BDF2 (backward
// Euler where a node has no two past values) in time, a tridiagonal solve
// per step.
//
// The grid is Lagrangian: every node is a material point (a horizon, or a
// point inside a unit at a fixed fraction of the unit's solid), so the
// material derivative of T is the nodal rate and no advection term belongs in
// the equations. Each step solves
//   (M a0 + K) T_new = -M b + F (+ basal heat flow), dT/dt = a0 T_new + b
// with M, K, F assembled on the nodes' positions at the end of the step. A
// node deposited during the step enters at the surface temperature of its
// deposition age. The surface heat flow is the residual of the surface row,
// F_0 - (M dT/dt)_0 - (K T)_0: it counts the heat stored in the top element,
// which makes it second order in the spacing (the top element's gradient
// alone is first order).
#include "wellsuite/transient.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "field.hpp"
#include "wellsuite/error.hpp"

namespace wellsuite::thermal {

namespace {

constexpr const char* TAG = " -- transient thermal model";

constexpr double M_PER_KM = 1000.0;
constexpr double W_PER_MW = 1.0e-3;
constexpr double W_PER_UW = 1.0e-6;
constexpr double J_PER_MJ = 1.0e6;
// Largest grid and number of solver steps of a run.
constexpr int MAX_NODES = 1000000;
constexpr double MAX_STEPS = 1.0e7;
// Pieces halving towards the top of an element near the surface: 1/256 of
// the element for the first.
constexpr int SURFACE_GRADING = 8;
// Nodes this close (km) are one point (the horizons of a unit of no
// thickness).
constexpr double SAME_POINT_KM = 1.0e-12;
// A node this close to the surface (km) is at the surface.
constexpr double AT_SURFACE_KM = 1.0e-9;

// 2-point Gauss-Legendre rule on [0, 1] (Abramowitz and Stegun 1964,
// table 25.4): exact to degree 3, so for the quadratic products of the
// element's shape functions.
constexpr int NQ = 2;
constexpr double GQ_X[NQ] = {0.2113248654051871, 0.7886751345948129};
constexpr double GQ_W[NQ] = {0.5, 0.5};

[[noreturn]] void fail(const std::string& message, std::vector<std::string> details = {}) {
    detail::fail_with(TAG, message, std::move(details));
}

std::string num(double x) { return detail::message_number(x); }

// One element's contributions: conductance (W/m2/K), consistent mass
// (J/m2/K) and heat production at its two nodes (W/m2).
struct Element {
    double conductance = 0.0;
    double m11 = 0.0, m12 = 0.0, m22 = 0.0;
    double f1 = 0.0, f2 = 0.0;
};

// Adds the segment [s0, s1] (fractions of an element of length L m) of
// uniform conductivity k, heat capacity C (J/m3/K) and production A (W/m3)
// to e; the resistance is accumulated in res.
void add_segment(Element& e, double& res, double L, double s0, double s1, double k, double C,
                 double A) {
    if (!(s1 > s0)) return;
    const double len = (s1 - s0) * L;
    res += len / k;
    for (int q = 0; q < NQ; ++q) {
        const double s = s0 + (s1 - s0) * GQ_X[q];
        const double w = GQ_W[q] * len;
        const double n1 = 1.0 - s, n2 = s;
        e.m11 += w * C * n1 * n1;
        e.m12 += w * C * n1 * n2;
        e.m22 += w * C * n2 * n2;
        e.f1 += w * A * n1;
        e.f2 += w * A * n2;
    }
}

// A material node of the sediments.
struct SedimentNode {
    int unit;                    // the unit above it (the unit it lies in)
    int horizon;                 // horizon number, -1 inside a unit
    double deposit_age;          // Ma
    std::vector<double> level_depth;   // km at levels 0..; see depth()
};

class Solver {
public:
    Solver(const BurialHistory& h, const ThermalData& d, const TransientOptions& o)
        : h_(h), p_(d.parameters), o_(o) {
        detail::check_model_input(h, p_, o.quadrature);
        n_ = static_cast<int>(h.age_Ma.size()) - 1;
        check_options();
        lith_mode_ = o.base == BaseBoundary::lithosphere;
        ln_kw_ = std::log(p_.water_conductivity_W_mK);
        Cw_ = o.water_heat_capacity_MJ_m3K * J_PER_MJ;
        Cm_.assign(n_ + 1, 0.0);
        ln_km_.assign(n_ + 1, 0.0);
        for (int u = 1; u <= n_; ++u) {
            const int t = h.lith[u];
            ln_km_[u] = std::log(p_.lith[t].conductivity_W_mK);
            const double c = o.lith_heat_capacity_MJ_m3K[t];
            Cm_[u] = (c == c ? c : o.matrix_heat_capacity_MJ_m3K) * J_PER_MJ;
        }
        check_node_count();
        build_sediment_nodes();
        if (lith_mode_) build_lithosphere();
        T_sed_.assign(nodes_.size(), 0.0);
        T1_sed_.assign(nodes_.size(), 0.0);
        solved_sed_.assign(nodes_.size(), 0);
        first_ = nodes_.size();
        active_.assign(nodes_.size(), 0);
    }

    // Age at which the run starts: the oldest level, or the rift start when
    // that is older (the lithosphere then evolves before the first sediment).
    double start_age() const {
        const double a = h_.age_Ma[n_];
        if (lith_mode_ && stretched() && o_.stretching.start_Ma > a) return o_.stretching.start_Ma;
        return a;
    }

    // Extra step boundaries between the ages a > b (exclusive).
    void add_boundaries(std::vector<double>& ages, double a, double b) const {
        auto add = [&](double t) {
            if (t < a && t > b) ages.push_back(t);
        };
        if (lith_mode_ && stretched()) {
            add(o_.stretching.start_Ma);
            add(o_.stretching.end_Ma);
        }
        for (const AgePoint& q : p_.surface_temperature_C) add(q.age_Ma);
        if (!lith_mode_)
            for (const AgePoint& q : p_.heat_flow_mW_m2) add(q.age_Ma);
    }

    double max_step() const { return std::min(p_.time_step_Ma, o_.max_time_step_Ma); }

    // The state at the start age: the steady state of the column (the
    // lithosphere; sediments have none yet).
    void start(double t) {
        t_ = t;
        assemble(t, t);
        solve(t, 0.0);
    }

    // Advances the state to age t (t < the current age) in one step.
    void advance_to(double t) {
        const double tp = t_;
        if (!(t < tp)) return;
        const double dt_s = (tp - t) * SECONDS_PER_MA;
        if (lith_mode_ && dt_s > 0.0) stretch(tp, t);
        assemble(t, tp);
        solve(t, dt_s);
        t_ = t;
    }

    // Temperature at depth z (km) below the surface now (linear in elements).
    double temperature_at(double z) const {
        if (col_z_.empty()) return surface_T_;
        if (!(z > col_z_.front())) return *col_T_.front();
        const std::size_t k = static_cast<std::size_t>(
            std::upper_bound(col_z_.begin(), col_z_.end(), z) - col_z_.begin());
        if (k >= col_z_.size()) return *col_T_.back();
        const double za = col_z_[k - 1], zb = col_z_[k];
        const double w = zb > za ? (z - za) / (zb - za) : 1.0;
        return *col_T_[k - 1] + w * (*col_T_[k] - *col_T_[k - 1]);
    }

    double horizon_temperature(int i) const {
        const std::size_t g = horizon_node_[i];
        return active_[g] ? T_sed_[g] : surface_T_;
    }

    const HeatFlowState& heat_flow() const { return heat_flow_; }

    std::vector<ColumnPoint> column() const {
        std::vector<ColumnPoint> c;
        for (std::size_t k = 0; k < col_z_.size(); ++k) c.push_back({col_z_[k], *col_T_[k]});
        return c;
    }

private:
    bool stretched() const { return o_.stretching.beta != 1.0 || o_.stretching.delta != 1.0; }

    void check_options() const {
        const TransientOptions& o = o_;
        auto positive = [](double x) { return x > 0.0 && std::isfinite(x); };
        if (!positive(o.max_spacing_km)) fail("Node spacing not positive");
        if (o.refinement < 1) fail("Refinement below 1");
        if (!positive(o.max_time_step_Ma)) fail("Time step not positive");
        if (!(p_.time_step_Ma > 0.0)) fail("Time step not positive");
        if (!positive(o.water_heat_capacity_MJ_m3K) || !positive(o.matrix_heat_capacity_MJ_m3K))
            fail("Heat capacity not positive");
        for (int u = 1; u <= n_; ++u) {
            const double c = o.lith_heat_capacity_MJ_m3K[h_.lith[u]];
            if (c == c && !positive(c))
                fail("Heat capacity not positive",
                     {"    Lithological type " + std::to_string(h_.lith[u]) + ": " + num(c)});
        }
        if (o.base != BaseBoundary::lithosphere) return;
        const Lithosphere& L = o.lithosphere;
        if (!positive(o.lithosphere_spacing_km)) fail("Node spacing not positive");
        if (!positive(L.thickness_km) || !(L.crust_km >= 0.0 && L.crust_km <= L.thickness_km))
            fail("Lithosphere or crust thickness out of range",
                 {"    Lithosphere: " + num(L.thickness_km) + " km   crust: " + num(L.crust_km) + " km"});
        if (!positive(L.crust_conductivity_W_mK) || !positive(L.mantle_conductivity_W_mK) ||
            !positive(L.crust_heat_capacity_MJ_m3K) || !positive(L.mantle_heat_capacity_MJ_m3K) ||
            !(L.crust_heat_production_uW_m3 >= 0.0) || !std::isfinite(L.asthenosphere_C) ||
            !(L.asthenosphere_C > -KELVIN_AT_0C))
            fail("Lithosphere properties out of range");
        const Stretching& s = o.stretching;
        if (!(s.beta >= 1.0 && s.delta >= 1.0) || !std::isfinite(s.beta) || !std::isfinite(s.delta))
            fail("Stretching factors must be 1 or more",
                 {"    Beta: " + num(s.beta) + "   delta: " + num(s.delta)});
        if (!(s.start_Ma >= s.end_Ma) || !std::isfinite(s.start_Ma) || !std::isfinite(s.end_Ma))
            fail("Rift ends before it starts",
                 {"    Start: " + num(s.start_Ma) + " Ma   end: " + num(s.end_Ma) + " Ma"});
    }

    // Elements of a length of km at spacing (1 or more; past the node
    // limit, the limit plus one).
    static int elements(double km, double spacing) {
        const double e = std::ceil(km / spacing - 1.0e-9);
        return e > MAX_NODES ? MAX_NODES + 1 : std::max(1, static_cast<int>(e));
    }

    int unit_elements(int i) const {
        return elements(h_.depth_km[i][i - 1] - h_.depth_km[i - 1][i - 1], o_.max_spacing_km);
    }

    int lithosphere_elements() const {
        return elements(o_.lithosphere.thickness_km, o_.lithosphere_spacing_km);
    }

    // The grid's size checked before it is allocated.
    void check_node_count() const {
        double nodes = 1.0;
        for (int i = 1; i <= n_; ++i)
            nodes += static_cast<double>(o_.refinement) * unit_elements(i);
        if (lith_mode_) nodes += static_cast<double>(o_.refinement) * lithosphere_elements();
        if (nodes > MAX_NODES)
            fail("Grid too fine", {"    " + num(nodes) + " nodes, limit " + std::to_string(MAX_NODES)});
    }

    // Nodes from the top down: horizon 0, the inside of unit 1, horizon 1,
    // ..., horizon n. A unit gets the elements its thickness needs when it
    // is complete at the surface (its thickest), each node a fixed fraction
    // of the unit's solid, its depth at every level from that fraction.
    void build_sediment_nodes() {
        horizon_node_.assign(n_ + 1, 0);
        for (int i = 0; i <= n_; ++i) {
            if (i >= 1) {
                const int m = o_.refinement * unit_elements(i);
                for (int k = 1; k < m; ++k) {
                    const double f = static_cast<double>(k) / m;
                    SedimentNode nd{i, -1, h_.age_Ma[i - 1] + f * (h_.age_Ma[i] - h_.age_Ma[i - 1]), {}};
                    nd.level_depth.resize(i);
                    for (int j = 0; j < i; ++j)
                        nd.level_depth[j] = detail::depth_at_solid_fraction(
                            h_, i, h_.depth_km[i - 1][j], h_.depth_km[i][j], f, o_.quadrature);
                    nodes_.push_back(std::move(nd));
                }
            }
            horizon_node_[i] = nodes_.size();
            nodes_.push_back({std::max(i, 1), i, h_.age_Ma[i], h_.depth_km[i]});
            if (i == 0) nodes_.back().unit = 1;
        }
    }

    // Depth (km) of node nd at age t (deposited by then).
    double depth(const SedimentNode& nd, double t) {
        while (j_ > 0 && !(t > h_.age_Ma[j_ - 1])) --j_;
        while (j_ < n_ && t > h_.age_Ma[j_]) ++j_;
        const std::vector<double>& d = nd.level_depth;
        if (j_ == 0) return d[0];
        const double w = (h_.age_Ma[j_] - t) / (h_.age_Ma[j_] - h_.age_Ma[j_ - 1]);
        if (j_ < static_cast<int>(d.size())) return d[j_] + w * (d[j_ - 1] - d[j_]);
        // Inside its unit while the unit is deposited: from the surface at
        // its deposition to its depth when the unit is complete.
        const double top = h_.age_Ma[nd.unit - 1];
        if (!(nd.deposit_age > top)) return 0.0;
        return d[nd.unit - 1] * std::max(0.0, nd.deposit_age - t) / (nd.deposit_age - top);
    }

    void build_lithosphere() {
        const Lithosphere& L = o_.lithosphere;
        const int m = o_.refinement * lithosphere_elements();
        zeta_.resize(m + 1);
        for (int k = 0; k <= m; ++k) zeta_[k] = L.thickness_km * k / m;
        T_lith_.assign(m + 1, 0.0);   // [0] unused: the top is horizon n
        T1_lith_.assign(m + 1, 0.0);
        solved_lith_.assign(m + 1, 0);
        moho_km_ = L.crust_km;
        lith_elements();
    }

    // Element matrices of the lithosphere for the present Moho depth.
    void lith_elements() {
        const Lithosphere& L = o_.lithosphere;
        const double kc = L.crust_conductivity_W_mK, km = L.mantle_conductivity_W_mK;
        const double Cc = L.crust_heat_capacity_MJ_m3K * J_PER_MJ;
        const double Cmn = L.mantle_heat_capacity_MJ_m3K * J_PER_MJ;
        const double Ac = L.crust_heat_production_uW_m3 * W_PER_UW;
        lith_el_.assign(zeta_.size() - 1, {});
        for (std::size_t e = 0; e + 1 < zeta_.size(); ++e) {
            const double a = zeta_[e], b = zeta_[e + 1];
            const double L_m = (b - a) * M_PER_KM;
            const double s = std::min(1.0, std::max(0.0, (moho_km_ - a) / (b - a)));
            double res = 0.0;
            Element& el = lith_el_[e];
            add_segment(el, res, L_m, 0.0, s, kc, Cc, Ac);
            add_segment(el, res, L_m, s, 1.0, km, Cmn, 0.0);
            el.conductance = 1.0 / res;
        }
    }

    // The stretching within the step from age tp to t: incremental factors
    // at a constant strain rate (instantaneous: all of it in the step that
    // starts at the rift age), the temperatures carried with the thinned
    // material, asthenosphere at its temperature rising below it.
    void stretch(double tp, double t) {
        const Stretching& s = o_.stretching;
        if (!stretched()) return;
        double fraction = 0.0;
        if (s.start_Ma == s.end_Ma) {
            if (tp == s.start_Ma) fraction = 1.0;
        } else {
            const double overlap = std::min(tp, s.start_Ma) - std::max(t, s.end_Ma);
            if (overlap > 0.0) fraction = overlap / (s.start_Ma - s.end_Ma);
        }
        if (!(fraction > 0.0)) return;
        const double delta = std::pow(s.delta, fraction), beta = std::pow(s.beta, fraction);
        const double a = o_.lithosphere.thickness_km;
        const double zc = moho_km_, zc_new = zc / delta;
        const double base_new = zc_new + (a - zc) / beta;
        // Old profile: top (the sediment base) and the lithosphere nodes.
        std::vector<double> old(zeta_.size());
        old[0] = lith_top_T();
        for (std::size_t k = 1; k < zeta_.size(); ++k) old[k] = T_lith_[k];
        const double dz = zeta_[1] - zeta_[0];
        auto at = [&](double z) {
            const double u = std::min(z / dz, static_cast<double>(zeta_.size() - 1));
            const std::size_t k = std::min(static_cast<std::size_t>(u), zeta_.size() - 2);
            const double w = u - static_cast<double>(k);
            return old[k] + w * (old[k + 1] - old[k]);
        };
        for (std::size_t k = 1; k < zeta_.size(); ++k) {
            const double z = zeta_[k];
            if (z <= zc_new) T_lith_[k] = at(delta * z);
            else if (z <= base_new) T_lith_[k] = at(zc + beta * (z - zc_new));
            else T_lith_[k] = o_.lithosphere.asthenosphere_C;
        }
        moho_km_ = zc_new;
        lith_elements();
        // The temperatures before the remapping are not this material's past.
        restart_ = true;
    }

    double lith_top_T() const {
        const std::size_t g = horizon_node_[n_];
        return active_[g] ? T_sed_[g] : T_sed_base_pending_;
    }

    // Builds the column at age t: node depths, the pointers to their
    // temperatures, the elements. Nodes deposited since tp enter at the
    // surface temperature of their deposition age.
    void assemble(double t, double tp) {
        surface_T_ = value_at(p_.surface_temperature_C, t);
        col_z_.clear();
        col_T_.clear();
        col_T1_.clear();
        col_solved_.clear();
        col_unit_.clear();
        tied_.clear();
        j_ = n_;
        bool any = false;
        // Deposition ages fall from the base up: the nodes deposited by t
        // are those from first_ down.
        while (first_ > 0 && nodes_[first_ - 1].deposit_age >= t) --first_;
        for (std::size_t g = first_; g < nodes_.size(); ++g) {
            SedimentNode& nd = nodes_[g];
            if (!(nd.deposit_age >= t)) continue;
            if (!active_[g]) {
                active_[g] = 1;
                if (nd.horizon == n_ && lith_mode_) {
                    // The lithosphere's top, which it was before.
                    T_sed_[g] = T_sed_base_pending_;
                    T1_sed_[g] = T1_pending_;
                    solved_sed_[g] = solved_pending_;
                } else {
                    T_sed_[g] = value_at(p_.surface_temperature_C, std::min(nd.deposit_age, tp));
                    solved_sed_[g] = 0;
                }
            }
            double z = depth(nd, t);
            if (!any) {
                // The surface: this node when it is there, else a point of
                // the surface temperature above it.
                if (z > AT_SURFACE_KM) {
                    col_z_.push_back(0.0);
                    col_T_.push_back(&surface_T_);
                    col_T1_.push_back(&surface_T1_);
                    col_solved_.push_back(&surface_solved_);
                    col_unit_.push_back(nd.unit);
                } else {
                    z = 0.0;
                }
                any = true;
            }
            if (!col_z_.empty() && !(z > col_z_.back() + SAME_POINT_KM)) {
                // Under a unit of no thickness: one point with the node above.
                tied_.push_back({g, col_z_.size() - 1});
                continue;
            }
            col_z_.push_back(z);
            col_T_.push_back(&T_sed_[g]);
            col_T1_.push_back(&T1_sed_[g]);
            col_solved_.push_back(&solved_sed_[g]);
            col_unit_.push_back(nd.unit);
        }
        sed_nodes_ = col_z_.size();
        if (lith_mode_) {
            double top = 0.0;
            if (sed_nodes_ == 0) {
                // No sediment yet: the lithosphere's top is the surface.
                col_z_.push_back(0.0);
                col_T_.push_back(&T_sed_base_pending_);
                col_T1_.push_back(&T1_pending_);
                col_solved_.push_back(&solved_pending_);
                col_unit_.push_back(0);
                sed_nodes_ = 1;
            } else {
                top = col_z_.back();
            }
            for (std::size_t k = 1; k < zeta_.size(); ++k) {
                col_z_.push_back(top + zeta_[k]);
                col_T_.push_back(&T_lith_[k]);
                col_T1_.push_back(&T1_lith_[k]);
                col_solved_.push_back(&solved_lith_[k]);
                col_unit_.push_back(0);
            }
        }
        // Elements of the sediments.
        const std::size_t m = col_z_.size();
        el_.assign(m > 0 ? m - 1 : 0, {});
        for (std::size_t e = 0; e + 1 < sed_nodes_; ++e) sediment_element(e);
        for (std::size_t e = sed_nodes_ > 0 ? sed_nodes_ - 1 : 0; e + 1 < m; ++e)
            el_[e] = lith_el_[e - (sed_nodes_ - 1)];
    }

    void sediment_element(std::size_t e) {
        const int u = col_unit_[e + 1];
        const ThermalParameters& p = p_;
        const int t = h_.lith[u];
        const double k20 = p.lith[t].conductivity_W_mK;
        const double A = p.lith[t].heat_production_uW_m3 * W_PER_UW;
        const double za = col_z_[e], zb = col_z_[e + 1];
        Element& el = el_[e];
        const double L = (zb - za) * M_PER_KM;
        if (!(L > 0.0)) {
            el.conductance = 0.0;   // not reached: such nodes are tied
            return;
        }
        double res = 0.0;
        const double Ta = *col_T_[e], Tb = *col_T_[e + 1];
        // Porosity functions such as the power law have an infinite slope
        // at the surface: an element nearer to the surface than its length
        // is integrated on pieces halving towards its top (without them the
        // spacing converges at first order only).
        const int pieces = za < zb - za ? SURFACE_GRADING + 1 : 1;
        for (int piece = 0; piece < pieces; ++piece) {
            const double s0 = pieces == 1 || piece == 0 ? 0.0 : std::ldexp(1.0, piece - SURFACE_GRADING - 1);
            const double s1 = pieces == 1 ? 1.0 : std::ldexp(1.0, piece - SURFACE_GRADING);
            for (int q = 0; q < NQ; ++q) {
                const double s = s0 + (s1 - s0) * GQ_X[q];
                const double phi = detail::porosity_at(h_, u, za + s * (zb - za));
                double ln_km = ln_km_[u];
                if (o_.temperature_dependent_conductivity) {
                    // Lagged: the temperatures at the start of the step.
                    const double km = sekiguchi_conductivity(k20, Ta + s * (Tb - Ta));
                    if (!(km > 0.0)) fail("Conductivity not positive at " + num(Ta + s * (Tb - Ta)) + " deg C");
                    ln_km = std::log(km);
                }
                const double k = std::exp((1.0 - phi) * ln_km + phi * ln_kw_);
                const double C = (1.0 - phi) * Cm_[u] + phi * Cw_;
                const double w = GQ_W[q] * (s1 - s0) * L;
                res += w / k;
                const double n1 = 1.0 - s, n2 = s;
                el.m11 += w * C * n1 * n1;
                el.m12 += w * C * n1 * n2;
                el.m22 += w * C * n2 * n2;
                el.f1 += w * A * (1.0 - phi) * n1;
                el.f2 += w * A * (1.0 - phi) * n2;
            }
        }
        el.conductance = 1.0 / res;
    }

    static void dirichlet(std::vector<double>& a, std::vector<double>& b, std::vector<double>& c,
                          std::vector<double>& r, std::size_t i, double value) {
        // Keep the system tridiagonal and symmetric in effect: move the known
        // value to the neighbours' right-hand sides.
        if (i > 0) {
            r[i - 1] -= c[i - 1] * value;
            c[i - 1] = 0.0;
        }
        if (i + 1 < b.size()) {
            r[i + 1] -= a[i + 1] * value;
            a[i + 1] = 0.0;
        }
        a[i] = 0.0;
        c[i] = 0.0;
        b[i] = 1.0;
        r[i] = value;
    }

    // Tridiagonal solve (Thomas algorithm); b and r are overwritten. One
    // division per row: the chain of rows is latency-bound.
    static void thomas(const std::vector<double>& a, std::vector<double>& b, const std::vector<double>& c,
                       std::vector<double>& r, std::vector<double>& x) {
        const std::size_t m = b.size();
        double inv = 1.0 / b[0];
        b[0] = inv;
        for (std::size_t i = 1; i < m; ++i) {
            const double w = a[i] * inv;
            inv = 1.0 / (b[i] - w * c[i - 1]);
            b[i] = inv;
            r[i] -= w * r[i - 1];
        }
        x[m - 1] = r[m - 1] * b[m - 1];
        for (std::size_t i = m - 1; i-- > 0;) x[i] = (r[i] - c[i] * x[i + 1]) * b[i];
    }

    void solve(double t, double dt_s) {
        const std::size_t m = col_z_.size();
        heat_flow_.age_Ma = t;
        heat_flow_.sediment_km = sed_nodes_ > 0 ? col_z_[sed_nodes_ - 1] : 0.0;
        const double qb_given = lith_mode_ ? 0.0 : value_at(p_.heat_flow_mW_m2, t) * W_PER_MW;
        if (m <= 1) {
            // An empty column: the surface node alone.
            if (m == 1) *col_T_[0] = surface_T_;
            for (const auto& [g, i] : tied_) T_sed_[g] = *col_T_[i];
            h_prev_ = 0.0;
            t_before_ = t_;
            heat_flow_.surface_mW_m2 = heat_flow_.base_mW_m2 = qb_given / W_PER_MW;
            return;
        }
        // dT/dt of node i = da_[i] T_i + db_[i]: backward Euler, or the
        // variable-step BDF2 formula (Hairer and Wanner, Solving Ordinary
        // Differential Equations II, section III.5) where the node has two
        // solved values and the step ratio w keeps it zero-stable (w below
        // 1 + sqrt 2; 2 here).
        const double w = h_prev_ > 0.0 ? dt_s / h_prev_ : 0.0;
        const bool bdf2 = o_.bdf2 && dt_s > 0.0 && h_prev_ > 0.0 && !restart_ && w <= 2.0;
        const double be = dt_s > 0.0 ? 1.0 / dt_s : 0.0;
        const double a0 = (1.0 + 2.0 * w) / (dt_s * (1.0 + w)), a1 = -(1.0 + w) / dt_s,
                     a2 = w * w / (dt_s * (1.0 + w));
        a_.assign(m, 0.0);
        b_.assign(m, 0.0);
        c_.assign(m, 0.0);
        r_.assign(m, 0.0);
        x_.assign(m, 0.0);
        old_.resize(m);
        da_.resize(m);
        db_.resize(m);
        for (std::size_t i = 0; i < m; ++i) {
            old_[i] = *col_T_[i];
            double before = *col_T1_[i];
            bool two = *col_solved_[i] >= 2;
            if (i == 0) {
                // The surface: its temperature history.
                old_[0] = value_at(p_.surface_temperature_C, t_);
                before = value_at(p_.surface_temperature_C, t_before_);
                two = true;
            }
            if (bdf2 && two) {
                da_[i] = a0;
                db_[i] = a1 * old_[i] + a2 * before;
            } else {
                da_[i] = be;
                db_[i] = -be * old_[i];
            }
        }
        for (std::size_t e = 0; e + 1 < m; ++e) {
            const Element& el = el_[e];
            const double k = el.conductance;
            b_[e] += k + el.m11 * da_[e];
            b_[e + 1] += k + el.m22 * da_[e + 1];
            c_[e] += -k + el.m12 * da_[e + 1];
            a_[e + 1] += -k + el.m12 * da_[e];
            r_[e] += el.f1 - (el.m11 * db_[e] + el.m12 * db_[e + 1]);
            r_[e + 1] += el.f2 - (el.m12 * db_[e] + el.m22 * db_[e + 1]);
        }
        if (lith_mode_) dirichlet(a_, b_, c_, r_, m - 1, o_.lithosphere.asthenosphere_C);
        else r_[m - 1] += qb_given;
        dirichlet(a_, b_, c_, r_, 0, surface_T_);
        thomas(a_, b_, c_, r_, x_);
        x_[0] = surface_T_;
        for (std::size_t i = 0; i < m; ++i) {
            *col_T1_[i] = old_[i];
            *col_T_[i] = x_[i];
            ++*col_solved_[i];
        }
        for (const auto& [g, i] : tied_) {
            T_sed_[g] = *col_T_[i];
            T1_sed_[g] = *col_T1_[i];
            solved_sed_[g] = *col_solved_[i];
        }
        h_prev_ = dt_s;
        restart_ = false;
        t_before_ = t_;

        // Heat flow out of the top of an element range: the residual of its
        // top row, stored heat counted.
        auto top_flow = [&](std::size_t e) {
            const Element& el = el_[e];
            const double d0 = da_[e] * x_[e] + db_[e], d1 = da_[e + 1] * x_[e + 1] + db_[e + 1];
            return el.f1 - (el.m11 * d0 + el.m12 * d1) - el.conductance * (x_[e] - x_[e + 1]);
        };
        heat_flow_.surface_mW_m2 = top_flow(0) / W_PER_MW;
        if (lith_mode_)
            heat_flow_.base_mW_m2 = top_flow(sed_nodes_ - 1) / W_PER_MW;
        else
            heat_flow_.base_mW_m2 = qb_given / W_PER_MW;
    }

    const BurialHistory& h_;
    const ThermalParameters& p_;
    const TransientOptions& o_;
    int n_ = 0;
    bool lith_mode_ = false;
    double ln_kw_ = 0.0, Cw_ = 0.0;
    std::vector<double> Cm_;   // matrix heat capacity by unit (J/m3/K)
    std::vector<double> ln_km_;   // log of the matrix conductivity by unit
    std::vector<SedimentNode> nodes_;
    std::vector<std::size_t> horizon_node_;
    std::vector<double> T_sed_;
    std::vector<char> active_;
    std::vector<double> zeta_, T_lith_;
    std::vector<Element> lith_el_, el_;
    double moho_km_ = 0.0;
    double T_sed_base_pending_ = 0.0;   // the lithosphere's top before horizon n exists
    double t_ = 0.0;
    double surface_T_ = 0.0;
    int j_ = 0;
    std::size_t first_ = 0;   // first node deposited (set in the constructor)
    std::vector<double> col_z_;
    std::vector<double*> col_T_;
    std::vector<int> col_unit_;
    std::vector<std::pair<std::size_t, std::size_t>> tied_;   // node, column index it shares
    std::size_t sed_nodes_ = 0;
    std::vector<double> a_, b_, c_, r_, x_, old_, da_, db_;
    // The values at the step before (T1), and how many solves each node has
    // been in: BDF2 needs two.
    std::vector<double> T1_sed_, T1_lith_;
    std::vector<int> solved_sed_, solved_lith_;
    double T1_pending_ = 0.0, surface_T1_ = 0.0;
    int solved_pending_ = 0, surface_solved_ = 0;
    std::vector<double*> col_T1_;
    std::vector<int*> col_solved_;
    double h_prev_ = 0.0;      // length of the step before (s), 0 for none
    double t_before_ = 0.0;    // age of the state before the current one
    bool restart_ = false;     // the lithosphere was remapped: no past
    HeatFlowState heat_flow_{};
};

}  // namespace

double sekiguchi_conductivity(double k20_W_mK, double temperature_C) {
    const double T = temperature_C + KELVIN_AT_0C;
    return 358.0 * (1.0227 * k20_W_mK - 1.882) * (1.0 / T - 0.00068) + 1.84;
}

double uniform_stretching_heat_flow(double beta, double t_Ma, double a_km, double k_W_mK,
                                    double kappa_m2_s, double dT_C) {
    const double pi = 3.14159265358979323846;
    const double a = a_km * M_PER_KM;
    const double q0 = k_W_mK * dT_C / a / W_PER_MW;
    if (!(t_Ma > 0.0)) return beta * q0;
    const double tau = a * a / (pi * pi * kappa_m2_s);
    const double t = t_Ma * SECONDS_PER_MA;
    double sum = 0.0;
    for (int n = 1; n < 100000; ++n) {
        const double decay = std::exp(-static_cast<double>(n) * n * t / tau);
        const double term = beta / (n * pi) * std::sin(n * pi / beta) * decay;
        sum += term;
        if (beta / (n * pi) * decay < 1.0e-12 * (1.0 + 2.0 * std::fabs(sum))) break;
    }
    return q0 * (1.0 + 2.0 * sum);
}

TransientResult run_transient(const BurialHistory& h, const ThermalData& given, const TransientOptions& o) {
    // Over the lithosphere the basal heat flow is the model's own: the data
    // need no history of it.
    ThermalData own;
    const bool no_flow = o.base == BaseBoundary::lithosphere && given.parameters.heat_flow_mW_m2.empty();
    if (no_flow) {
        own = given;
        own.parameters.heat_flow_mW_m2 = {{0.0, 0.0}};
    }
    const ThermalData& d = no_flow ? own : given;
    Solver solver(h, d, o);
    const int n = static_cast<int>(h.age_Ma.size()) - 1;
    const double dt = solver.max_step();

    // Step boundaries of the history: the steady model's, split at the
    // extra boundaries. The solver takes equal steps inside each, none
    // longer than its own time step.
    std::vector<double> ages = detail::step_ages(h, d.parameters.time_step_Ma);
    solver.add_boundaries(ages, h.age_Ma[n], h.age_Ma[0]);
    std::sort(ages.begin(), ages.end(), [](double x, double y) { return x > y; });
    ages.erase(std::unique(ages.begin(), ages.end()), ages.end());
    auto steps_of = [&](double from, double to) {
        return static_cast<double>(o.refinement) * std::max(1.0, std::ceil((from - to) / dt - 1.0e-9));
    };
    const double t0 = solver.start_age();
    double steps = steps_of(t0, h.age_Ma[n]);
    for (std::size_t k = 1; k < ages.size(); ++k) steps += steps_of(ages[k - 1], ages[k]);
    if (steps > MAX_STEPS)
        fail("Too many time steps", {"    " + num(steps) + " steps, limit " + num(MAX_STEPS)});
    auto advance = [&](double from, double to) {
        const int m = static_cast<int>(steps_of(from, to));
        for (int s = 1; s < m; ++s) solver.advance_to(from + (to - from) * s / m);
        solver.advance_to(to);
    };

    // Before the oldest level: the lithosphere alone.
    solver.start(t0);
    if (t0 > h.age_Ma[n]) {
        std::vector<double> marks{t0, h.age_Ma[n]};
        solver.add_boundaries(marks, t0, h.age_Ma[n]);
        std::sort(marks.begin(), marks.end(), [](double x, double y) { return x > y; });
        for (std::size_t k = 0; k + 1 < marks.size(); ++k) advance(marks[k], marks[k + 1]);
    }

    TransientResult res;
    res.heat_flow.reserve(ages.size());
    double now = h.age_Ma[n];
    res.thermal = detail::run_with_field(
        h, d, o.quadrature, ages,
        [&](double t, int top, const std::vector<double>&, std::vector<double>& th,
            const std::vector<int>&, const std::vector<double>& sz, std::vector<double>& ts) {
            if (t < now) advance(now, t);
            now = t;
            for (int i = top; i <= n; ++i) th[i] = solver.horizon_temperature(i);
            for (std::size_t k = 0; k < sz.size(); ++k) ts[k] = solver.temperature_at(sz[k]);
            res.heat_flow.push_back(solver.heat_flow());
        });
    res.present_column = solver.column();
    return res;
}

Calibration calibrate_transient(const BurialHistory& h, const ThermalData& d,
                                const CalibrationSettings& s, const TransientOptions& o) {
    if (o.base == BaseBoundary::lithosphere)
        fail("Heat flow calibration needs the basal heat-flow boundary");
    return detail::calibrate_with(d, s, [&](const ThermalData& c) { return run_transient(h, c, o).thermal; });
}

}  // namespace wellsuite::thermal
