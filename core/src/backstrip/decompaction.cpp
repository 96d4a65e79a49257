// Backstripping: solid thicknesses, decompacted depths, load correction.
#include "wellsuite/decomp.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "records/layout.hpp"
#include "wellsuite/dpfunc.hpp"
#include "wellsuite/error.hpp"

namespace wellsuite::analysis {
namespace {

constexpr std::string_view TAG = " -- Subroutine DECOMP";
constexpr std::string_view MSG_NEGSOL = "Negative solid volume for a unit";
constexpr std::string_view MSG_NOCONV = "Newton-Raphson failed to converge";
constexpr std::string_view MSG_BOTTOP = "Decompacted bottom above top";

[[noreturn]] void negative_solid(int i, float volume) {
    throw wellsuite::Error(
        {records::format1("A,A,A", {"0", MSG_NEGSOL, TAG}),
         records::format1("A,I4,A,G12.6", {"    Unit=", i, "    Volume=", volume})});
}

// The records of a failed solve, with NEWT and NEWB as they stand.
[[noreturn]] void solve_failed(std::string_view msg, int j, int i, float newt, float newb) {
    throw wellsuite::Error(
        {records::format1("A,A,A", {"0", msg, TAG}),
         records::format1("A,I4,A,I4", {"    Stage=", j, "    Unit=", i}),
         records::format1("A,G12.6,A,G12.6", {"    NEWT=", newt, "    NEWB=", newb})});
}

}  // namespace

int16_t decomp_kmax(float TOL) {
    // Truncation toward zero of a negative quotient (static_cast does that).
    return static_cast<int16_t>(2 * (1 - static_cast<int>(std::log(TOL) / std::log(2.0f))));
}

BaseSolve solve_base(float NEWT, float SOLID, float GUESS, int16_t TYPE, const float PAR[2],
                     float TOL, int16_t KMAX) {
    return solve_base(NEWT, SOLID, GUESS, wellsuite::PorosityFunction(TYPE, PAR), TOL, KMAX);
}

namespace {

// solve_base for a function F of type TYPE (4 standing for every type
// outside 1..3, as in PorosityFunction::both_as): the type is tested once
// per solve, not at every Newton step.
template <int16_t TYPE>
inline BaseSolve solve_as(float NEWT, float SOLID, float GUESS, const wellsuite::PorosityFunction& F,
                          float TOL, int16_t KMAX) {
    const float c = (SOLID + NEWT) - F.pore_as<TYPE>(NEWT);
    BaseSolve s;
    s.NEWB = GUESS;
    // Start where the porosity of a capped function reaches zero: F is
    // convex, so Newton then approaches from the deep side. A cap that
    // overflows (BETA near 0) is no depth to start from: Newton would run
    // from infinity into NaN. The first guess stands then, as it does for
    // the functions without a cap.
    if (std::isfinite(F.zero_depth())) s.NEWB = F.zero_depth();
    for (;;) {
        float f = 0.0f;
        float pore = 0.0f;
        F.both_as<TYPE>(s.NEWB, f, pore);
        s.DELTA = ((s.NEWB - pore) - c) / (1.0f - f);
        s.NEWB = s.NEWB - s.DELTA;
        ++s.steps;
        // The limit test comes first: step KMAX+1 does not pass the
        // tolerance test. A thin unit near the surface never does: P(z)
        // carries an absolute rounding error near 1E-7 ALPHA/BETA there,
        // above its tolerance of some 4E-8 km, so its converged iterate
        // steps back and forth by rounding noise. A last step below
        // LIMIT_STEP is that noise; a NaN step is not below it.
        if (s.steps > KMAX) {
            const bool noise = std::fabs(s.DELTA) < LIMIT_STEP && std::isfinite(s.NEWB);
            s.end = noise ? SolveEnd::at_limit : SolveEnd::failed;
            return s;
        }
        // A NaN step never passes this test and runs into the limit
        // instead of being taken for convergence.
        if (std::fabs(s.DELTA) < (std::fabs(s.NEWB) + TOL) * TOL) {
            s.end = SolveEnd::converged;
            return s;
        }
        // An iterate off the number line cannot lead anywhere: the solve has
        // failed. One above the surface is left to the next evaluation,
        // which reports the negative depth.
        if (std::isinf(s.NEWB)) {
            s.end = SolveEnd::failed;
            return s;
        }
    }
}

// The solve of F's type. Inline into the stage loop of decompact, whose
// solves would otherwise each pay a call.
[[gnu::always_inline]] inline BaseSolve solve_typed(float NEWT, float SOLID, float GUESS,
                                                    const wellsuite::PorosityFunction& F, float TOL,
                                                    int16_t KMAX) {
    switch (F.type()) {
    case 1: return solve_as<1>(NEWT, SOLID, GUESS, F, TOL, KMAX);
    case 2: return solve_as<2>(NEWT, SOLID, GUESS, F, TOL, KMAX);
    case 3: return solve_as<3>(NEWT, SOLID, GUESS, F, TOL, KMAX);
    default: return solve_as<4>(NEWT, SOLID, GUESS, F, TOL, KMAX);
    }
}

}  // namespace

BaseSolve solve_base(float NEWT, float SOLID, float GUESS, const wellsuite::PorosityFunction& F, float TOL,
                     int16_t KMAX) {
    return solve_typed(NEWT, SOLID, GUESS, F, TOL, KMAX);
}

void decompact(RunData& d, float tol) {
    const int16_t kmax = decomp_kmax(tol);
    const int nu = d.NU;

    // The function of each unit, made once for the well: every solve of a
    // unit, at every stage, uses the same one.
    std::array<wellsuite::PorosityFunction, WELSIZ + 1> fn;
    for (int i = 1; i <= nu; ++i) {
        const float par[2] = {d.FPAR(1, d.IFUNC[i]), d.FPAR(2, d.IFUNC[i])};
        fn[i] = wellsuite::PorosityFunction(d.FTYPE[d.IFUNC[i]], par);
    }

    // Step 1: present depths and the solid content of every unit. pore()
    // gives DPFUNC(z, type, par, 1) bit for bit, with its checks.
    d.ZDEC(0, 0) = d.DEPTH[0];
    for (int i = 1; i <= nu; ++i) {
        d.ZDEC(i, 0) = d.DEPTH[i];
        const float base = d.DEPTH[i] - fn[i].pore(d.DEPTH[i]);
        const float top = d.DEPTH[i - 1] - fn[i].pore(d.DEPTH[i - 1]);
        d.SOLID[i] = base - top;
        if (d.SOLID[i] < 0.0f) negative_solid(i, d.SOLID[i]);
    }

    // Step 2: stage j removes units 1..j; the units below expand in turn,
    // top to bottom, each keeping its solid thickness.
    for (int j = 1; j <= nu; ++j) {
        d.ZDEC(j, j) = 0.0f;
        float newt = 0.0f;
        for (int i = j + 1; i <= nu; ++i) {
            float newb = newt + (d.ZDEC(i, j - 1) - d.ZDEC(i - 1, j - 1));
            if (d.SOLID[i] != 0.0f) {
                const BaseSolve s = solve_typed(newt, d.SOLID[i], newb, fn[i], tol, kmax);
                newb = s.NEWB;
                if (s.end == SolveEnd::failed) solve_failed(MSG_NOCONV, j, i, newt, newb);
            }
            if (newt > newb) solve_failed(MSG_BOTTOP, j, i, newt, newb);
            d.ZDEC(i, j) = newb;
            newt = newb;
        }
    }
}

void load_correction(RunData& d) {
    const int nu = d.NU;
    if (nu < 0) return;
    // Cumulative excess solid mass per unit area (kg/m3 times km).
    std::array<float, WELSIZ + 1> m{};
    m[0] = 0.0f;
    for (int i = 1; i <= nu; ++i) m[i] = m[i - 1] + (d.GDENS[i] - d.RHOW) * d.SOLID[i];
    for (int k = 0; k < nu; ++k) d.YLOAD[k] = d.ZDEC(nu, k) + (m[nu] - m[k]) / (d.RHOW - d.RHOM);
    d.YLOAD[nu] = 0.0f;
}

}  // namespace wellsuite::analysis
