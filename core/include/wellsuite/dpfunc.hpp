// Depth-porosity functions.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace wellsuite {

// Function type names, 20 characters each, indexed 1..4 (index 0 unused).
extern const std::array<std::string, 5> FTNAME;

// Porosity (VALU 0, fraction) or cumulative pore thickness from 0 to DEPTH
// (VALU 1, length unit of DEPTH) of function TYPE 1..4 with PAR = (ALPHA,
// BETA). Invalid arguments throw Error with the message record and its
// details ("0Illegal value of DEPTH=..."), checked in this order: DEPTH < 0,
// VALU, parameter domain of TYPE, TYPE outside 1..4.
float DPFUNC(float DEPTH, int16_t TYPE, const float PAR[2], int16_t VALU);

// Both values at one depth, as DPFUNC with VALU 0 (into PHI) and then VALU 1
// (into PORE) would give them, with the checks of the first call; the
// iteration of the decompaction asks for both.
void DPFUNC_BOTH(float DEPTH, int16_t TYPE, const float PAR[2], float& PHI, float& PORE);

// The evaluation shared by DPFUNC and PorosityFunction, inline so that a
// solver's loop holds it whole.
namespace dpfunc_detail {

// The error of an invalid call (DPFUNC's records, checked in its order).
[[noreturn, gnu::cold, gnu::noinline]] void illegal(float DEPTH, int16_t TYPE, float ALPHA, float BETA,
                                                      int16_t VALU);

// The depth where the porosity of TYPE reaches zero: ALPHA/BETA (linear,
// BETA > 0), ALPHA^(-1/BETA) ("power-law"); +infinity for the others, which
// no depth reaches.
inline float zero_depth_of(int16_t TYPE, float ALPHA, float BETA) {
    if (TYPE == 1 && BETA > 0.0f) return ALPHA / BETA;
    if (TYPE == 3) return std::pow(ALPHA, -1.0f / BETA);
    return HUGE_VALF;
}

// The porosity and (or) the pore thickness of a checked call of function
// type TYPE, cap being zero_depth_of the parameters. Single precision
// throughout, each formula in its written order; what both need is computed
// once. A solver that knows its type calls this form, which holds no test of
// the type.
template <int16_t TYPE>
inline void evaluate_as(float z, float ALPHA, float BETA, float cap, float* phi, float* pore) {
    if constexpr (TYPE == 1) {
        // cap is +infinity for BETA = 0: no depth is beyond it.
        const float zc = cap < z ? cap : z;
        if (phi) *phi = ALPHA - BETA * zc;
        if (pore) *pore = (ALPHA - (BETA * zc) / 2.0f) * zc;
    } else if constexpr (TYPE == 2) {
        const float e = std::exp(-(BETA * z));
        if (phi) *phi = ALPHA * e;
        if (pore) *pore = ((1.0f - e) * ALPHA) / BETA;
    } else if constexpr (TYPE == 3) {
        const float zc = cap < z ? cap : z;
        const float q = zc > 0.0f ? ALPHA * std::pow(zc, BETA) : 0.0f;
        if (phi) *phi = 1.0f - q;
        if (pore) *pore = zc - (q * zc) / (BETA + 1.0f);
    } else {
        const float r = ALPHA + BETA * z;
        if (phi) *phi = 1.0f / r;
        if (pore) *pore = std::log(r / ALPHA) / BETA;
    }
}

// The same for a type known only at run time (a checked call: 1..4).
inline void evaluate(float z, int16_t TYPE, float ALPHA, float BETA, float cap, float* phi, float* pore) {
    switch (TYPE) {
    case 1: evaluate_as<1>(z, ALPHA, BETA, cap, phi, pore); return;
    case 2: evaluate_as<2>(z, ALPHA, BETA, cap, phi, pore); return;
    case 3: evaluate_as<3>(z, ALPHA, BETA, cap, phi, pore); return;
    default: evaluate_as<4>(z, ALPHA, BETA, cap, phi, pore); return;
    }
}

}  // namespace dpfunc_detail

// One function TYPE with PAR = (ALPHA, BETA), for many evaluations: what
// depends on the parameters alone (the depth where a capped porosity reaches
// zero) is computed once. phi(z) gives DPFUNC(z, TYPE, PAR, 0), pore(z)
// DPFUNC(z, TYPE, PAR, 1) and both()
// gives DPFUNC_BOTH, bit for bit, with the same checks and errors at each
// call: a function whose parameters are invalid is made, and throws when
// used.
class PorosityFunction {
public:
    // A function of no type, which throws when used (the room of an array
    // filled later).
    PorosityFunction() = default;
    PorosityFunction(int16_t TYPE, const float PAR[2]);
    float pore(float DEPTH) const {
        check(DEPTH, 1);
        float v = 0.0f;
        dpfunc_detail::evaluate(DEPTH, type_, alpha_, beta_, cap_, nullptr, &v);
        return v;
    }
    // DPFUNC(DEPTH, TYPE, PAR, 0): the porosity.
    float phi(float DEPTH) const {
        check(DEPTH, 0);
        float v = 0.0f;
        dpfunc_detail::evaluate(DEPTH, type_, alpha_, beta_, cap_, &v, nullptr);
        return v;
    }
    void both(float DEPTH, float& PHI, float& PORE) const {
        check(DEPTH, 0);
        dpfunc_detail::evaluate(DEPTH, type_, alpha_, beta_, cap_, &PHI, &PORE);
    }
    // pore() and both() of a function whose type() a caller has tested:
    // TYPE is type() for 1..3, and 4 for every other type (a type outside
    // 1..4 is invalid and throws at the check).
    template <int16_t TYPE>
    float pore_as(float DEPTH) const {
        check(DEPTH, 1);
        float v = 0.0f;
        dpfunc_detail::evaluate_as<TYPE>(DEPTH, alpha_, beta_, cap_, nullptr, &v);
        return v;
    }
    template <int16_t TYPE>
    void both_as(float DEPTH, float& PHI, float& PORE) const {
        check(DEPTH, 0);
        dpfunc_detail::evaluate_as<TYPE>(DEPTH, alpha_, beta_, cap_, &PHI, &PORE);
    }
    int16_t type() const { return type_; }
    // The depth (length unit of DEPTH) below which the porosity of a linear
    // (with BETA > 0) or "power-law" function is zero; +infinity otherwise.
    float zero_depth() const { return cap_; }

private:
    // DPFUNC's checks of a call: its depth (each call) and parameters.
    void check(float DEPTH, int16_t VALU) const {
        if (DEPTH < 0.0f || !valid_) dpfunc_detail::illegal(DEPTH, type_, alpha_, beta_, VALU);
    }
    int16_t type_ = 0;
    float alpha_ = 0.0f, beta_ = 0.0f;
    float cap_ = HUGE_VALF;
    bool valid_ = false;
};

// The same domain test as DPFUNC, without reporting: true when TYPE is 1..4
// and (ALPHA, BETA) lie in its domain.
bool FPCHK(int16_t TYPE, const float PAR[2]);

}  // namespace wellsuite
