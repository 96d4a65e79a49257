// Level and interval quantities of the result pages.
#include "wellsuite/levdat.hpp"

#include <string>

#include "records/layout.hpp"
#include "records/text.hpp"
#include "wellsuite/error.hpp"

namespace wellsuite::analysis {
namespace {

constexpr std::string_view DEPDAT_TAG = " -- function DEPDAT";
constexpr std::string_view DIFDAT_TAG = " -- function DIFDAT";
constexpr std::string_view ILLEGAL = "0Illegal value of argument ";

[[noreturn]] void illegal(std::string rec) { throw wellsuite::Error({std::move(rec)}); }

void check_level(const RunData& d, int16_t LEVEL) {
    if (LEVEL < 0 || LEVEL > d.NU)
        illegal(records::format1("A,I3,A", {"0Illegal value of argument LEVEL = ",
                                            static_cast<int>(LEVEL), DEPDAT_TAG}));
}

void check_interval(const RunData& d, int16_t LEVEL) {
    if (LEVEL < 1 || LEVEL > d.NU)
        illegal(records::format1("A,A,A,I3,A",
                                 {ILLEGAL, "LEVEL", " = ", static_cast<int>(LEVEL), DIFDAT_TAG}));
}

// The level quantities of DEPDAT at level k of a checked call, each in the
// order of its formula; level_data takes them without the names.
inline float wm(const RunData& d, int k) { return (d.WMIN[k] + d.WMAX[k]) / 2.0f; }

inline float udb(const RunData& d, int k) { return (wm(d, k) + d.DEPTH[d.NU]) - d.DEPTH[k]; }

inline float zt(const RunData& d, int k) { return wm(d, k) + d.ZDEC(d.NU, k); }

// Subsidence corrected for the mean water depth and the sea level sl (km).
inline float corrected(const RunData& d, int k, float sl) {
    float y = d.YLOAD[k];
    y = y + wm(d, k);
    const float ksl = d.RHOW / (d.RHOW - d.RHOM);
    return y + sl * ksl;
}

inline float yax(const RunData& d, int k) { return corrected(d, k, d.SLMAX[k]); }
inline float yam(const RunData& d, int k) { return corrected(d, k, d.SLMIN[k]); }
inline float yss(const RunData& d, int k) { return corrected(d, k, (d.SLMIN[k] + d.SLMAX[k]) / 2.0f); }

inline float psm(const RunData& d, int k) {
    const int nu = d.NU;
    if (d.ZDEC(nu, k) <= 0.0f) return 0.0f;
    const float r = d.YLOAD[k] / d.ZDEC(nu, k);
    return r * d.RHOW + (1.0f - r) * d.RHOM;
}

// km per Ma times 100 is cm per 1000 y.
inline float rate(const RunData& d, int l, float value) { return (value * 100.0f) / (d.AGE[l] - d.AGE[l - 1]); }

}  // namespace

float mean_water_depth(const RunData& d, int k) { return wm(d, k); }

float burial_depth(const RunData& d, int i, int k) { return wm(d, k) + d.ZDEC(i, k); }

float DEPDAT(const RunData& d, std::string_view VARNAME, int16_t LEVEL) {
    check_level(d, LEVEL);
    const std::string_view name = records::trim_right(VARNAME);
    const int k = LEVEL;
    if (name == "PSM") return psm(d, k);
    if (name == "UDB") return udb(d, k);
    if (name == "ZT") return zt(d, k);
    if (name == "Y") return d.YLOAD[k];
    // The sea level by the third letter: M minimum, X maximum, else mean.
    if (name == "YAM") return yam(d, k);
    if (name == "YAX") return yax(d, k);
    if (name == "YSS") return yss(d, k);
    illegal(records::format1("A,A,A", {"0Illegal value of argument VARNAME = ", VARNAME, DEPDAT_TAG}));
}

float DIFDAT(const RunData& d, std::string_view VARNAME, int16_t LEVEL, int16_t TYPE) {
    check_interval(d, LEVEL);
    if (TYPE < 0 || TYPE > 1)
        illegal(records::format1("A,A,A,I3,A",
                                 {ILLEGAL, "TYPE", " = ", static_cast<int>(TYPE), DIFDAT_TAG}));
    const std::string_view name = records::trim_right(VARNAME);
    const int l = LEVEL;
    float value;
    if (name == "S") {
        value = d.DEPTH[l] - d.DEPTH[l - 1];
    } else if (name == "RS") {
        value = d.ZDEC(l, l - 1);
    } else if (name == "SA") {
        value = d.SOLID[l];
    } else {
        // The older level first, so that its errors come first.
        const float older = DEPDAT(d, VARNAME, LEVEL);
        const float younger = DEPDAT(d, VARNAME, static_cast<int16_t>(LEVEL - 1));
        value = younger - older;
    }
    if (TYPE == 1) value = rate(d, l, value);
    return value;
}

LevelData level_data(const RunData& d, int16_t k) {
    check_level(d, k);
    LevelData v;
    v.UDB = udb(d, k);
    v.ZT = zt(d, k);
    v.Y = d.YLOAD[k];
    v.YAX = yax(d, k);
    v.YAM = yam(d, k);
    v.YSS = yss(d, k);
    v.PSM = psm(d, k);
    return v;
}

IntervalData interval_data(const RunData& d, int16_t l) {
    check_interval(d, l);
    // Each change is the younger level's value less the older's, as DIFDAT
    // gives it.
    const int o = l, y = l - 1;
    IntervalData v;
    v.S = d.DEPTH[l] - d.DEPTH[l - 1];
    v.RS = d.ZDEC(l, l - 1);
    v.SA = d.SOLID[l];
    v.SR = rate(d, l, v.S);
    v.RSR = rate(d, l, v.RS);
    v.SAR = rate(d, l, v.SA);
    v.UDBR = rate(d, l, udb(d, y) - udb(d, o));
    v.ZTR = rate(d, l, zt(d, y) - zt(d, o));
    v.YAXR = rate(d, l, yax(d, y) - yax(d, o));
    v.YAMR = rate(d, l, yam(d, y) - yam(d, o));
    v.YSSR = rate(d, l, yss(d, y) - yss(d, o));
    return v;
}

}  // namespace wellsuite::analysis
