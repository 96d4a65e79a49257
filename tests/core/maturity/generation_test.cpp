// The transformation ratio of kerogen along a temperature history: Gaussian
// kinetics against a direct two-dimensional quadrature, window ages and the
// peak of generation against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/core_errors.hpp"
#include "tests/core/thermal/fixture.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/reactions.hpp"

namespace {

using namespace wellsuite::thermal;

constexpr long double SECONDS_PER_MA_L = 3.15576e13L;

// A path heating at rate_C_per_Ma from t0 to t1 in points every dT (deg C),
// ending at 0 Ma.
TemperaturePath heating(double t0, double t1, double rate_C_per_Ma, double dT) {
    const int n = static_cast<int>(std::lround((t1 - t0) / dT));
    TemperaturePath p;
    for (int k = 0; k <= n; ++k) {
        const double t = t0 + (t1 - t0) * k / n;
        p.push_back({(t1 - t) / rate_C_per_Ma, t});
    }
    return p;
}

// TR at t1 of a Gaussian distribution (mean, sd kcal/mol; one frequency
// factor a) heated from t0 at a constant rate, by composite Simpson over
// the energy (mean +- 8 sd) of the unreacted fraction, each extent itself
// a Simpson integral over the temperature; long double throughout.
long double gaussian_tr(long double a, long double mean, long double sd, long double t0, long double t1,
                        long double rate_C_per_Ma) {
    const long double beta = rate_C_per_Ma / SECONDS_PER_MA_L;
    const long double r = GAS_CONSTANT_KCAL;
    auto extent = [&](long double e) {
        const int n = 2000;
        const long double h = (t1 - t0) / n;
        auto k = [&](long double t) { return std::exp(-e / (r * (t + 273.15L))); };
        long double s = k(t0) + k(t1);
        for (int i = 1; i < n; ++i) s += (i % 2 ? 4.0L : 2.0L) * k(t0 + i * h);
        return a * s * h / 3.0L / beta;
    };
    const int m = 800;
    const long double lo = mean - 8.0L * sd, h = 16.0L * sd / m;
    auto g = [&](long double e) {
        const long double z = (e - mean) / sd;
        return std::exp(-0.5L * z * z) / (sd * std::sqrt(2.0L * 3.14159265358979323846L)) * std::exp(-extent(e));
    };
    long double s = g(lo) + g(lo + m * h);
    for (int i = 1; i < m; ++i) s += (i % 2 ? 4.0L : 2.0L) * g(lo + i * h);
    return 1.0L - s * h / 3.0L;
}

TEST(Generation, GaussianKineticsAtAConstantHeatingRateMatchADirectQuadrature) {
    // Bins of a hundredth of the standard deviation over five of them.
    const double a = 1.0e14, mean = 53.0, sd = 2.5;
    const ReactionSet k = gaussian_reactions(a, mean, sd, 0.01, 5.0);
    ASSERT_EQ(k.size(), 1000u);
    const TemperaturePath p = heating(20.0, 200.0, 2.0, 5.0);
    const Generation g = generation_along(k, p);
    int checked = 0;
    double worst = 0.0;
    for (std::size_t i = 0; i < p.size(); i += 3) {
        const double want = static_cast<double>(gaussian_tr(a, mean, sd, 20.0, p[i].temperature_C, 2.0));
        if (want < 1e-4 || want > 0.9999) continue;
        SCOPED_TRACE(p[i].temperature_C);
        EXPECT_NEAR(g.transformation_ratio[i], want, 2.0e-6);
        worst = std::max(worst, std::fabs(g.transformation_ratio[i] - want));
        ++checked;
    }
    EXPECT_GE(checked, 4);
    RecordProperty("worst_tr_difference", std::to_string(worst));
    EXPECT_EQ(g.transformation_ratio.front(), 0.0);
}

TEST(Generation, WindowAgesOfOneReactionHeldAtOneTemperature) {
    // TR = 1 - exp(-k t): TR reaches p after -ln(1 - p) / k.
    const double a = 1.0e14, e = 50.0, t_C = 130.0;
    const ReactionSet one({{a, e, 1.0}});
    const double k_per_Ma = a * std::exp(-e / (GAS_CONSTANT_KCAL * (t_C + KELVIN_AT_0C))) * SECONDS_PER_MA;
    const double span = 3.0 / k_per_Ma;   // TR 0.95 at the end
    const TemperaturePath p = {{100.0, t_C}, {100.0 - span / 3, t_C}, {100.0 - span, t_C}};
    const Generation g = generation_along(one, p);
    for (std::size_t w = 0; w < GENERATION_THRESHOLDS.size(); ++w) {
        SCOPED_TRACE(GENERATION_THRESHOLDS[w]);
        EXPECT_NEAR(g.window_age_Ma[w], 100.0 + std::log1p(-GENERATION_THRESHOLDS[w]) / k_per_Ma, 1.0e-7 * span);
    }
    EXPECT_NEAR(g.transformation_ratio[2], -std::expm1(-3.0), 1.0e-9);
    // A history too cool to reach a threshold leaves its age NaN.
    const Generation cold = generation_along(one, {{10.0, 20.0}, {0.0, 25.0}});
    for (double age : cold.window_age_Ma) EXPECT_TRUE(std::isnan(age));
}

TEST(Generation, PeakGenerationOfOneReactionAtTwoDegreesPerMaIsKissingers) {
    // At a constant heating rate b the rate of a first-order reaction peaks
    // where E / (R Tp**2) = (A / b) exp(-E / R Tp) (Kissinger 1957).
    struct Case {
        double a, e;
    } cases[] = {{1.0e14, 52.0}, {5.0e13, 48.0}, {2.0e14, 58.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e);
        const double b = 2.0 / SECONDS_PER_MA, er = c.e / GAS_CONSTANT_KCAL;
        double tp = 400.0;   // K; Newton on ln of both sides
        for (int it = 0; it < 50; ++it) {
            const double f = std::log(er) - 2.0 * std::log(tp) - std::log(c.a / b) + er / tp;
            const double df = -2.0 / tp - er / (tp * tp);
            tp -= f / df;
        }
        const TemperaturePath p = heating(20.0, 250.0, 2.0, 0.05);
        const Generation g = generation_along(ReactionSet({{c.a, c.e, 1.0}}), p);
        std::size_t peak = 1;
        for (std::size_t i = 1; i < p.size(); ++i)
            if (g.transformation_ratio[i] - g.transformation_ratio[i - 1] >
                g.transformation_ratio[peak] - g.transformation_ratio[peak - 1])
                peak = i;
        const double t_peak = 0.5 * (p[peak].temperature_C + p[peak - 1].temperature_C);
        EXPECT_NEAR(t_peak, tp - KELVIN_AT_0C, 0.1);
    }
}

TEST(Generation, ABadHistoryIsRefused) {
    const ReactionSet one({{1e14, 50.0, 1.0}});
    using Records = std::vector<std::string>;
    EXPECT_EQ(testsupport::thrown_records([&] { generation_along(one, {{10.0, 20.0}, {10.0, 30.0}}); }),
              (Records{"0Ages of a temperature history not decreasing -- maturity", "    10 Ma then 10 Ma"}));
    EXPECT_EQ(testsupport::thrown_records(
                  [&] { reflectance_along(MaturityModel::basin_ro, {{10.0, 20.0}, {5.0, -300.0}}); }),
              (Records{"0Temperature at or below absolute zero -- maturity", "    At 5 Ma: -300 deg C"}));
}

}  // namespace

namespace {

// The source rocks of a thermal run: each the transformation ratio of its
// horizon's own history, whichever reflectance model the run uses; a rock
// the run cannot follow is refused.
TEST(Generation, SourceRocksOfAThermalRunFollowTheirHorizons) {
    const BurialHistory h = thermal_fixture::make_history(thermal_fixture::ns1_units());
    ThermalData d;
    d.parameters = thermal_fixture::ns1_parameters();
    d.file_name = "NS1.THM";
    const auto set = std::make_shared<const ReactionSet>(gaussian_reactions(1.0e14, 53.0, 2.0, 0.01, 5.0));
    d.source_rocks = {{12, "Marine", set, 30}, {3, "Young", set, 31}};
    const ThermalResult easy = run_thermal(h, d);
    d.maturity_model = MaturityModel::basin_ro;
    const ThermalResult basin = run_thermal(h, d);
    EXPECT_EQ(easy.maturity_model, MaturityModel::easy_ro);
    EXPECT_EQ(basin.maturity_model, MaturityModel::basin_ro);
    ASSERT_EQ(easy.generation.size(), 2u);
    for (std::size_t s = 0; s < 2; ++s) {
        const SourceRockGeneration& g = easy.generation[s];
        SCOPED_TRACE(g.horizon);
        EXPECT_EQ(g.kinetics, d.source_rocks[s].kinetics_name);
        const TemperaturePath path = horizon_path(easy, g.horizon);
        const Generation direct = generation_along(*set, path);
        ASSERT_EQ(g.age_Ma.size(), path.size());
        for (std::size_t k = 0; k < path.size(); ++k) {
            EXPECT_EQ(g.age_Ma[k], path[k].age_Ma);
            EXPECT_EQ(g.temperature_C[k], path[k].temperature_C);
        }
        EXPECT_EQ(g.transformation_ratio, direct.transformation_ratio);
        for (std::size_t w = 0; w < 3; ++w) {
            EXPECT_TRUE(g.window_age_Ma[w] == direct.window_age_Ma[w] ||
                        (std::isnan(g.window_age_Ma[w]) && std::isnan(direct.window_age_Ma[w])));
        }
        // The kerogen does not depend on the vitrinite model.
        EXPECT_EQ(basin.generation[s].transformation_ratio, g.transformation_ratio);
    }
    EXPECT_GT(easy.generation[0].transformation_ratio.back(), 0.5);   // buried to about 150 deg C
    EXPECT_LT(easy.generation[1].transformation_ratio.back(), 1e-3);  // 23 Ma at a shallow depth
    EXPECT_NE(easy.history.back().ro_percent, basin.history.back().ro_percent);

    d.source_rocks = {{19, "Marine", set, 30}};
    EXPECT_EQ(testsupport::thrown_records([&] { run_thermal(h, d); }),
              (std::vector<std::string>{"0Source rock horizon not in the well -- thermal model",
                                        "    NS1.THM, record 30: horizon 19, the well's horizons 0 to 18"}));
    d.source_rocks = {{12, "Marine", nullptr, 30}};
    EXPECT_EQ(testsupport::thrown_records([&] { run_thermal(h, d); }),
              (std::vector<std::string>{"0Source rock without kinetics -- thermal model",
                                        "    NS1.THM, record 30: kinetics Marine"}));
}

}  // namespace
