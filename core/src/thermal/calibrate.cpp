// Calibration of the basal heat flow against measured maturity and
// temperatures.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "wellsuite/error.hpp"
#include "wellsuite/thermal.hpp"
#include "field.hpp"

namespace wellsuite::thermal {

namespace {

constexpr const char* TAG = " -- heat flow calibration";

// 1/phi and 1/phi**2 of the golden section, phi = (1 + sqrt 5)/2.
constexpr double INV_PHI = 0.6180339887498949;
constexpr double INV_PHI2 = 0.3819660112501051;
constexpr int MAX_GOLDEN = 200;

double sum_sq(const std::vector<SampleFit>& f, double sigma) {
    double s = 0.0;
    for (const SampleFit& x : f) s += (x.residual / sigma) * (x.residual / sigma);
    return s;
}

ThermalData with_parameter(const ThermalData& d, const CalibrationSettings& s, double v) {
    ThermalData c = d;
    if (s.mode == CalibrationMode::constant_heat_flow)
        c.parameters.heat_flow_mW_m2 = {{0.0, v}};
    else
        for (AgePoint& a : c.parameters.heat_flow_mW_m2) a.value *= v;
    return c;
}

}  // namespace

double misfit_of(const ThermalResult& r, MisfitTarget target, const CalibrationSettings& s) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    switch (target) {
    case MisfitTarget::reflectance: return r.misfit.rms_ro_percent;
    case MisfitTarget::temperature: return r.misfit.rms_temperature_C;
    case MisfitTarget::combined: {
        const std::size_t n = r.temperature_fit.size() + r.reflectance_fit.size();
        if (n == 0) return nan;
        return std::sqrt((sum_sq(r.temperature_fit, s.sigma_temperature_C) +
                          sum_sq(r.reflectance_fit, s.sigma_ro_percent)) /
                         static_cast<double>(n));
    }
    }
    return nan;
}

Calibration calibrate(const BurialHistory& h, const ThermalData& d, const CalibrationSettings& s,
                      const ModelOptions& options) {
    return detail::calibrate_with(d, s, [&](const ThermalData& c) { return run_thermal(h, c, options); });
}

Calibration detail::calibrate_with(const ThermalData& d, const CalibrationSettings& s,
                                   const Runner& run) {
    const bool no_ro = d.reflectances.empty(), no_t = d.temperatures.empty();
    if ((s.target == MisfitTarget::reflectance && no_ro) ||
        (s.target == MisfitTarget::temperature && no_t) ||
        (s.target == MisfitTarget::combined && no_ro && no_t))
        throw Error({std::string("0No measured values to calibrate against") + TAG});
    if (!(s.lower > 0.0 && s.upper > s.lower && std::isfinite(s.upper)))
        throw Error({std::string("0Calibration bounds must be 0 < lower < upper") + TAG,
                     "    Lower: " + shortest_decimal(s.lower) + "   upper: " + shortest_decimal(s.upper)});
    if (s.curve_points < 3 || !(s.tolerance > 0.0))
        throw Error({std::string("0Calibration needs 3 curve points or more and a positive tolerance") + TAG});
    if (s.curve_points > CURVE_POINTS_MAX)
        throw Error({std::string("0Calibration curve points exceed ") + std::to_string(CURVE_POINTS_MAX) + TAG,
                     "    Curve points: " + std::to_string(s.curve_points)});
    if (s.target == MisfitTarget::combined && !(s.sigma_ro_percent > 0.0 && s.sigma_temperature_C > 0.0))
        throw Error({std::string("0Calibration sigmas must be positive") + TAG});

    Calibration c;
    c.settings = s;
    // The misfit does not depend on the source rocks: the search runs
    // without them, the model at the best value with them.
    ThermalData searched = d;
    searched.source_rocks.clear();
    auto eval = [&](double v) { return misfit_of(run(with_parameter(searched, s, v)), s.target, s); };

    // The curve brackets the smallest misfit among its points; the golden
    // section then searches between that point's neighbours, which keeps it
    // in the right valley if the curve has more than one.
    const int np = s.curve_points;
    int best = 0;
    for (int k = 0; k < np; ++k) {
        const double v = s.lower + (s.upper - s.lower) * k / (np - 1);
        c.curve.push_back({v, eval(v)});
        if (c.curve[k].misfit < c.curve[best].misfit) best = k;
    }
    double a = c.curve[std::max(best - 1, 0)].value;
    double b = c.curve[std::min(best + 1, np - 1)].value;
    double x1 = a + INV_PHI2 * (b - a), x2 = a + INV_PHI * (b - a);
    double f1 = eval(x1), f2 = eval(x2);
    c.search.push_back({x1, f1});
    c.search.push_back({x2, f2});
    for (int it = 0; it < MAX_GOLDEN && b - a > s.tolerance; ++it) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = a + INV_PHI2 * (b - a);
            f1 = eval(x1);
            c.search.push_back({x1, f1});
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + INV_PHI * (b - a);
            f2 = eval(x2);
            c.search.push_back({x2, f2});
        }
    }
    // The best point seen, curve included: an end point of the bounds can
    // be the minimum.
    CalibrationPoint bp = c.curve[best];
    for (const CalibrationPoint& p : c.search)
        if (p.misfit < bp.misfit) bp = p;
    c.best = bp.value;
    c.misfit = bp.misfit;
    c.result = run(with_parameter(d, s, c.best));
    return c;
}

}  // namespace wellsuite::thermal
