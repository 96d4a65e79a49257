// Calibration recovers the heat flow of synthetic measurements.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fixture.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/reactions.hpp"
#include "wellsuite/thermal.hpp"

namespace {

using namespace wellsuite::thermal;

// Measurements made by the model itself with heat flow history q.
ThermalData synthetic(const BurialHistory& h, const AgeSeries& q) {
    ThermalData d;
    d.parameters = thermal_fixture::ns1_parameters();
    d.parameters.heat_flow_mW_m2 = q;
    for (double z : {1.5, 2.6, 3.4, 4.2}) d.reflectances.push_back({z, 1.0, 0});
    for (double z : {2.0, 3.9}) d.temperatures.push_back({z, 50.0, "DST", 0});
    const ThermalResult r = run_thermal(h, d);
    for (std::size_t k = 0; k < d.reflectances.size(); ++k) d.reflectances[k].ro_percent = r.reflectance_fit[k].modelled;
    for (std::size_t k = 0; k < d.temperatures.size(); ++k) d.temperatures[k].temperature_C = r.temperature_fit[k].modelled;
    return d;
}

TEST(Calibration, RecoversTheHeatFlowOfSyntheticMeasurements) {
    const auto h = thermal_fixture::make_history(thermal_fixture::ns1_units());
    struct Case {
        CalibrationMode mode;
        MisfitTarget target;
        AgeSeries truth;
        double lower, upper, expect, tol;
    } cases[] = {
        {CalibrationMode::constant_heat_flow, MisfitTarget::reflectance, {{0.0, 67.3}}, 20.0, 150.0, 67.3, 0.01},
        {CalibrationMode::constant_heat_flow, MisfitTarget::temperature, {{0.0, 48.0}}, 20.0, 150.0, 48.0, 0.01},
        {CalibrationMode::heat_flow_scale, MisfitTarget::combined, {{0.0, 1.15 * 62.0}, {140.0, 1.15 * 75.0}},
         0.5, 2.0, 1.15, 1.0e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        ThermalData d = synthetic(h, c.truth);
        d.parameters.heat_flow_mW_m2 = {{0.0, 62.0}, {140.0, 75.0}};
        CalibrationSettings s;
        s.mode = c.mode;
        s.target = c.target;
        s.lower = c.lower;
        s.upper = c.upper;
        s.tolerance = 1.0e-4;
        const Calibration cal = calibrate(h, d, s);
        EXPECT_NEAR(cal.best, c.expect, c.tol);
        EXPECT_LT(cal.misfit, 1.0e-3);
        ASSERT_EQ(cal.curve.size(), 27u);
        EXPECT_EQ(cal.curve.front().value, c.lower);
        EXPECT_EQ(cal.curve.back().value, c.upper);
        // The curve rises away from the minimum on both sides.
        EXPECT_GT(cal.curve.front().misfit, 10.0 * cal.misfit);
        EXPECT_GT(cal.curve.back().misfit, 10.0 * cal.misfit);
        EXPECT_EQ(cal.result.misfit.reflectance_samples, 4);
    }
}

TEST(Calibration, NeedsSamplesOfItsTarget) {
    const auto h = thermal_fixture::make_history(thermal_fixture::ns1_units());
    ThermalData d;
    d.parameters = thermal_fixture::ns1_parameters();
    d.temperatures.push_back({2.0, 70.0, "BHT", 0});
    try {
        calibrate(h, d, CalibrationSettings{});
        FAIL() << "no error";
    } catch (const wellsuite::Error& e) {
        EXPECT_EQ(e.records(), std::vector<std::string>{"0No measured values to calibrate against -- heat flow calibration"});
    }
}

// Source rocks leave the calibration as it is, under either reflectance
// model, and the model at the best value carries their conversion.
TEST(Calibration, SourceRocksChangeNothingButTheResultsGeneration) {
    const auto h = thermal_fixture::make_history(thermal_fixture::ns1_units());
    for (MaturityModel m : MATURITY_MODELS) {
        ThermalData d = synthetic(h, {{0.0, 58.0}});
        d.maturity_model = m;
        CalibrationSettings s;
        s.curve_points = 9;
        const Calibration plain = calibrate(h, d, s);
        const auto set = std::make_shared<const ReactionSet>(
            std::vector<Reaction>{{1.0e14, 50.0, 0.4}, {1.0e14, 54.0, 0.6}});
        d.source_rocks = {{12, "A", set, 0}};
        const Calibration with = calibrate(h, d, s);
        EXPECT_EQ(with.best, plain.best);
        EXPECT_EQ(with.misfit, plain.misfit);
        ASSERT_EQ(with.search.size(), plain.search.size());
        for (std::size_t k = 0; k < with.search.size(); ++k) EXPECT_EQ(with.search[k].misfit, plain.search[k].misfit);
        EXPECT_TRUE(plain.result.generation.empty());
        ASSERT_EQ(with.result.generation.size(), 1u);
        d.parameters.heat_flow_mW_m2 = {{0.0, with.best}};
        EXPECT_EQ(with.result.generation[0].transformation_ratio,
                  run_thermal(h, d).generation[0].transformation_ratio);
    }
}

}  // namespace
