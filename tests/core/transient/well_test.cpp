// The transient model on wells: convergence in time step and spacing, slow
// burial against the steady model on the example well, the outputs the
// steady model gives, calibration and the errors of its options.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <fstream>
#include <sstream>

#include "core/thermal/fixture.hpp"
#include "support/core_errors.hpp"
#include "records/io.hpp"
#include "wellsuite/backstrip.hpp"
#include "wellsuite/burial_thermal.hpp"
#include "wellsuite/params.hpp"
#include "wellsuite/runfile.hpp"
#include "wellsuite/result_tables.hpp"
#include "wellsuite/thermal.hpp"
#include "wellsuite/transient.hpp"

namespace {

using namespace wellsuite::thermal;

std::string example(const std::string& name) {
    std::ifstream f(std::string(WELL_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Well NS-1 of the examples, backstripped, with its thermal file.
struct Ns1 {
    BurialHistory h;
    ThermalData d;
};

Ns1 ns1() {
    records::TextReader par(example("WELL.PAR"));
    const wellsuite::Parameters prm = wellsuite::read_parameters(par, wellsuite::ParameterFile::sedhis);
    records::TextReader run(example("NORTHSEA.RUN"));
    records::NullWriter none;
    Ns1 w;
    w.h = thermal_input(wellsuite::analysis::backstrip(
        wellsuite::analysis::read_run_file(run, prm.lit, wellsuite::ReportContext{}, none, none), prm));
    std::vector<std::string> names;
    for (int l = 1; l <= prm.lit.NLT; ++l) names.push_back(prm.lit.LITNAM[l]);
    std::istringstream thm(example("NORTHSEA.THM"));
    w.d = read_thermal_file(thm, "NORTHSEA.THM", names);
    return w;
}

// Rounding of each unit's and interval's counts would make halving uneven:
// the refinement splits every step and element alike.
TEST(TransientWell, HalvingTimeStepAndSpacingChangesLittle) {
    const Ns1 w = ns1();
    TransientOptions heat_flow;
    TransientOptions rifted;
    rifted.base = BaseBoundary::lithosphere;
    rifted.lithosphere.crust_heat_production_uW_m3 = 1.0;
    rifted.stretching = {1.6, 1.3, 250.0, 230.0};
    for (const TransientOptions& base : {heat_flow, rifted}) {
        SCOPED_TRACE(base.base == BaseBoundary::lithosphere ? "lithosphere" : "heat flow");
        double change[3];
        TransientResult previous = run_transient(w.h, w.d, base);
        for (int k = 0; k < 3; ++k) {
            TransientOptions o = base;
            o.refinement = 2 << k;
            TransientResult r = run_transient(w.h, w.d, o);
            ASSERT_EQ(r.thermal.history.size(), previous.thermal.history.size());
            change[k] = 0.0;
            for (std::size_t i = 0; i < r.thermal.history.size(); ++i)
                change[k] = std::max(change[k], std::fabs(r.thermal.history[i].temperature_C -
                                                          previous.thermal.history[i].temperature_C));
            previous = std::move(r);
        }
        EXPECT_LT(change[0], 0.1);
        // Measured orders: 1.67 and 1.99 on the basal heat flow (BDF2 and
        // linear elements: second order); 1.01 and 1.00 with the
        // lithosphere, whose grid is remapped at every step of the rift,
        // where the steps fall back to backward Euler's first order.
        const bool lith = base.base == BaseBoundary::lithosphere;
        EXPECT_NEAR(std::log2(change[1] / change[2]), lith ? 1.0 : 2.0, 0.15);
        EXPECT_GT(std::log2(change[0] / change[1]), lith ? 0.85 : 1.5);
    }
}

TEST(TransientWell, SlowBurialAgreesWithTheSteadyModel) {
    // NS-1 buried ten times slower: every horizon at every step within
    // 0.5 deg C of the steady geotherm.
    Ns1 w = ns1();
    for (double& a : w.h.age_Ma) a *= 10.0;
    const ThermalResult steady = run_thermal(w.h, w.d);
    const TransientResult transient = run_transient(w.h, w.d);
    // The transient history has the thermal file's history ages as extra
    // step boundaries; compare at the steady model's.
    std::map<std::pair<double, int>, double> at;
    for (const HorizonState& s : transient.thermal.history) at[{s.age_Ma, s.horizon}] = s.temperature_C;
    for (const HorizonState& s : steady.history) {
        const auto it = at.find({s.age_Ma, s.horizon});
        ASSERT_NE(it, at.end()) << s.horizon << " at " << s.age_Ma;
        EXPECT_NEAR(it->second, s.temperature_C, 0.5) << "horizon " << s.horizon << " at " << s.age_Ma << " Ma";
    }
}

TEST(TransientWell, BurialAtItsOwnRateCoolsTheColumn) {
    // At its own ages NS-1 is cooler than its steady geotherms (blanketing),
    // by less than the 10 % of a column buried 5 km at 100 m/Ma; measured
    // 0.34 deg C under the youngest unit to 1.09 deg C at the base.
    const Ns1 w = ns1();
    const ThermalResult steady = run_thermal(w.h, w.d);
    const TransientResult transient = run_transient(w.h, w.d);
    for (std::size_t i = 0; i < steady.present.size(); ++i) {
        const ProfileRow& s = steady.present[i];
        const ProfileRow& t = transient.thermal.present[i];
        ASSERT_EQ(t.horizon, s.horizon);
        if (s.horizon <= 0) continue;
        EXPECT_LT(t.temperature_C, s.temperature_C - 0.2) << s.horizon;
        EXPECT_GT(t.temperature_C, s.temperature_C - 0.1 * (s.temperature_C - 6.0)) << s.horizon;
        // Maturity follows: cooler, less mature.
        EXPECT_LE(t.ro_percent, s.ro_percent) << s.horizon;
    }
}

TEST(TransientWell, GivesTheSteadyModelsOutputs) {
    // Samples at horizon depths and between them, the windows, the misfit,
    // and a heat flow for every step.
    Ns1 w = ns1();
    const int n = static_cast<int>(w.h.age_Ma.size()) - 1;
    w.d.temperatures = {{w.h.depth_km[9][0], 130.0, "BHT", 1}, {3.3, 140.0, "DST", 2}};
    w.d.reflectances = {{w.h.depth_km[9][0], 0.7, 3}, {4.2, 1.1, 4}};
    const TransientResult r = run_transient(w.h, w.d);
    const ThermalResult& t = r.thermal;
    ASSERT_EQ(r.heat_flow.size(), t.step_age_Ma.size());
    for (std::size_t k = 0; k < t.step_age_Ma.size(); ++k) EXPECT_EQ(r.heat_flow[k].age_Ma, t.step_age_Ma[k]);
    // The steady model's boundaries and the ages of the thermal file's
    // surface temperature and heat flow histories.
    const std::vector<double> steady_ages = run_thermal(w.h, w.d).step_age_Ma;
    for (double a : steady_ages) EXPECT_TRUE(std::count(t.step_age_Ma.begin(), t.step_age_Ma.end(), a)) << a;
    for (double a : {34.0, 56.0, 100.0, 145.0, 160.0, 200.0})
        EXPECT_TRUE(std::count(t.step_age_Ma.begin(), t.step_age_Ma.end(), a)) << a;
    EXPECT_EQ(t.windows.size(), 3u * (n + 1));
    ASSERT_EQ(t.temperature_fit.size(), 2u);
    ASSERT_EQ(t.reflectance_fit.size(), 2u);
    const ProfileRow* horizon9 = nullptr;
    for (const ProfileRow& p : t.present)
        if (p.horizon == 9) horizon9 = &p;
    ASSERT_NE(horizon9, nullptr);
    // A sample at a horizon is the horizon (both are material points at
    // the same solid fraction).
    EXPECT_NEAR(t.temperature_fit[0].modelled, horizon9->temperature_C, 1.0e-9);
    EXPECT_NEAR(t.reflectance_fit[0].modelled, horizon9->ro_percent, 1.0e-6);
    EXPECT_NEAR(t.misfit.rms_temperature_C,
                std::sqrt((std::pow(t.temperature_fit[0].residual, 2) + std::pow(t.temperature_fit[1].residual, 2)) / 2),
                1.0e-12);
    // The heat flow today: into the base as given (62 mW/m2), out of the
    // surface more by the heat produced and less by the heat still being
    // stored in the column.
    EXPECT_EQ(r.heat_flow.back().base_mW_m2, 62.0);
    EXPECT_GT(r.heat_flow.back().surface_mW_m2, 62.0);
    EXPECT_NEAR(r.heat_flow.back().sediment_km, w.h.depth_km[n][0], 1.0e-12);
    ASSERT_FALSE(r.present_column.empty());
    EXPECT_EQ(r.present_column.front().depth_km, 0.0);
    EXPECT_NEAR(r.present_column.back().depth_km, w.h.depth_km[n][0], 1.0e-12);
}

TEST(TransientWell, HeatFlowAndComparisonTables) {
    auto h = thermal_fixture::make_history({{1.0, 10.0, 1, 0.4, 0.5}, {2.0, 30.0, 1, 0.4, 0.5}});
    ThermalData d;
    d.parameters.surface_temperature_C = {{0.0, 10.0}};
    d.parameters.heat_flow_mW_m2 = {{0.0, 60.0}};
    d.parameters.lith[1] = {2.5, 1.0};
    d.parameters.time_step_Ma = 10.0;
    d.temperatures = {{1.5, 50.0, "BHT", 1}};
    const TransientResult t = run_transient(h, d);
    const ThermalResult s = run_thermal(h, d);
    const wellsuite::schema::WellId id{"W,1", "Well 1"};
    using wellsuite::schema::TransientTable;
    wellsuite::schema::Rows flow(wellsuite::schema::table("thermal-heat-flow"));
    wellsuite::schema::Rows cmp(wellsuite::schema::table("thermal-comparison"));
    wellsuite::schema::transient_rows(id, TransientTable::heat_flow, t, nullptr, flow);
    wellsuite::schema::transient_rows(id, TransientTable::comparison, t, &s, cmp);
    std::istringstream fl(flow.csv_header() + flow.csv());
    std::string line;
    std::getline(fl, line);
    EXPECT_EQ(line, "well,well_name,age_Ma,surface_heat_flow_mW_m2,base_heat_flow_mW_m2,sediment_thickness_km");
    std::getline(fl, line);
    EXPECT_EQ(line, "\"W,1\",Well 1,30," + shortest_decimal(t.heat_flow[0].surface_mW_m2) + ",60,0");
    EXPECT_EQ(flow.size(), t.heat_flow.size());
    std::istringstream cm(cmp.csv_header() + cmp.csv());
    std::getline(cm, line);
    EXPECT_EQ(line, "well,well_name,depth_km,horizon,steady_temperature_C,transient_temperature_C,difference_C,"
                    "steady_ro_percent,transient_ro_percent");
    std::getline(cm, line);
    EXPECT_EQ(line, "\"W,1\",Well 1,0,0,10,10,0," + shortest_decimal(s.present[0].ro_percent) + "," +
                        shortest_decimal(t.thermal.present[0].ro_percent));
    std::getline(cm, line);
    std::getline(cm, line);   // the sample at 1.5 km, after horizon 1
    EXPECT_EQ(line.substr(0, 18), "\"W,1\",Well 1,1.5,,");
    // Profiles of another data set (another sample) are refused.
    ThermalData other = d;
    other.temperatures[0].depth_km = 1.7;
    const ThermalResult s2 = run_thermal(h, other);
    EXPECT_THROW(wellsuite::schema::transient_rows(id, TransientTable::comparison, t, &s2, cmp),
                 std::invalid_argument);
}

TEST(TransientWell, UnitOfNoThickness) {
    // A unit of no thickness between two others (a hiatus with a horizon on
    // each side) is one point: its horizons share their temperature, and
    // the column is that of a unit of 1 mm there.
    const auto with_gap = thermal_fixture::make_history(
        {{1.0, 10.0, 1, 0.5, 0.5}, {1.0, 12.0, 1, 0.5, 0.5}, {2.5, 30.0, 1, 0.5, 0.5}});
    const auto thin = thermal_fixture::make_history(
        {{1.0, 10.0, 1, 0.5, 0.5}, {1.000001, 12.0, 1, 0.5, 0.5}, {2.5, 30.0, 1, 0.5, 0.5}});
    ThermalData d;
    d.parameters.surface_temperature_C = {{0.0, 10.0}};
    d.parameters.heat_flow_mW_m2 = {{0.0, 60.0}};
    d.parameters.lith[1] = {2.5, 1.0};
    const TransientResult a = run_transient(with_gap, d), b = run_transient(thin, d);
    EXPECT_NEAR(a.thermal.present[1].temperature_C, a.thermal.present[2].temperature_C, 1.0e-6);
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(a.thermal.present[i].temperature_C, b.thermal.present[i].temperature_C, 1.0e-3) << i;
}

TEST(TransientWell, LithosphereBelowTheSediments) {
    // Without a rift the lithosphere, steady when the first sediment is
    // laid down, sets the heat flow into the sediments: k (T_a - T_s) / a
    // plus the crust's production A t_c (1 - t_c / 2a); the base of the
    // lithosphere is at the asthenosphere's temperature today.
    const Ns1 w = ns1();
    TransientOptions o;
    o.base = BaseBoundary::lithosphere;
    o.lithosphere.crust_heat_production_uW_m3 = 1.0;
    const TransientResult r = run_transient(w.h, w.d, o);
    const double expected = PARSONS_SCLATER_CONDUCTIVITY_W_mK * (1333.0 - 20.0) / 125.0 + 35.0 * (1.0 - 35.0 / 250.0);
    EXPECT_NEAR(r.heat_flow.front().base_mW_m2, expected, 1.0e-6);
    // At the oldest level the sediment is not there yet: the surface is
    // the top of the crust, whose top element (2 km, producing heat) the
    // surface heat flow must count: its gradient alone would be A h / 2 =
    // 1 mW/m2 short.
    EXPECT_NEAR(r.heat_flow.front().surface_mW_m2, expected, 1.0e-6);
    EXPECT_NEAR(r.present_column.back().temperature_C, 1333.0, 1.0e-9);
    EXPECT_NEAR(r.present_column.back().depth_km, w.h.depth_km[18][0] + 125.0, 1.0e-9);
    // A rift before the first sediment (crust without production): more
    // heat flow into the sediments at every step, decaying towards the
    // unrifted one.
    o.lithosphere.crust_heat_production_uW_m3 = 0.0;
    const TransientResult plain = run_transient(w.h, w.d, o);
    o.stretching = {2.0, 2.0, 260.0, 260.0};
    const TransientResult rifted = run_transient(w.h, w.d, o);
    ASSERT_EQ(rifted.heat_flow.size(), plain.heat_flow.size());
    const double first = rifted.heat_flow.front().base_mW_m2 - plain.heat_flow.front().base_mW_m2;
    EXPECT_GT(first, 0.2 * plain.heat_flow.front().base_mW_m2);
    double previous = first;
    for (std::size_t k = 0; k < plain.heat_flow.size(); ++k) {
        const double excess = rifted.heat_flow[k].base_mW_m2 - plain.heat_flow[k].base_mW_m2;
        EXPECT_GT(excess, 0.0) << k;
        EXPECT_LE(excess, previous + 1.0e-9) << k;
        previous = excess;
    }
    EXPECT_LT(previous, 0.05 * first);
    EXPECT_GT(rifted.thermal.present.back().temperature_C, plain.thermal.present.back().temperature_C);
    // The basal heat flow history is neither used nor needed here.
    Ns1 without = w;
    without.d.parameters.heat_flow_mW_m2.clear();
    const TransientResult same = run_transient(without.h, without.d, o);
    EXPECT_EQ(same.thermal.present.back().temperature_C, rifted.thermal.present.back().temperature_C);
}

TEST(TransientWell, TemperatureDependentConductivity) {
    // Sekiguchi's law gives the conductivity at 20 deg C back (to its
    // fit) and falls with temperature for rocks above about 1.84 W/m/K; the
    // column is then hotter at depth.
    for (double k20 : {2.0, 3.0, 4.5}) {
        EXPECT_NEAR(sekiguchi_conductivity(k20, 20.0) / k20, 1.0, 0.002) << k20;
        EXPECT_LT(sekiguchi_conductivity(k20, 150.0), sekiguchi_conductivity(k20, 50.0)) << k20;
    }
    const Ns1 w = ns1();
    TransientOptions o;
    const TransientResult constant = run_transient(w.h, w.d, o);
    o.temperature_dependent_conductivity = true;
    const TransientResult varying = run_transient(w.h, w.d, o);
    const double base_constant = constant.thermal.present.back().temperature_C;
    const double base_varying = varying.thermal.present.back().temperature_C;
    EXPECT_GT(base_varying, base_constant + 2.0);
    EXPECT_LT(base_varying, base_constant + 40.0);
}

TEST(TransientWell, CalibratesTheBasalHeatFlow) {
    // Temperatures made by the model at 58 mW/m2 are fitted back.
    Ns1 w = ns1();
    w.d.parameters.heat_flow_mW_m2 = {{0.0, 58.0}};
    w.d.temperatures.clear();
    w.d.reflectances.clear();
    for (double z : {1.2, 2.4, 3.6, 4.4}) w.d.temperatures.push_back({z, 0.0, "BHT", 0});
    const TransientResult truth = run_transient(w.h, w.d);
    for (std::size_t k = 0; k < w.d.temperatures.size(); ++k)
        w.d.temperatures[k].temperature_C = truth.thermal.temperature_fit[k].modelled;
    CalibrationSettings s;
    s.target = MisfitTarget::temperature;
    const Calibration c = calibrate_transient(w.h, w.d, s);
    EXPECT_NEAR(c.best, 58.0, 0.01);
    EXPECT_LT(c.misfit, 0.01);
    // The steady model on the same data finds a lower heat flow: without
    // blanketing its column is hotter for a given heat flow.
    EXPECT_LT(calibrate(w.h, w.d, s).best, 57.8);
}

TEST(TransientWell, RejectsOptionsOutOfRange) {
    const Ns1 w = ns1();
    struct Case {
        const char* what;
        std::function<void(TransientOptions&)> set;
        std::string message;
    };
    const std::string tag = " -- transient thermal model";
    auto lith = [](TransientOptions& o) { o.base = BaseBoundary::lithosphere; };
    const Case cases[] = {
        {"spacing", [](TransientOptions& o) { o.max_spacing_km = 0.0; }, "0Node spacing not positive"},
        {"time step", [](TransientOptions& o) { o.max_time_step_Ma = -1.0; }, "0Time step not positive"},
        {"refinement", [](TransientOptions& o) { o.refinement = 0; }, "0Refinement below 1"},
        {"water capacity", [](TransientOptions& o) { o.water_heat_capacity_MJ_m3K = 0.0; }, "0Heat capacity not positive"},
        {"type capacity", [](TransientOptions& o) { o.lith_heat_capacity_MJ_m3K[1] = -2.0; }, "0Heat capacity not positive"},
        {"lithosphere spacing", [&](TransientOptions& o) { lith(o); o.lithosphere_spacing_km = 0.0; }, "0Node spacing not positive"},
        {"crust thicker", [&](TransientOptions& o) { lith(o); o.lithosphere.crust_km = 130.0; },
         "0Lithosphere or crust thickness out of range"},
        {"conductivity", [&](TransientOptions& o) { lith(o); o.lithosphere.mantle_conductivity_W_mK = 0.0; },
         "0Lithosphere properties out of range"},
        {"beta", [&](TransientOptions& o) { lith(o); o.stretching.beta = 0.8; }, "0Stretching factors must be 1 or more"},
        {"rift ages", [&](TransientOptions& o) { lith(o); o.stretching = {2.0, 2.0, 100.0, 120.0}; },
         "0Rift ends before it starts"},
        {"grid", [](TransientOptions& o) { o.max_spacing_km = 1.0e-6; }, "0Grid too fine"},
        {"lithosphere grid", [&](TransientOptions& o) { lith(o); o.lithosphere_spacing_km = 1.0e-4; }, "0Grid too fine"},
        {"steps", [](TransientOptions& o) { o.max_time_step_Ma = 1.0e-6; }, "0Too many time steps"},
    };
    for (const Case& c : cases) {
        TransientOptions o;
        c.set(o);
        const auto records = testsupport::thrown_records([&] { run_transient(w.h, w.d, o); });
        ASSERT_TRUE(records && !records->empty()) << c.what;
        EXPECT_EQ((*records)[0], c.message + tag) << c.what;
    }
    TransientOptions o;
    lith(o);
    const auto calibration = testsupport::thrown_records([&] { calibrate_transient(w.h, w.d, CalibrationSettings{}, o); });
    ASSERT_TRUE(calibration);
    EXPECT_EQ(*calibration, std::vector<std::string>{"0Heat flow calibration needs the basal heat-flow boundary" + tag});
    // What the steady model rejects, the transient one rejects alike.
    ThermalData bad = w.d;
    bad.parameters.lith[1] = {};
    const auto steady_records = testsupport::thrown_records([&] { run_thermal(w.h, bad); });
    ASSERT_TRUE(steady_records);
    EXPECT_EQ(testsupport::thrown_records([&] { run_transient(w.h, bad); }), steady_records);
}

}  // namespace
