// Reflectance and kerogen conversion along a temperature history.
#include <cmath>
#include <limits>
#include <string>

#include "wellsuite/error.hpp"
#include "wellsuite/reactions.hpp"

namespace wellsuite::thermal {

namespace {

constexpr const char* TAG = " -- maturity";
// Crossings are found to this TR (or until the bracket is this narrow, as a
// fraction of the step).
constexpr double CROSSING_TOLERANCE = 1.0e-9;
constexpr double CROSSING_NARROWEST = 1.0e-14;
constexpr int CROSSING_ITERATIONS_MAX = 200;

std::string num(double x) { return shortest_decimal(x); }

void check_path(const TemperaturePath& path) {
    for (std::size_t k = 0; k < path.size(); ++k) {
        if (!(path[k].temperature_C > -KELVIN_AT_0C))
            throw Error({std::string("0Temperature at or below absolute zero") + TAG,
                         "    At " + num(path[k].age_Ma) + " Ma: " + num(path[k].temperature_C) + " deg C"});
        if (k > 0 && !(path[k].age_Ma < path[k - 1].age_Ma))
            throw Error({std::string("0Ages of a temperature history not decreasing") + TAG,
                         "    " + num(path[k - 1].age_Ma) + " Ma then " + num(path[k].age_Ma) + " Ma"});
    }
}

// Fraction tau of a step from (state, temperature ta) to temperature tb
// over dt at which the conversion reaches target (Illinois regula falsi;
// the conversion grows with tau).
double crossing(const ReactionState& start, double ta, double tb, double dt, double target) {
    ReactionState e = start;   // the trial states, its extents' room reused
    auto g = [&](double tau) {
        e = start;
        e.step(ta, ta + (tb - ta) * tau, dt * tau);
        return e.conversion() - target;
    };
    double lo = 0.0, hi = 1.0;
    double glo = g(lo), ghi = g(hi);
    if (!(ghi >= 0.0)) return 1.0;
    if (!(glo < 0.0)) return 0.0;
    int side = 0;
    for (int it = 0; it < CROSSING_ITERATIONS_MAX; ++it) {
        const double tau = (lo * ghi - hi * glo) / (ghi - glo);
        const double gt = g(tau);
        if (std::fabs(gt) < CROSSING_TOLERANCE || hi - lo < CROSSING_NARROWEST) return tau;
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

}  // namespace

TemperaturePath horizon_path(const ThermalResult& r, int horizon) {
    TemperaturePath p;
    for (const HorizonState& s : r.history)
        if (s.horizon == horizon) p.push_back({s.age_Ma, s.temperature_C});
    return p;
}

std::vector<double> reflectance_along(MaturityModel m, const TemperaturePath& path) {
    check_path(path);
    ReactionState state(reflectance_reactions(m), ReactionState::Finished::skipped);
    std::vector<double> ro;
    ro.reserve(path.size());
    for (std::size_t k = 0; k < path.size(); ++k) {
        if (k > 0)
            state.step(path[k - 1].temperature_C, path[k].temperature_C, path[k - 1].age_Ma - path[k].age_Ma);
        ro.push_back(reflectance_percent(m, state.fraction_reacted()));
    }
    return ro;
}

std::array<std::vector<double>, MATURITY_MODELS.size()> reflectances_along(const TemperaturePath& path) {
    static_assert(MATURITY_MODELS.size() == 2 && BASIN_RO_REACTIONS == EASY_RO_REACTIONS &&
                      BASIN_RO_FIRST_ENERGY_KCAL == EASY_RO_FIRST_ENERGY_KCAL &&
                      BASIN_RO_ENERGY_STEP_KCAL == EASY_RO_ENERGY_STEP_KCAL,
                  "the models must share their energies");
    check_path(path);
    const ReactionSet& easy = reflectance_reactions(MaturityModel::easy_ro);
    const ReactionSet& basin = reflectance_reactions(MaturityModel::basin_ro);
    const double ratio = basin.reactions()[0].frequency_per_s / easy.reactions()[0].frequency_per_s;
    // Basin%Ro's extents are Easy%Ro's times the ratio of their frequency
    // factors. Reactions 0..done-1 are finished under both models and no
    // longer integrated; done_easy and done_basin are the sums of their
    // fractions, added in order as the fraction reacted adds them.
    std::vector<double> extent(easy.size(), 0.0);
    std::array<double, EASY_RO_REACTIONS> scaled{};
    std::size_t done = 0;
    double done_easy = 0.0, done_basin = 0.0;
    std::array<std::vector<double>, MATURITY_MODELS.size()> ro;
    for (auto& v : ro) v.reserve(path.size());
    for (std::size_t k = 0; k < path.size(); ++k) {
        if (k > 0) {
            easy.advance(path[k - 1].temperature_C, path[k].temperature_C, path[k - 1].age_Ma - path[k].age_Ma,
                         extent, done);
            while (done < extent.size() && extent[done] > REACTION_EXTENT_DONE &&
                   extent[done] * ratio > REACTION_EXTENT_DONE) {
                done_easy += easy.reactions()[done].fraction;
                done_basin += basin.reactions()[done].fraction;
                ++done;
            }
        }
        for (std::size_t i = done; i < scaled.size(); ++i) scaled[i] = extent[i] * ratio;
        ro[0].push_back(reflectance_percent(MaturityModel::easy_ro, easy.fraction_reacted(extent, done, done_easy)));
        ro[1].push_back(reflectance_percent(MaturityModel::basin_ro, basin.fraction_reacted(scaled, done, done_basin)));
    }
    return ro;
}

Generation generation_along(const ReactionSet& kinetics, const TemperaturePath& path) {
    check_path(path);
    Generation g;
    g.window_age_Ma.fill(std::numeric_limits<double>::quiet_NaN());
    g.transformation_ratio.reserve(path.size());
    ReactionState state(kinetics, ReactionState::Finished::skipped);
    ReactionState before = state;   // the state at the start of a step
    std::size_t next = 0;   // first threshold not yet reached
    for (std::size_t k = 0; k < path.size(); ++k) {
        if (k > 0) {
            const double ta = path[k - 1].temperature_C, tb = path[k].temperature_C;
            const double dt = path[k - 1].age_Ma - path[k].age_Ma;
            before = state;
            state.step(ta, tb, dt);
            const double tr = state.conversion();
            while (next < GENERATION_THRESHOLDS.size() && tr >= GENERATION_THRESHOLDS[next]) {
                const double tau = crossing(before, ta, tb, dt, GENERATION_THRESHOLDS[next]);
                g.window_age_Ma[next] = path[k - 1].age_Ma - tau * dt;
                ++next;
            }
        }
        g.transformation_ratio.push_back(state.conversion());
    }
    return g;
}

}  // namespace wellsuite::thermal
