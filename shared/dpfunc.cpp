// Depth-porosity functions: the four function types and their evaluator.
#include "dpfunc.hpp"

#include <cmath>
#include <string_view>

#include "device.hpp"
#include "finish.hpp"
#include "records/layout.hpp"

namespace core {

const std::array<std::string, 5> FTNAME = {
    std::string(20, ' '),
    pad("Linear", 20),
    pad("Exponential", 20),
    pad("\"Power-law\"", 20),
    pad("Reciprocal", 20),
};

namespace {

constexpr std::string_view ILLEGAL = "0Illegal value of ";
constexpr std::string_view TAG = " -- Function DPFUNC";

// Domain of each type; every comparison is written so that a NaN fails it.
bool in_domain(int16_t TYPE, float ALPHA, float BETA) {
    switch (TYPE) {
    case 1: return ALPHA >= 0.0f && ALPHA < 1.0f && BETA >= 0.0f;
    case 2: return ALPHA > 0.0f && ALPHA < 1.0f && BETA > 0.0f;
    case 3: return ALPHA > 0.0f && BETA > 0.0f && BETA < 1.0f;
    case 4: return ALPHA > 1.0f && BETA > 0.0f;
    default: return false;
    }
}

}  // namespace

bool FPCHK(int16_t TYPE, const float PAR[2]) { return in_domain(TYPE, PAR[0], PAR[1]); }

float DPFUNC(float DEPTH, int16_t TYPE, const float PAR[2], int16_t VALU) {
    const float ALPHA = PAR[0];
    const float BETA = PAR[1];

    if (DEPTH < 0.0f) {
        errlog(records::format1("A,A,G12.6,A", {ILLEGAL, "DEPTH=", DEPTH, TAG}));
        FINISH();
    }
    if (VALU != 0 && VALU != 1) {
        errlog(records::format1("A,A,I3,A", {ILLEGAL, "VALU=", VALU, TAG}));
        FINISH();
    }
    if (TYPE >= 1 && TYPE <= 4 && !in_domain(TYPE, ALPHA, BETA)) {
        errlog(records::format1("A,A,I3,A", {ILLEGAL, "ALPHA or BETA for TYPE=", TYPE, TAG}));
        errlog(records::format1("A,G12.6,A,G12.6", {"    ALPHA=", ALPHA, "    BETA=", BETA}));
        FINISH();
    }

    // Single precision throughout, each formula in its written order.
    const float z = DEPTH;
    switch (TYPE) {
    case 1: {
        float zc = z;
        if (BETA > 0.0f) {
            const float cap = ALPHA / BETA;
            if (cap < zc) zc = cap;
        }
        if (VALU == 0) return ALPHA - BETA * zc;
        return (ALPHA - (BETA * zc) / 2.0f) * zc;
    }
    case 2: {
        const float e = std::exp(-(BETA * z));
        if (VALU == 0) return ALPHA * e;
        return ((1.0f - e) * ALPHA) / BETA;
    }
    case 3: {
        const float cap = std::pow(ALPHA, -1.0f / BETA);
        const float zc = cap < z ? cap : z;
        const float q = zc > 0.0f ? ALPHA * std::pow(zc, BETA) : 0.0f;
        if (VALU == 0) return 1.0f - q;
        return zc - (q * zc) / (BETA + 1.0f);
    }
    case 4: {
        const float r = ALPHA + BETA * z;
        if (VALU == 0) return 1.0f / r;
        return std::log(r / ALPHA) / BETA;
    }
    default:
        errlog(records::format1("A,A,I3,A", {ILLEGAL, "TYPE=", TYPE, TAG}));
        FINISH();
    }
}

}  // namespace core
