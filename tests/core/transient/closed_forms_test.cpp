// The transient model against closed forms and limits: relaxation to the
// steady geotherm, a step of surface temperature on a half-space,
// sedimentation at a constant rate, and instantaneous stretching of the
// lithosphere.
#include <gtest/gtest.h>

#include <cmath>

#include "core/thermal/fixture.hpp"
#include "wellsuite/thermal.hpp"
#include "wellsuite/transient.hpp"

namespace {

using namespace wellsuite::thermal;
using thermal_fixture::make_history;

constexpr double PI = 3.14159265358979323846;

// A uniform medium: no porosity, the lithosphere's conductivity and heat
// capacity for the sediments too, no heat production.
struct Uniform {
    double k = PARSONS_SCLATER_CONDUCTIVITY_W_mK;
    double C_MJ = PARSONS_SCLATER_CONDUCTIVITY_W_mK / MCKENZIE_DIFFUSIVITY_M2_S * 1.0e-6;
    double kappa() const { return k / (C_MJ * 1.0e6); }
};

ThermalData uniform_data(const Uniform& u, AgeSeries surface) {
    ThermalData d;
    d.parameters.surface_temperature_C = std::move(surface);
    d.parameters.heat_flow_mW_m2 = {{0.0, 0.0}};
    d.parameters.lith[1] = {u.k, 0.0};
    d.parameters.time_step_Ma = 1.0;
    return d;
}

TransientOptions uniform_lithosphere(const Uniform& u, double base_C) {
    TransientOptions o;
    o.base = BaseBoundary::lithosphere;
    o.lithosphere.crust_conductivity_W_mK = o.lithosphere.mantle_conductivity_W_mK = u.k;
    o.lithosphere.crust_heat_capacity_MJ_m3K = o.lithosphere.mantle_heat_capacity_MJ_m3K = u.C_MJ;
    o.lithosphere.asthenosphere_C = base_C;
    o.matrix_heat_capacity_MJ_m3K = u.C_MJ;
    return o;
}

TEST(Transient, ColumnRelaxesToTheSteadyGeotherm) {
    // Three units buried at 100 m/Ma, then 290 Ma under 1 m more: the
    // column relaxes (L^2/kappa is about 0.5 Ma for 4 km) to the steady
    // geotherm of the final column, compaction and heat production included.
    std::vector<thermal_fixture::Unit> units = {
        {0.001, 300.0, 1, 0.6, 0.5}, {1.0, 310.0, 1, 0.6, 0.5}, {2.5, 325.0, 2, 0.5, 0.4}, {4.0, 340.0, 1, 0.6, 0.5}};
    const BurialHistory h = make_history(units);
    ThermalData d;
    d.parameters.surface_temperature_C = {{0.0, 8.0}};
    d.parameters.heat_flow_mW_m2 = {{0.0, 60.0}};
    d.parameters.lith[1] = {2.0, 1.5};
    d.parameters.lith[2] = {3.2, 0.8};
    const TransientResult r = run_transient(h, d);
    for (int i = 0; i <= 4; ++i) {
        ASSERT_EQ(r.thermal.present[i].horizon, i);
        EXPECT_NEAR(r.thermal.present[i].temperature_C, present_temperature(h, d.parameters, h.depth_km[i][0]), 0.01)
            << "horizon " << i;
    }
    // Out of the surface: the basal heat flow and all the heat produced
    // (uW/m3 times km of solid is mW/m2).
    double produced = 0.0;
    for (int i = 1; i <= 4; ++i)
        produced += d.parameters.lith[units[i - 1].lith].heat_production_uW_m3 *
                    thermal_fixture::solid(units[i - 1], h.depth_km[i - 1][0], h.depth_km[i][0]);
    EXPECT_NEAR(r.heat_flow.back().surface_mW_m2, 60.0 + produced, 0.01);
    EXPECT_EQ(r.heat_flow.back().base_mW_m2, 60.0);
}

TEST(Transient, SurfaceStepOnAHalfSpaceFollowsErfc) {
    // A uniform lithosphere at 10 deg C under 1 m of the same rock; the
    // surface goes to 20 deg C 1 Ma before the present:
    // T = 20 - 10 erfc... = 20 + (10 - 20) erf(z / (2 sqrt(kappa t))).
    const Uniform u;
    const BurialHistory h = make_history({{0.001, 2.0, 1, 0.0, 0.0}});
    const ThermalData d = uniform_data(u, {{0.0, 20.0}, {1.0, 20.0}, {1.0 + 1e-9, 10.0}});
    // Heat flows into the surface: k dT / sqrt(pi kappa t), upward negative.
    const double L = 2.0 * std::sqrt(u.kappa() * SECONDS_PER_MA);
    const double q_exact = -u.k * 10.0 / (L / 2.0 * std::sqrt(PI)) * 1000.0;
    // Backward Euler throughout, then the default BDF2 steps.
    for (bool bdf2 : {false, true}) {
        SCOPED_TRACE(bdf2 ? "BDF2" : "backward Euler");
        double error[2];
        for (int f : {1, 2}) {
            TransientOptions o = uniform_lithosphere(u, 10.0);
            o.lithosphere_spacing_km = 0.1;
            o.max_time_step_Ma = 0.01;
            o.refinement = f;
            o.bdf2 = bdf2;
            const TransientResult r = run_transient(h, d, o);
            double worst = 0.0;
            for (const ColumnPoint& c : r.present_column) {
                if (c.depth_km > 20.0) break;
                worst = std::max(worst, std::fabs(c.temperature_C - (20.0 - 10.0 * std::erf(c.depth_km * 1000.0 / L))));
            }
            error[f - 1] = worst;
            EXPECT_NEAR(r.heat_flow.back().surface_mW_m2 / q_exact, 1.0, f == 1 ? 0.005 : 0.0025) << f;
        }
        if (bdf2) {
            // Measured 2.5E-4 on both grids: the first step after the
            // surface's jump is backward Euler's, whose error the
            // refinement of later steps does not remove.
            EXPECT_LT(error[0], 5.0e-4);
            EXPECT_LT(error[1], 5.0e-4);
        } else {
            EXPECT_LT(error[1], 0.01);
            // First order: backward Euler's error dominates.
            EXPECT_NEAR(error[0] / error[1], 2.0, 0.3);
        }
    }
}

// Temperature at depth z (m) below the surface t (s) after sedimentation at
// rate U (m/s) began on a half-space of uniform diffusivity kappa with
// surface temperature 0 and gradient G (K/m): in the frame of the surface
// T_t + U T_z = kappa T_zz, whose solution for a surface value rising as
// G U t is Duhamel's integral of the step solution of Ogata, A. and Banks,
// R.B. (1961, USGS Professional Paper 411-A); the problem is that of
// Carslaw, H.S. and Jaeger, J.C. (1959, Conduction of Heat in Solids, 2nd
// ed., Oxford) for a medium moving past a plane at constant speed:
// T = G (z - U t) + G U integral from 0 to t of phi(z, s) ds,
// phi = (erfc((z - U s) / (2 sqrt(kappa s))) +
//        exp(U z / kappa) erfc((z + U s) / (2 sqrt(kappa s)))) / 2.
double sedimentation_temperature(double z, double t, double U, double kappa, double G) {
    auto phi = [&](double s) {
        if (!(s > 0.0)) return z > 0.0 ? 0.0 : 1.0;
        const double r = 2.0 * std::sqrt(kappa * s);
        return 0.5 * (std::erfc((z - U * s) / r) + std::exp(U * z / kappa) * std::erfc((z + U * s) / r));
    };
    // Composite Simpson's rule on a grid graded towards s = 0 (s = t x^2).
    const int m = 4000;
    double sum = 0.0;
    for (int k = 0; k <= m; ++k) {
        const double x = static_cast<double>(k) / m;
        const double w = (k == 0 || k == m) ? 1.0 : (k % 2 ? 4.0 : 2.0);
        sum += w * phi(t * x * x) * 2.0 * t * x;
    }
    return G * (z - U * t) + G * U * sum / (3.0 * m);
}

TEST(Transient, ConstantRateSedimentationOnAHalfSpace) {
    // 5 km deposited at 500 m/Ma over 10 Ma on a lithosphere with 30 deg C/km
    // (base 3750 deg C at 125 km), sediments of the same rock.
    const Uniform u;
    std::vector<thermal_fixture::Unit> units;
    for (int i = 1; i <= 10; ++i) units.push_back({0.5 * i, 1.0 * i, 1, 0.0, 0.0});
    const BurialHistory h = make_history(units);
    const ThermalData d = uniform_data(u, {{0.0, 0.0}});
    const double U = 500.0 / SECONDS_PER_MA, t = 10.0 * SECONDS_PER_MA, G = 0.03;
    // The default grid, then one refined twice and four times.
    double error[3];
    for (int f : {0, 1, 2}) {
        TransientOptions o = uniform_lithosphere(u, 3750.0);
        if (f > 0) {
            o.lithosphere_spacing_km = 0.5;
            o.max_time_step_Ma = 0.05;
            o.refinement = f;
        }
        const TransientResult r = run_transient(h, d, o);
        double worst = 0.0;
        for (const ColumnPoint& c : r.present_column) {
            if (c.depth_km > 30.0) break;
            const double exact = sedimentation_temperature(c.depth_km * 1000.0, t, U, u.kappa(), G);
            worst = std::max(worst, std::fabs(c.temperature_C - exact));
        }
        error[f] = worst;
    }
    // The column today is about 10 % cooler than its initial gradient
    // would make it at 5 km: the blanketing the model must show.
    EXPECT_LT(sedimentation_temperature(5000.0, t, U, u.kappa(), G), 0.95 * G * 5000.0);
    // Measured 0.024, 0.0017 and 0.00041 deg C: second order (BDF2 in
    // time, linear elements in space).
    EXPECT_LT(error[0], 0.05);
    EXPECT_LT(error[1], 0.005);
    EXPECT_NEAR(error[1] / error[2], 4.0, 0.6);
}

TEST(Transient, SurfaceHeatFlowAfterInstantaneousStretching) {
    const Uniform u;
    const BurialHistory h = make_history({{0.001, 100.0, 1, 0.0, 0.0}});
    const ThermalData d = uniform_data(u, {{0.0, 0.0}});
    for (double beta : {1.5, 2.0, 4.0}) {
        TransientOptions o = uniform_lithosphere(u, MCKENZIE_ASTHENOSPHERE_C);
        o.stretching = {beta, beta, 60.0, 60.0};
        o.lithosphere_spacing_km = 2.0;
        const TransientResult r = run_transient(h, d, o);
        const double q0 = u.k * 1333.0 / 125.0;   // mW/m2: W/m/K K / km
        int checked = 0;
        for (const HeatFlowState& s : r.heat_flow) {
            SCOPED_TRACE(testing::Message() << "beta " << beta << " at " << s.age_Ma << " Ma");
            // Steady before the rift (and at its age, before it acts), but
            // for the 1 m of sediment entering cold: 2 U sqrt(t / (pi
            // kappa)) less after t at rate U, 1.3E-5 after 40 Ma.
            if (s.age_Ma >= 60.0) {
                EXPECT_NEAR(s.surface_mW_m2 / q0, 1.0, 2.0e-5);
            }
            const double tt = 60.0 - s.age_Ma;
            if (!(tt >= 1.0)) continue;
            const double exact = uniform_stretching_heat_flow(beta, tt, 125.0, u.k, u.kappa(), 1333.0);
            EXPECT_NEAR(s.surface_mW_m2 / exact, 1.0, 0.01);
            // 1 m of the same rock: the same heat flow at its base.
            EXPECT_NEAR(s.base_mW_m2, s.surface_mW_m2, 1.0e-3);
            ++checked;
        }
        EXPECT_EQ(checked, 60);
    }
}

TEST(Transient, UniformStretchingSeries) {
    // At t = 0 the closed value beta k dT / a; long after, k dT / a; the
    // first term alone long after the rift.
    const double k = 3.0, kappa = 1.0e-6, q0 = 3.0 * 1333.0 / 125.0;
    EXPECT_DOUBLE_EQ(uniform_stretching_heat_flow(2.0, 0.0, 125.0, k, kappa, 1333.0), 2.0 * q0);
    EXPECT_NEAR(uniform_stretching_heat_flow(2.0, 1.0e-4, 125.0, k, kappa, 1333.0), 2.0 * q0, 0.01);
    EXPECT_NEAR(uniform_stretching_heat_flow(3.0, 2000.0, 125.0, k, kappa, 1333.0), q0, 1.0e-9);
    const double tau_Ma = 125.0e3 * 125.0e3 / (PI * PI * kappa) / SECONDS_PER_MA;
    const double first = q0 * (1.0 + 2.0 * 2.0 / PI * std::exp(-200.0 / tau_Ma));
    EXPECT_NEAR(uniform_stretching_heat_flow(2.0, 200.0, 125.0, k, kappa, 1333.0), first, 1.0e-6);
}

// Surface heat flow t (s) after the lithosphere (thickness a m, uniform
// diffusivity kappa, conductivity k, surface 0, base T1) took the profile T0
// (z in m): the plate's series T = T1 z / a + sum of c_n sin(n pi z / a)
// exp(-n^2 pi^2 kappa t / a^2), c_n = 2/a integral of (T0 - T1 z / a)
// sin(n pi z / a), by Simpson's rule (Carslaw and Jaeger 1959, section 3.4).
template <class F>
double plate_heat_flow(F T0, double a, double T1, double k, double kappa, double t) {
    double q = T1 / a;
    const int m = 20000;
    for (int n = 1; n <= 400; ++n) {
        const double decay = std::exp(-n * n * PI * PI * kappa * t / (a * a));
        if (decay < 1.0e-16) break;
        double sum = 0.0;
        for (int i = 0; i <= m; ++i) {
            const double z = a * i / m;
            const double w = (i == 0 || i == m) ? 1.0 : (i % 2 ? 4.0 : 2.0);
            sum += w * (T0(z) - T1 * z / a) * std::sin(n * PI * z / a);
        }
        const double cn = 2.0 / a * sum * a / (3.0 * m);
        q += cn * n * PI / a * decay;
    }
    return k * q * 1000.0;
}

TEST(Transient, TwoLayerStretchingAgainstThePlateSeries) {
    // Crust (35 km) by delta 1.5, mantle lithosphere by beta 3: the profile
    // after the rift is linear in each stretched layer, asthenosphere below.
    const Uniform u;
    const BurialHistory h = make_history({{0.001, 100.0, 1, 0.0, 0.0}});
    const ThermalData d = uniform_data(u, {{0.0, 0.0}});
    TransientOptions o = uniform_lithosphere(u, 1333.0);
    o.stretching = {3.0, 1.5, 60.0, 60.0};
    const TransientResult r = run_transient(h, d, o);
    const double a = 125.0e3, tc = 35.0e3, T1 = 1333.0;
    auto T0 = [&](double z) {
        const double zc = tc / 1.5, zb = zc + (a - tc) / 3.0;
        if (z <= zc) return T1 * 1.5 * z / a;
        if (z <= zb) return T1 * (tc + 3.0 * (z - zc)) / a;
        return T1;
    };
    for (const HeatFlowState& s : r.heat_flow) {
        const double tt = 60.0 - s.age_Ma;
        if (tt != 1.0 && tt != 5.0 && tt != 20.0 && tt != 60.0) continue;
        EXPECT_NEAR(s.surface_mW_m2 / plate_heat_flow(T0, a, T1, u.k, u.kappa(), tt * SECONDS_PER_MA), 1.0, 0.01)
            << tt << " Ma after the rift";
    }
}

TEST(Transient, FiniteRiftTendsToTheInstantaneousOne) {
    // A rift of 0.2 Ma gives the instantaneous rift's heat flow after it; a
    // rift of 20 Ma loses heat while it stretches: its heat flow rises
    // through it, stays below beta times the steady one, and after it below
    // that of an instantaneous rift at its end.
    const Uniform u;
    const BurialHistory h = make_history({{0.001, 100.0, 1, 0.0, 0.0}});
    const ThermalData d = uniform_data(u, {{0.0, 0.0}});
    TransientOptions o = uniform_lithosphere(u, 1333.0);
    auto flow_at = [](const TransientResult& r, double age) {
        for (const HeatFlowState& s : r.heat_flow)
            if (s.age_Ma == age) return s.surface_mW_m2;
        return std::nan("");
    };
    o.stretching = {2.0, 2.0, 60.0, 60.0};
    const TransientResult inst = run_transient(h, d, o);
    o.stretching = {2.0, 2.0, 60.2, 60.0};
    const TransientResult shorter = run_transient(h, d, o);
    for (double age : {55.0, 40.0, 10.0}) EXPECT_NEAR(flow_at(shorter, age) / flow_at(inst, age), 1.0, 0.005) << age;
    o.stretching = {2.0, 2.0, 60.0, 40.0};
    const TransientResult slow = run_transient(h, d, o);
    double previous = 0.0;
    for (double age = 60.0; age >= 40.0; age -= 1.0) {
        EXPECT_GT(flow_at(slow, age), previous) << age;
        previous = flow_at(slow, age);
    }
    EXPECT_LT(flow_at(slow, 40.0), 2.0 * u.k * 1333.0 / 125.0);
    o.stretching = {2.0, 2.0, 40.0, 40.0};
    const TransientResult at_end = run_transient(h, d, o);
    for (double age : {39.0, 30.0, 10.0}) EXPECT_LT(flow_at(slow, age), flow_at(at_end, age)) << age;
}

}  // namespace
