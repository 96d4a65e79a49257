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

// The level quantities of DEPDAT, told apart once per call by their names.
enum class Quantity { PSM, UDB, ZT, Y, YAM, YAX, YSS, none };

// The quantity a name (trailing blanks trimmed) stands for.
Quantity quantity_of(std::string_view name) {
    switch (name.size()) {
    case 1:
        return name[0] == 'Y' ? Quantity::Y : Quantity::none;
    case 2:
        return name == "ZT" ? Quantity::ZT : Quantity::none;
    case 3:
        if (name == "PSM") return Quantity::PSM;
        if (name == "UDB") return Quantity::UDB;
        if (name == "YAM") return Quantity::YAM;
        if (name == "YAX") return Quantity::YAX;
        if (name == "YSS") return Quantity::YSS;
        return Quantity::none;
    default:
        return Quantity::none;
    }
}

// DEPDAT of a known quantity q at a level k that has been checked.
float level_value(const RunData& d, Quantity q, int k) {
    const int nu = d.NU;
    switch (q) {
    case Quantity::PSM: {
        if (d.ZDEC(nu, k) <= 0.0f) return 0.0f;
        const float r = d.YLOAD[k] / d.ZDEC(nu, k);
        return r * d.RHOW + (1.0f - r) * d.RHOM;
    }
    case Quantity::UDB: return (mean_water_depth(d, k) + d.DEPTH[nu]) - d.DEPTH[k];
    case Quantity::ZT: return mean_water_depth(d, k) + d.ZDEC(nu, k);
    case Quantity::Y: return d.YLOAD[k];
    default: {
        const float y = d.YLOAD[k] + mean_water_depth(d, k);
        // The sea level by the third letter: M minimum, X maximum, else mean.
        float sl;
        if (q == Quantity::YAM) sl = d.SLMIN[k];
        else if (q == Quantity::YAX) sl = d.SLMAX[k];
        else sl = (d.SLMIN[k] + d.SLMAX[k]) / 2.0f;
        const float ksl = d.RHOW / (d.RHOW - d.RHOM);
        return y + sl * ksl;
    }
    }
}

// The quantity named VARNAME, or DEPDAT's error for a name it does not know.
Quantity known_quantity(std::string_view VARNAME) {
    const Quantity q = quantity_of(records::trim_right(VARNAME));
    if (q == Quantity::none)
        illegal(records::format1("A,A,A", {"0Illegal value of argument VARNAME = ", VARNAME, DEPDAT_TAG}));
    return q;
}

}  // namespace

float DEPDAT(const RunData& d, std::string_view VARNAME, int16_t LEVEL) {
    if (LEVEL < 0 || LEVEL > d.NU)
        illegal(records::format1("A,I3,A", {"0Illegal value of argument LEVEL = ",
                                            static_cast<int>(LEVEL), DEPDAT_TAG}));
    return level_value(d, known_quantity(VARNAME), LEVEL);
}

float DIFDAT(const RunData& d, std::string_view VARNAME, int16_t LEVEL, int16_t TYPE) {
    if (LEVEL < 1 || LEVEL > d.NU)
        illegal(records::format1("A,A,A,I3,A",
                                 {ILLEGAL, "LEVEL", " = ", static_cast<int>(LEVEL), DIFDAT_TAG}));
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
        // Both levels lie in 0..NU: only the name can be wrong, and is
        // reported as DEPDAT reports it.
        const Quantity q = known_quantity(VARNAME);
        const float older = level_value(d, q, l);
        const float younger = level_value(d, q, l - 1);
        value = younger - older;
    }
    // km per Ma times 100 is cm per 1000 y.
    if (TYPE == 1) value = (value * 100.0f) / (d.AGE[l] - d.AGE[l - 1]);
    return value;
}

LevelData level_data(const RunData& d, int16_t k) {
    LevelData v;
    v.UDB = DEPDAT(d, "UDB", k);
    v.ZT = DEPDAT(d, "ZT", k);
    v.Y = DEPDAT(d, "Y", k);
    v.YAX = DEPDAT(d, "YAX", k);
    v.YAM = DEPDAT(d, "YAM", k);
    v.YSS = DEPDAT(d, "YSS", k);
    v.PSM = DEPDAT(d, "PSM", k);
    return v;
}

IntervalData interval_data(const RunData& d, int16_t l) {
    IntervalData v;
    v.S = DIFDAT(d, "S", l, 0);
    v.RS = DIFDAT(d, "RS", l, 0);
    v.SA = DIFDAT(d, "SA", l, 0);
    v.SR = DIFDAT(d, "S", l, 1);
    v.RSR = DIFDAT(d, "RS", l, 1);
    v.SAR = DIFDAT(d, "SA", l, 1);
    v.UDBR = DIFDAT(d, "UDB", l, 1);
    v.ZTR = DIFDAT(d, "ZT", l, 1);
    v.YAXR = DIFDAT(d, "YAX", l, 1);
    v.YAMR = DIFDAT(d, "YAM", l, 1);
    v.YSSR = DIFDAT(d, "YSS", l, 1);
    return v;
}

}  // namespace wellsuite::analysis
