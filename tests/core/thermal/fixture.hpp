// Burial histories for the thermal tests, decompacted here from present-day
// depths with exponential porosity phi = phi0 exp(-c z) (c = 0: constant),
// whose solid thickness has a closed form.
#pragma once

#include <cmath>
#include <vector>

#include "wellsuite/thermal.hpp"

namespace thermal_fixture {

struct Unit {
    double base_km;   // present depth of the unit's base below the surface
    double age_Ma;    // age of that base
    int lith;
    double phi0;
    double c;         // 1/km
};

inline double solid(const Unit& u, double a, double b) {
    if (u.c == 0.0) return (1.0 - u.phi0) * (b - a);
    return (b - a) - u.phi0 / u.c * (std::exp(-u.c * a) - std::exp(-u.c * b));
}

// Base depth below a with solid thickness s (Newton, converged to 1E-14 km).
inline double base_below(const Unit& u, double a, double s) {
    double b = a + s;
    for (int it = 0; it < 100; ++it) {
        const double g = solid(u, a, b) - s;
        const double slope = 1.0 - u.phi0 * std::exp(-u.c * b);
        const double next = b - g / slope;
        if (std::fabs(next - b) < 1.0e-14) return next;
        b = next;
    }
    return b;
}

// Units from the top down; the surface (horizon 0) is at present_age_Ma.
inline wellsuite::thermal::BurialHistory make_history(const std::vector<Unit>& units,
                                                      double present_age_Ma = 0.0) {
    wellsuite::thermal::BurialHistory h;
    const int n = static_cast<int>(units.size());
    h.age_Ma.push_back(present_age_Ma);
    h.lith.push_back(0);
    std::vector<double> solids(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        const Unit& u = units[i - 1];
        h.age_Ma.push_back(u.age_Ma);
        h.lith.push_back(u.lith);
        solids[i] = solid(u, i == 1 ? 0.0 : units[i - 2].base_km, u.base_km);
    }
    h.depth_km.assign(n + 1, {});
    for (int i = 0; i <= n; ++i) h.depth_km[i].assign(i + 1, 0.0);
    for (int j = 0; j <= n; ++j)
        for (int i = j + 1; i <= n; ++i)
            h.depth_km[i][j] = base_below(units[i - 1], h.depth_km[i - 1][j], solids[i]);
    h.porosity = [units](int unit, double z) {
        const Unit& u = units[unit - 1];
        return u.phi0 * std::exp(-u.c * z);
    };
    return h;
}

// Well NS-1 of the examples: ages and depths below the sea floor of its run
// file, the exponential functions of its parameter file's lithologies.
inline std::vector<Unit> ns1_units() {
    const double age[] = {2.6, 5.3, 23.0, 33.9, 56.0, 61.6, 66.0, 72.1, 83.6,
                          93.9, 100.5, 145.0, 157.3, 166.1, 174.1, 201.3, 237.0, 252.2};
    const double depth_m[] = {520, 790, 1210, 1650, 2080, 2230, 2310, 2620, 2890,
                              3010, 3080, 3290, 3520, 3700, 3890, 4110, 4480, 4650};
    const int lith[] = {6, 1, 3, 1, 1, 2, 5, 5, 5, 4, 4, 1, 1, 2, 2, 3, 6, 3};
    const double phi0[] = {0, 0.63, 0.49, 0.56, 0.50, 0.70, 0.56};
    const double c[] = {0, 0.51, 0.27, 0.43, 0.50, 0.71, 0.39};
    std::vector<Unit> u;
    for (int i = 0; i < 18; ++i)
        u.push_back({(depth_m[i] - 115.0) / 1000.0, age[i], lith[i], phi0[lith[i]], c[lith[i]]});
    return u;
}

// Parameters of NS-1's six types: the published defaults where the name has
// them, shaly sandstone between shale and sandstone.
inline wellsuite::thermal::ThermalParameters ns1_parameters() {
    using namespace wellsuite::thermal;
    ThermalParameters p;
    p.surface_temperature_C = {{0.0, 6.0}, {66.0, 15.0}};
    p.heat_flow_mW_m2 = {{0.0, 62.0}, {140.0, 75.0}};
    const char* names[] = {"", "Shale", "Sandstone", "Siltstone", "Limestone", "Chalk"};
    for (int t = 1; t <= 5; ++t) {
        p.lith[t] = *published_lithology(names[t]);
        p.lith_name[t] = names[t];
    }
    p.lith[6] = {2.58, 1.3};
    p.lith_name[6] = "Shaly sandstone";
    return p;
}

// The benchmark well: 100 units of 50 m down to 5 km, deposited every 2.5 Ma
// since 250 Ma, the five exponential functions of the example lithologies in
// turn.
inline std::vector<Unit> hundred_units() {
    const double phi0[] = {0.63, 0.49, 0.56, 0.50, 0.70};
    const double c[] = {0.51, 0.27, 0.43, 0.50, 0.71};
    std::vector<Unit> u;
    for (int i = 1; i <= 100; ++i) {
        const int t = (i - 1) % 5;
        u.push_back({0.05 * i, 2.5 * i, t + 1, phi0[t], c[t]});
    }
    return u;
}

// NS-1's parameters at a 1 Ma time step with four reflectances and two
// temperatures, the benchmarks' data.
inline wellsuite::thermal::ThermalData data_with_samples() {
    wellsuite::thermal::ThermalData d;
    d.parameters = ns1_parameters();
    d.parameters.time_step_Ma = 1.0;
    for (double z : {1.0, 2.0, 3.0, 4.0}) d.reflectances.push_back({z, 0.8, 0});
    for (double z : {1.5, 3.5}) d.temperatures.push_back({z, 100.0, "BHT", 0});
    return d;
}

}  // namespace thermal_fixture
