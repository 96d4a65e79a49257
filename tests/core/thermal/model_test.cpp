// Geotherms, the thermal history, sample depths, window ages, convergence.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/thermal.hpp"

namespace {

using namespace wellsuite::thermal;
using thermal_fixture::Unit;
using thermal_fixture::make_history;

ThermalParameters constant_parameters(double t0, double q, double km, double A) {
    ThermalParameters p;
    p.surface_temperature_C = {{0.0, t0}};
    p.heat_flow_mW_m2 = {{0.0, q}};
    p.lith[1] = {km, A};
    return p;
}

TEST(Histories, PiecewiseLinearInAgeAndConstantOutside) {
    const AgeSeries s = {{10.0, 5.0}, {30.0, 25.0}, {50.0, 15.0}};
    struct Case {
        double age, value;
    } cases[] = {{0.0, 5.0}, {10.0, 5.0}, {20.0, 15.0}, {30.0, 25.0}, {45.0, 17.5}, {60.0, 15.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(value_at(s, c.age), c.value) << c.age;
    EXPECT_EQ(value_at({{7.0, 3.0}}, 100.0), 3.0);
}

TEST(Geotherm, UniformColumnIsLinear) {
    // Constant porosity 0.3: k = 2.5**0.7 * 0.6**0.3 everywhere.
    const auto h = make_history({{1.0, 10.0, 1, 0.3, 0.0}, {2.5, 30.0, 1, 0.3, 0.0}, {4.0, 50.0, 1, 0.3, 0.0}});
    const ThermalParameters p = constant_parameters(8.0, 60.0, 2.5, 0.0);
    const double k = std::pow(2.5, 0.7) * std::pow(0.6, 0.3);
    for (double z : {0.0, 0.37, 1.0, 2.2, 4.0})
        EXPECT_NEAR(present_temperature(h, p, z), 8.0 + 60.0 * z / k, 1.0e-11) << z;
    ThermalData d;
    d.parameters = p;
    const ThermalResult r = run_thermal(h, d);
    // At the oldest level only horizon 3 exists, at the surface.
    EXPECT_EQ(r.history.front().horizon, 3);
    EXPECT_EQ(r.history.front().temperature_C, 8.0);
    for (const HorizonState& s : r.history)
        EXPECT_NEAR(s.temperature_C, 8.0 + 60.0 * s.depth_km / k, 1.0e-11);
}

TEST(Geotherm, OneLayerWithHeatProductionMatchesTheClosedForm) {
    // Porosity 0.2: bulk production A (1 - phi) = 1.6 uW/m3; heat flow at z is
    // q_b + A_b (D - z), so T = T0 + (q_b + A_b D) z / k - A_b z**2 / (2 k).
    const double D = 3.0, qb = 50.0, Ab = 2.0 * 0.8;
    const auto h = make_history({{D, 40.0, 1, 0.2, 0.0}});
    const ThermalParameters p = constant_parameters(4.0, qb, 3.0, 2.0);
    const double k = std::pow(3.0, 0.8) * std::pow(0.6, 0.2);
    for (double z : {0.0, 0.5, 1.3, 2.9, 3.0})
        EXPECT_NEAR(present_temperature(h, p, z), 4.0 + (qb + Ab * D) * z / k - Ab * z * z / (2.0 * k), 1.0e-11)
            << z;
}

TEST(Geotherm, QuadratureConvergedWithPorosityVaryingInUnits) {
    // Power-law porosity 1 - 0.5 z**0.35 (infinite slope at the surface) and
    // fast exponential compaction, with heat production.
    auto h = make_history({{0.8, 5.0, 1, 0.6, 2.0}, {3.5, 60.0, 1, 0.6, 2.0}});
    h.porosity = [](int unit, double z) {
        return unit == 1 ? 1.0 - 0.5 * std::pow(z, 0.35) : 0.6 * std::exp(-2.0 * z);
    };
    const ThermalParameters p = constant_parameters(5.0, 65.0, 2.2, 1.5);
    ModelOptions fine;
    fine.max_piece_km = 0.001;
    for (double z : {0.3, 0.8, 2.0, 3.5})
        EXPECT_NEAR(present_temperature(h, p, z), present_temperature(h, p, z, fine), 1.0e-4) << z;
}

TEST(ThermalHistory, SampleAtAHorizonFollowsTheHorizon) {
    const auto h = make_history(thermal_fixture::ns1_units());
    ThermalData d;
    d.parameters = thermal_fixture::ns1_parameters();
    const int horizons[] = {3, 11, 17};
    for (int i : horizons) {
        d.temperatures.push_back({h.depth_km[i][0], 50.0, "BHT", 0});
        d.reflectances.push_back({h.depth_km[i][0], 0.5, 0});
    }
    const ThermalResult r = run_thermal(h, d);
    ASSERT_EQ(r.reflectance_fit.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        double ro_h = 0.0, t_h = 0.0;
        for (const ProfileRow& row : r.present)
            if (row.horizon == horizons[k]) ro_h = row.ro_percent, t_h = row.temperature_C;
        EXPECT_NEAR(r.temperature_fit[k].modelled, t_h, 1.0e-9) << horizons[k];
        EXPECT_NEAR(r.reflectance_fit[k].modelled, ro_h, 1.0e-9) << horizons[k];
    }
    EXPECT_GT(r.reflectance_fit[2].modelled, r.reflectance_fit[0].modelled);
}

TEST(ThermalHistory, HalvingTheTimeStepChangesRoByLessThan1E4) {
    const auto h = make_history(thermal_fixture::ns1_units());
    ThermalData d;
    d.parameters = thermal_fixture::ns1_parameters();
    d.reflectances = {{1.2, 0.4, 0}, {2.95, 0.6, 0}, {4.3, 1.0, 0}};
    const ThermalResult a = run_thermal(h, d);
    d.parameters.time_step_Ma = 0.5;
    const ThermalResult b = run_thermal(h, d);
    double worst = 0.0;
    for (std::size_t k = 0; k < a.present.size(); ++k)
        worst = std::max(worst, std::fabs(a.present[k].ro_percent - b.present[k].ro_percent));
    EXPECT_LT(worst, 1.0e-4);
    EXPECT_GT(a.present.back().ro_percent, 1.0);   // the base is mature
}

TEST(ThermalHistory, WindowAgesAreFoundInsideTheirSteps) {
    const auto h = make_history(thermal_fixture::ns1_units());
    ThermalData d;
    d.parameters = thermal_fixture::ns1_parameters();
    d.parameters.time_step_Ma = 2.0;
    const ThermalResult coarse = run_thermal(h, d);
    d.parameters.time_step_Ma = 0.01;
    const ThermalResult fine = run_thermal(h, d);
    int found = 0;
    ASSERT_EQ(coarse.windows.size(), fine.windows.size());
    for (std::size_t k = 0; k < coarse.windows.size(); ++k) {
        const WindowEntry& c = coarse.windows[k];
        EXPECT_EQ(std::isnan(c.age_Ma), std::isnan(fine.windows[k].age_Ma)) << k;
        if (std::isnan(c.age_Ma)) continue;
        ++found;
        // Temperature is linear within the coarse steps only, so the ages
        // differ by the change of path, not by the search.
        EXPECT_NEAR(c.age_Ma, fine.windows[k].age_Ma, 0.05) << "horizon " << c.horizon << " " << c.ro_percent;
    }
    EXPECT_GE(found, 3);
}

TEST(ThermalHistory, BadInputsAreReported) {
    const auto h = make_history(thermal_fixture::ns1_units());
    ThermalData d;
    d.parameters = thermal_fixture::ns1_parameters();
    d.file_name = "NS1.THM";
    d.parameters.lith[6] = LithologyThermal{};
    try {
        run_thermal(h, d);
        FAIL() << "no error";
    } catch (const wellsuite::Error& e) {
        EXPECT_EQ(e.records(), (std::vector<std::string>{
                                   "0No thermal properties for lithological type 6 (Shaly sandstone) -- thermal model",
                                   "    Unit 1"}));
    }
    d.parameters = thermal_fixture::ns1_parameters();
    d.reflectances = {{4.6, 1.0, 12}};
    try {
        run_thermal(h, d);
        FAIL() << "no error";
    } catch (const wellsuite::Error& e) {
        EXPECT_EQ(e.records(), (std::vector<std::string>{
                                   "0Sample depth outside the section -- thermal model",
                                   "    NS1.THM, record 12: 4.6 km below the surface, base of the section at 4.535 km"}));
    }
    // A history without a porosity law, and one whose functions are not one
    // per unit.
    d.reflectances.clear();
    auto no_law = h;
    no_law.porosity = nullptr;
    auto short_functions = h;
    short_functions.functions.resize(3);
    const struct {
        const BurialPaths& paths;
        std::vector<std::string> records;
    } cases[] = {
        {no_law, {"0Burial history without porosity functions -- thermal model"}},
        {short_functions,
         {"0Burial history with inconsistent sizes -- thermal model",
          "    Levels: 19   depth rows: 19   lithology entries: 19   porosity functions: 3"}},
    };
    for (const auto& c : cases) {
        try {
            run_thermal(c.paths, d);
            ADD_FAILURE() << "no error: " << c.records[0];
        } catch (const wellsuite::Error& e) {
            EXPECT_EQ(e.records(), c.records);
        }
    }
}

}  // namespace
