// The integrator of parallel reactions and the reflectance models: Easy%Ro
// bit for bit against the routine it replaced, every model against closed
// forms and an independent integration.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/thermal/fixture.hpp"
#include "records/io.hpp"
#include "wellsuite/backstrip.hpp"
#include "wellsuite/burial_thermal.hpp"
#include "wellsuite/params.hpp"
#include "wellsuite/reactions.hpp"
#include "wellsuite/runfile.hpp"
#include "wellsuite/thermal.hpp"

namespace {

using namespace wellsuite::thermal;

// The Easy%Ro integration as it was before the general integrator, kept
// verbatim as the oracle of bit-for-bit identity.
namespace legacy {

constexpr double GL2_X[2] = {-0.5773502691896258, 0.5773502691896258};
constexpr double GL2_W[2] = {1.0, 1.0};
constexpr double GL3_X[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
constexpr double GL3_W[3] = {0.5555555555555556, 0.8888888888888888, 0.5555555555555556};
constexpr double GL4_X[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                             0.8611363115940526};
constexpr double GL4_W[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                             0.3478548451374538};
constexpr double C_MAX_2 = 0.02;
constexpr double C_MAX_3 = 0.15;
constexpr double C_MAX_4 = 0.5;
constexpr double SLOWEST_ENERGY_KCAL = easy_ro_energy_kcal(EASY_RO_REACTIONS - 1);
constexpr double SMALL_EXTENT = 1.0e-3;
constexpr double EXTENT_DONE = 37.0;

inline double power17(double r) {
    const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4, r16 = r8 * r8;
    return r16 * r;
}

template <int N>
void accumulate(const double* xs, const double* ws, int s, int m, double ta, double tb, double e_step,
                std::array<double, EASY_RO_REACTIONS>& add) {
    double v[N], r[N];
    for (int k = 0; k < N; ++k) {
        const double tau = (s + 0.5 * (1.0 + xs[k])) / m;
        r[k] = std::exp(-e_step / (ta + (tb - ta) * tau));
        v[k] = ws[k] * power17(r[k]);
    }
    for (int i = 0; i < EASY_RO_REACTIONS; ++i) {
        double sum = 0.0;
        for (int k = 0; k < N; ++k) {
            sum += v[k];
            v[k] *= r[k];
        }
        add[i] += sum;
    }
}

struct EasyRo {
    std::array<double, EASY_RO_REACTIONS> extent{};

    void step(double t0_C, double t1_C, double dt_Ma) {
        if (!(dt_Ma > 0.0)) return;
        const double ta = t0_C + KELVIN_AT_0C;
        const double tb = t1_C + KELVIN_AT_0C;
        const double c = 0.5 * SLOWEST_ENERGY_KCAL / GAS_CONSTANT_KCAL * std::fabs(1.0 / ta - 1.0 / tb);
        const double e_step = EASY_RO_ENERGY_STEP_KCAL / GAS_CONSTANT_KCAL;
        std::array<double, EASY_RO_REACTIONS> add{};
        int m = 1;
        if (c <= C_MAX_2) {
            accumulate<2>(GL2_X, GL2_W, 0, 1, ta, tb, e_step, add);
        } else if (c <= C_MAX_3) {
            accumulate<3>(GL3_X, GL3_W, 0, 1, ta, tb, e_step, add);
        } else {
            m = static_cast<int>(std::ceil(c / C_MAX_4));
            for (int s = 0; s < m; ++s) accumulate<4>(GL4_X, GL4_W, s, m, ta, tb, e_step, add);
        }
        const double h_s = dt_Ma * SECONDS_PER_MA / m;
        const double scale = EASY_RO_FREQUENCY_PER_S * 0.5 * h_s;
        for (int i = 0; i < EASY_RO_REACTIONS; ++i) extent[i] += scale * add[i];
    }

    double fraction_reacted() const {
        double F = 0.0;
        for (int i = 0; i < EASY_RO_REACTIONS; ++i) {
            const double x = extent[i];
            double reacted;
            if (x > EXTENT_DONE)
                reacted = 1.0;
            else if (x < SMALL_EXTENT)
                reacted = x * (1.0 - x / 2.0 * (1.0 - x / 3.0 * (1.0 - x / 4.0 * (1.0 - x / 5.0))));
            else
                reacted = -std::expm1(-x);
            F += EASY_RO_WEIGHTS[i] * reacted;
        }
        return F;
    }
};

}  // namespace legacy

// Strict equality is demanded: the reflectance of every well must not move.
TEST(EasyRoOnTheIntegrator, StepsAreBitForBitThoseOfTheRoutineItReplaced) {
    struct Step {
        double t0, t1, dt;
    } steps[] = {{10.0, 10.0, 1.0},   {10.0, 10.5, 1.0},    {10.0, 30.0, 2.5},   {30.0, 80.0, 1.0},
                 {80.0, 200.0, 0.3},  {200.0, 140.0, 5.0},  {140.0, 140.0, 0.0}, {140.0, 141.0, 1e-6},
                 {141.0, 350.0, 10.0}, {350.0, 20.0, 50.0}, {20.0, -5.0, 3.0},   {-5.0, 60.0, 1.0}};
    legacy::EasyRo old;
    EasyRo now;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.t1);
        old.step(s.t0, s.t1, s.dt);
        now.step(s.t0, s.t1, s.dt);
        for (int i = 0; i < EASY_RO_REACTIONS; ++i)
            EXPECT_EQ(now.unreacted(i), std::exp(-old.extent[static_cast<std::size_t>(i)])) << "reaction " << i;
        EXPECT_EQ(now.fraction_reacted(), old.fraction_reacted());
        EXPECT_EQ(now.reflectance_percent(), easy_ro_percent(old.fraction_reacted()));
    }
}

// The examples folder's NS-1 as wellsuite thermal runs it.
ThermalResult ns1_example() {
    auto text = [](const std::string& name) {
        std::ifstream f(std::string(WELL_EXAMPLES_DIR) + "/" + name, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    };
    records::TextReader par(text("WELL.PAR"));
    const wellsuite::Parameters prm = wellsuite::read_parameters(par, wellsuite::ParameterFile::sedhis);
    records::TextReader runfile(text("NORTHSEA.RUN"));
    records::NullWriter none;
    const auto run = wellsuite::analysis::read_run_file(runfile, prm.lit, wellsuite::ReportContext{}, none, none);
    std::vector<std::string> names;
    for (int l = 1; l <= prm.lit.NLT; ++l) names.push_back(prm.lit.LITNAM[l]);
    std::istringstream thm(text("NORTHSEA.THM"));
    const ThermalData d = read_thermal_file(thm, "NORTHSEA.THM", names);
    return run_thermal(thermal_input(wellsuite::analysis::backstrip(run, prm)), d);
}

TEST(EasyRoOnTheIntegrator, TheExampleWellKeepsEveryReflectanceBitForBit) {
    const ThermalResult r = ns1_example();
    ASSERT_GT(r.history.size(), 100u);
    int horizons = 0;
    for (int i = 0;; ++i) {
        const TemperaturePath p = horizon_path(r, i);
        if (p.empty()) break;
        ++horizons;
        // The old routine along the horizon's history gives the model's
        // values, and so does the path of the new interface.
        legacy::EasyRo old;
        const std::vector<double> along = reflectance_along(MaturityModel::easy_ro, p);
        std::size_t k = 0;
        for (const HorizonState& s : r.history) {
            if (s.horizon != i) continue;
            if (k > 0) old.step(p[k - 1].temperature_C, p[k].temperature_C, p[k - 1].age_Ma - p[k].age_Ma);
            EXPECT_EQ(s.ro_percent, easy_ro_percent(old.fraction_reacted())) << i << " " << s.age_Ma;
            EXPECT_EQ(s.ro_percent, along[k]) << i << " " << s.age_Ma;
            ++k;
        }
    }
    EXPECT_GE(horizons, 10);
}

// Rate constant (1/s) of reaction r at t_C.
long double rate(const Reaction& r, long double t_C) {
    return r.frequency_per_s * std::exp(-static_cast<long double>(r.energy_kcal) /
                                        (static_cast<long double>(GAS_CONSTANT_KCAL) * (t_C + 273.15L)));
}

// Composite Simpson in temperature (2E4 intervals, long double) of the
// extent under a constant heating rate (deg C per s).
long double simpson_extent(const Reaction& r, long double t0, long double t1, long double heating) {
    const int n = 20000;
    const long double h = (t1 - t0) / n;
    long double s = rate(r, t0) + rate(r, t1);
    for (int k = 1; k < n; ++k) s += (k % 2 ? 4.0L : 2.0L) * rate(r, t0 + k * h);
    return s * h / 3.0L / heating;
}

// The sets under test: both reflectance models, a general set of uneven
// energies and frequency factors, and a ladder whose first energy is not a
// whole number of steps.
struct NamedSet {
    const char* name;
    const ReactionSet* set;
};
const ReactionSet& uneven() {
    static const ReactionSet s({{1.0e14, 45.5, 0.2}, {3.0e13, 50.0, 0.5}, {2.0e14, 57.25, 0.3}});
    return s;
}
const ReactionSet& offset_ladder() {
    static const ReactionSet s = ReactionSet::ladder(5.0e13, 47.3, 1.1, {0.1, 0.2, 0.4, 0.2, 0.1});
    return s;
}
std::vector<NamedSet> all_sets() {
    return {{"easy-ro", &reflectance_reactions(MaturityModel::easy_ro)},
            {"basin-ro", &reflectance_reactions(MaturityModel::basin_ro)},
            {"uneven", &uneven()},
            {"offset ladder", &offset_ladder()}};
}

TEST(Reactions, IsothermalHoldingMatchesTheClosedFormOfEachSet) {
    struct Case {
        double t_C, dt_Ma;
        int steps;
    } cases[] = {{60.0, 50.0, 1}, {120.0, 10.0, 1}, {150.0, 2.0, 4}, {200.0, 0.5, 3}};
    for (const NamedSet& ns : all_sets())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ns.name) + " at " + std::to_string(c.t_C));
            ReactionState st(*ns.set);
            for (int s = 0; s < c.steps; ++s) st.step(c.t_C, c.t_C, c.dt_Ma);
            long double F = 0.0L;
            const auto& rs = ns.set->reactions();
            for (std::size_t i = 0; i < rs.size(); ++i) {
                const long double x = rate(rs[i], c.t_C) * c.dt_Ma * c.steps * 3.15576e13L;
                EXPECT_NEAR(st.extents()[i], static_cast<double>(x), 1.0e-12 * static_cast<double>(x) + 1e-300);
                F += rs[i].fraction * -std::expm1(-x);
            }
            EXPECT_NEAR(st.fraction_reacted(), static_cast<double>(F), 1.0e-14);
        }
}

TEST(Reactions, ConstantHeatingRateMatchesAnIndependentIntegration) {
    struct Case {
        double t0, t1, rate_C_per_Ma;
        int steps;
    } cases[] = {{20.0, 200.0, 2.0, 1}, {20.0, 160.0, 5.0, 7}, {50.0, 250.0, 20.0, 3}, {100.0, 140.0, 0.5, 2}};
    for (const NamedSet& ns : all_sets())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ns.name) + " at " + std::to_string(c.rate_C_per_Ma));
            ReactionState st(*ns.set);
            const double span = (c.t1 - c.t0) / c.steps;
            for (int s = 0; s < c.steps; ++s) st.step(c.t0 + s * span, c.t0 + (s + 1) * span, span / c.rate_C_per_Ma);
            long double F = 0.0L;
            const auto& rs = ns.set->reactions();
            for (std::size_t i = 0; i < rs.size(); ++i) {
                const long double x = simpson_extent(rs[i], c.t0, c.t1, c.rate_C_per_Ma / 3.15576e13L);
                EXPECT_NEAR(std::exp(-st.extents()[i]), static_cast<double>(std::exp(-x)), 1.0e-9) << i;
                F += rs[i].fraction * -std::expm1(-x);
            }
            EXPECT_NEAR(st.fraction_reacted(), static_cast<double>(F), 1.0e-9);
        }
}

TEST(Reactions, LadderAndListedFormsOfOneSetAgree) {
    // The ladder's products against one exponential per reaction.
    const ReactionSet& ladder = offset_ladder();
    const ReactionSet listed(ladder.reactions());
    ReactionState a(ladder), b(listed);
    const double path[][2] = {{10.0, 0.0}, {90.0, 30.0}, {160.0, 12.0}, {175.0, 1.0}, {120.0, 20.0}};
    for (std::size_t k = 1; k < std::size(path); ++k) {
        a.step(path[k - 1][0], path[k][0], path[k][1]);
        b.step(path[k - 1][0], path[k][0], path[k][1]);
        for (std::size_t i = 0; i < ladder.size(); ++i)
            EXPECT_NEAR(a.extents()[i], b.extents()[i], 1.0e-12 * b.extents()[i]);
    }
    EXPECT_GT(a.conversion(), 0.1);
}

TEST(ReflectanceModels, EndsOfTheScale) {
    // Nothing reacted gives each model's intercept; everything reacted its
    // top, the intercept times exp(slope x the sum of the fractions).
    struct Case {
        MaturityModel m;
        double fresh, done;
    } cases[] = {{MaturityModel::easy_ro, std::exp(-1.6), std::exp(-1.6 + 3.7 * 0.85)},
                 {MaturityModel::basin_ro, 0.2104, 0.2104 * std::exp(3.7 * 0.9215)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(maturity_model_name(c.m)));
        const TemperaturePath held = {{200.0, 400.0}, {100.0, 400.0}};
        const std::vector<double> ro = reflectance_along(c.m, held);
        EXPECT_NEAR(ro[0], c.fresh, 1.0e-15);
        EXPECT_NEAR(ro[1], c.done, 1.0e-12);
    }
    EXPECT_NEAR(reflectance_reactions(MaturityModel::basin_ro).total_fraction(), 0.9215, 1.0e-15);
}

TEST(ReflectanceModels, BasinRoIsEasyRoScaledInTimeAtOneTemperature) {
    // Same energies, another frequency factor: holding for t under Basin%Ro
    // reacts each reaction as far as holding for t A_basin / A_easy under
    // Easy%Ro.
    const double a_basin = std::exp(BASIN_RO_LN_FREQUENCY_PER_MA) / SECONDS_PER_MA;
    ReactionState basin(reflectance_reactions(MaturityModel::basin_ro));
    ReactionState easy(reflectance_reactions(MaturityModel::easy_ro));
    basin.step(130.0, 130.0, 10.0);
    easy.step(130.0, 130.0, 10.0 * a_basin / EASY_RO_FREQUENCY_PER_S);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(basin.extents()[i], easy.extents()[i], 1e-13 * easy.extents()[i]);
}

TEST(ReflectanceModels, AllModelsInOnePassAgreeWithEachAlone) {
    const TemperaturePath p = {{150.0, 5.0}, {120.0, 60.0}, {80.0, 140.0}, {60.0, 190.0}, {20.0, 120.0}, {0.0, 30.0}};
    const auto all = reflectances_along(p);
    for (std::size_t m = 0; m < MATURITY_MODELS.size(); ++m) {
        SCOPED_TRACE(std::string(maturity_model_name(MATURITY_MODELS[m])));
        const std::vector<double> alone = reflectance_along(MATURITY_MODELS[m], p);
        ASSERT_EQ(all[m].size(), p.size());
        for (std::size_t k = 0; k < p.size(); ++k) EXPECT_NEAR(all[m][k], alone[k], 1.0e-13 * alone[k]);
        if (m == 0) {
            EXPECT_EQ(all[m], alone);   // Easy%Ro is integrated as itself
        }
    }
    EXPECT_GT(all[1].back(), 1.0);
}

TEST(ReflectanceModels, NamesOfTheModelOption) {
    for (MaturityModel m : MATURITY_MODELS) EXPECT_EQ(maturity_model_from_name(maturity_model_name(m)), m);
    EXPECT_EQ(maturity_model_from_name("Basin-Ro"), MaturityModel::basin_ro);
    EXPECT_EQ(maturity_model_from_name("easy-rodl"), std::nullopt);
    EXPECT_EQ(maturity_model_from_name(""), std::nullopt);
}

TEST(Reactions, BadSetsAreRefused) {
    EXPECT_THROW(ReactionSet(std::vector<Reaction>{}), std::invalid_argument);
    EXPECT_THROW(ReactionSet({{0.0, 50.0, 1.0}}), std::invalid_argument);
    EXPECT_THROW(ReactionSet({{1e14, -1.0, 1.0}}), std::invalid_argument);
    EXPECT_THROW(ReactionSet({{1e14, 50.0, -0.1}}), std::invalid_argument);
    EXPECT_THROW(ReactionSet({{1e14, 50.0, 0.0}}), std::invalid_argument);
    EXPECT_THROW(ReactionSet::ladder(1e14, 50.0, 0.0, {1.0}), std::invalid_argument);
    std::vector<double> wrong(3, 0.0);
    EXPECT_THROW(uneven().advance(10.0, 20.0, 1.0, std::span<double>(wrong.data(), 2)), std::invalid_argument);
}

}  // namespace
