// The figures of wellsuite thermal: the burial history with its isotherms,
// maturity windows and source rocks, the kerogen conversion of the source
// rocks through time, and the present-day temperature and reflectance
// profiles beside the measurements. Hand-written SVG with the axes of
// sedplot's toolkit (programs/sedplot/svg.hpp).
#pragma once

#include <string>

#include "wellsuite/thermal.hpp"
#include "wellsuite/transient.hpp"

namespace wellsuite_cli {

// What both figures show of one well.
struct ThermalFigure {
    std::string title;                                  // well name as the run file gives it
    std::string sources;                                // file names, for the foot line
    const wellsuite::thermal::BurialHistory* history;   // the column through time
    const wellsuite::thermal::ThermalData* data;        // parameters as run, and the samples
    const wellsuite::thermal::ThermalResult* result;    // the model with those parameters
    // The transient model's run (result is then its thermal part), null for
    // the steady model.
    const wellsuite::thermal::TransientResult* transient = nullptr;
};

// Depth below the sea floor (km) against age (Ma): every horizon through
// time, the isotherms every 20 deg C and the maturity windows shaded (0.6
// to 1.0, 1.0 to 1.3 and from 1.3 %Ro). Temperature and %Ro are linear
// between the horizons and step boundaries of the result (on the two
// triangles of every cell), so the contours follow the model's own values.
std::string thermal_history_svg(const ThermalFigure& f);

// Present-day temperature (deg C) and %Ro against depth below the sea floor
// (km): the modelled geotherm (present_temperature, 200 depths; the
// transient model's nodes through the sediments), the
// modelled %Ro of the horizons and sample depths, the measured values (by
// kind) and the thresholds of the windows. Throws what present_temperature
// throws (not for a result that run_thermal gave with the same inputs).
std::string thermal_profile_svg(const ThermalFigure& f);

// Heat flow (mW/m2) against age (Ma) of the transient model: out of the
// sediment surface and into the base of the sediments at every step
// boundary. Needs f.transient.
std::string thermal_heat_flow_svg(const ThermalFigure& f);

// The transformation ratio (0 to 1) of every source rock of the result
// against age (Ma), from each one's deposition, with the thresholds of the
// generation windows and the ages at which they are reached. The burial
// history (thermal_history_svg) shows the same ratio as a band along each
// source-rock horizon.
std::string generation_svg(const ThermalFigure& f);

}  // namespace wellsuite_cli
