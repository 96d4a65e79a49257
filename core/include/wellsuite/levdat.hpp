// Level data: every burial, subsidence and rate figure of the result pages,
// by the quantity names of the table legends or all at once.
#pragma once

#include <cstdint>
#include <string_view>

#include "wellsuite/rundata.hpp"

namespace wellsuite::analysis {

// Wm(k) = (WMIN(k) + WMAX(k)) / 2, the mean paleo water depth at level k (km).
// Inline: the third result page takes one for each of its values.
inline float mean_water_depth(const RunData& d, int k) { return (d.WMIN[k] + d.WMAX[k]) / 2.0f; }

// Wm(k) + ZDEC(i, k): the depth of horizon i below sea level at level k
// (km, k <= i), as the third result page shows it.
inline float burial_depth(const RunData& d, int i, int k) { return mean_water_depth(d, k) + d.ZDEC(i, k); }

// Level quantity VARNAME of d at level LEVEL (0..NU, horizon LEVEL at
// AGE(LEVEL)), after decompact and load_correction: "UDB" uncorrected
// burial depth, "ZT" decompacted burial depth, "Y" water-filled subsidence,
// "YAX", "YAM", "YSS" subsidence corrected for the mean water depth and the
// maximum, minimum, mean sea level (km), "PSM" mean sediment density
// (kg/m3; 0 over an empty column). Names are compared with trailing blanks
// ignored, case significant. Throws wellsuite::Error (" -- function
// DEPDAT") for a level outside 0..NU or an unknown name.
float DEPDAT(const RunData& d, std::string_view VARNAME, int16_t LEVEL);

// Interval quantity of d over interval LEVEL (1..NU, the deposition of unit
// LEVEL from AGE(LEVEL) to AGE(LEVEL-1)): "S" observed thickness, "RS"
// restored thickness, "SA" solid thickness, or the change
// DEPDAT(VARNAME, LEVEL-1) - DEPDAT(VARNAME, LEVEL) of any other name (km).
// TYPE 0 gives the difference, TYPE 1 the rate in cm/1000 y
// ((value * 100) / duration in Ma). Throws wellsuite::Error (" -- function
// DIFDAT") for a level outside 1..NU or a TYPE other than 0 and 1, and
// DEPDAT's for an unknown name.
float DIFDAT(const RunData& d, std::string_view VARNAME, int16_t LEVEL, int16_t TYPE);

// The quantities of the first result page at one level (DEPDAT).
struct LevelData {
    float UDB = 0.0f, ZT = 0.0f, Y = 0.0f, YAX = 0.0f, YAM = 0.0f, YSS = 0.0f;  // km
    float PSM = 0.0f;                                                          // kg/m3
};

// The quantities of the second result page over one interval (DIFDAT):
// thicknesses (TYPE 0) and rates (TYPE 1) of the page's columns.
struct IntervalData {
    float S = 0.0f, RS = 0.0f, SA = 0.0f;   // km: observed, restored, solid thickness
    // cm/1000 y: sedimentation, restored sedimentation, solids accumulation,
    // burial (uncorrected, decompacted) and subsidence rates (maximum,
    // minimum, average sea level).
    float SR = 0.0f, RSR = 0.0f, SAR = 0.0f, UDBR = 0.0f, ZTR = 0.0f;
    float YAXR = 0.0f, YAMR = 0.0f, YSSR = 0.0f;
};

// Every DEPDAT quantity of level k (0..NU); the errors of DEPDAT.
LevelData level_data(const RunData& d, int16_t k);

// Every DIFDAT quantity of interval l (1..NU); the errors of DIFDAT.
IntervalData interval_data(const RunData& d, int16_t l);

}  // namespace wellsuite::analysis
