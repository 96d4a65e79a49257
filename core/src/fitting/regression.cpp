// Default scoring, the weighted least-squares fits, the selection rules and
// the tests of the best fits.
#include "wellsuite/regress.hpp"

#include <array>
#include <cmath>

#include "records/layout.hpp"
#include "wellsuite/dpfunc.hpp"
#include "wellsuite/error.hpp"

namespace wellsuite::fitting {

namespace {

const char* const MSG_DEPTH = "0Zero or negative depth for porosity: ";
const char* const TAG = " -- subroutine WLSLIN";

// The weighted sums of one straight line y = A + B x, and what is needed to
// tell whether the line is determined: the pairs taking part and whether two
// of them have different x.
struct LineSums {
    float W = 0.0f, X = 0.0f, XX = 0.0f, Y = 0.0f, XY = 0.0f;
    int n = 0;
    float x1 = 0.0f;
    bool spread = false;

    void add(float x, float y, float w) {
        // In this order, pair by pair, in single precision.
        W = W + w;
        X = X + w * x;
        XX = XX + w * x * x;
        Y = Y + w * y;
        XY = XY + w * x * y;
        if (n == 0)
            x1 = x;
        else if (x != x1)
            spread = true;
        ++n;
    }
};

// Functions [t][j] of every lithological type, function 0 standing for the
// mean porosity (a linear function of slope 0).
using FunctionTable = std::array<std::array<wellsuite::PorosityFunction, 5>, wellsuite::NLTMAX + 1>;

// The fitted functions of type t, FITPAR(., j, t) as DPFUNC takes them (the
// mean porosity as type 1); those not fitted are made too and never used.
std::array<wellsuite::PorosityFunction, 5> fitted_functions(const FitResults& fit, int t) {
    std::array<wellsuite::PorosityFunction, 5> fn;
    for (int j = 0; j <= 4; ++j) {
        const float par[2] = {fit.FITPAR(1, j, t), fit.FITPAR(2, j, t)};
        fn[j] = wellsuite::PorosityFunction(static_cast<int16_t>(j < 1 ? 1 : j), par);
    }
    return fn;
}

}  // namespace

void score_defaults(const wellsuite::Lithology& lit, const WellData& d, FitResults& fit) {
    const int NLT = lit.NLT;
    for (int t = 1; t <= NLT; ++t) {
        fit.SOS(0, t, 1) = 0.0f;
        for (int j = 1; j <= 4; ++j)
            fit.SOS(j, t, 1) = wellsuite::undefined(lit.LITPAR(1, j, t)) ||
                                       wellsuite::undefined(lit.LITPAR(2, j, t))
                                   ? wellsuite::UNDEF
                                   : 0.0f;
    }
    // The default functions of every type, made once for all the pairs.
    FunctionTable fn;
    for (int t = 1; t <= NLT; ++t) {
        for (int16_t j = 1; j <= 4; ++j) {
            const float par[2] = {lit.LITPAR(1, j, t), lit.LITPAR(2, j, t)};
            fn[t][j] = wellsuite::PorosityFunction(j, par);
        }
    }
    int16_t LU = 1;
    for (int k = 1; k <= d.NPAIR; ++k) {
        const float z = d.PZ[k];
        const float f = d.PPHI[k];
        const int t = FINDLT(d, LU, z);
        fit.SOS(0, t, 1) = fit.SOS(0, t, 1) + f * f;
        for (int16_t j = 1; j <= 4; ++j) {
            if (wellsuite::undefined(lit.LITPAR(1, j, t)) || wellsuite::undefined(lit.LITPAR(2, j, t)))
                continue;
            const float r = f - fn[t][j].phi(z);
            fit.SOS(j, t, 1) = fit.SOS(j, t, 1) + r * r;
        }
    }
}

void WLSLIN(int16_t NLT, const WellData& d, FitResults& fit) {
    std::array<std::array<LineSums, 5>, wellsuite::NLTMAX + 1> sums{};   // [t][j]
    for (int t = 1; t <= NLT; ++t) {
        for (int j = 0; j <= 4; ++j) {
            fit.FITPAR(1, j, t) = wellsuite::UNDEF;
            fit.FITPAR(2, j, t) = wellsuite::UNDEF;
            fit.SOS(j, t, 2) = 0.0f;
        }
        fit.NOBS[t] = 0;
    }

    int16_t LU = 1;
    for (int k = 1; k <= d.NPAIR; ++k) {
        const float z = d.PZ[k];
        const float f = d.PPHI[k];
        if (z <= 0.0f) throw Error({records::format1("A,F9.1,A", {MSG_DEPTH, z, TAG})});
        const int t = FINDLT(d, LU, z);
        std::array<LineSums, 5>& s = sums[t];
        s[1].add(z, f, 1.0f);
        // A porosity whose transform is undefined for a type (no logarithm
        // of 0, no reciprocal of 0) stays out of that type's line only.
        if (f > 0.0f) s[2].add(z, std::log(f), f * f);
        if (f < 1.0f) {
            const float g = 1.0f - f;
            s[3].add(std::log(z), std::log(g), g * g);
        }
        if (f > 0.0f) s[4].add(z, 1.0f / f, (f * f) * (f * f));
    }

    for (int t = 1; t <= NLT; ++t) {
        const std::array<LineSums, 5>& s = sums[t];
        fit.NOBS[t] = static_cast<int16_t>(s[1].W);
        if (fit.NOBS[t] < 2) {
            for (int j = 0; j <= 4; ++j) fit.SOS(j, t, 2) = wellsuite::UNDEF;
            continue;
        }
        fit.FITPAR(1, 0, t) = s[1].Y / static_cast<float>(fit.NOBS[t]);
        fit.FITPAR(2, 0, t) = 0.0f;
        for (int16_t j = 1; j <= 4; ++j) {
            const LineSums& l = s[j];
            const float D = l.W * l.XX - l.X * l.X;
            // A line through fewer than two distinct x has no solution,
            // whatever rounding leaves in D.
            if (!l.spread || D == 0.0f) {
                fit.SOS(j, t, 2) = wellsuite::UNDEF;
                continue;
            }
            const float B = (l.W * l.XY - l.X * l.Y) / D;
            const float A = (l.Y - B * l.X) / l.W;
            float alpha = 0.0f, beta = 0.0f;
            switch (j) {
                case 1: alpha = A; beta = -B; break;
                case 2: alpha = std::exp(A); beta = -B; break;
                case 3: alpha = std::exp(A); beta = B; break;
                default: alpha = A; beta = B; break;
            }
            fit.FITPAR(1, j, t) = alpha;
            fit.FITPAR(2, j, t) = beta;
            const float par[2] = {alpha, beta};
            // Overflowed parameters cannot be evaluated either.
            if (!std::isfinite(alpha) || !std::isfinite(beta) || !wellsuite::FPCHK(j, par))
                fit.SOS(j, t, 2) = wellsuite::UNDEF;
        }
    }

    // The fitted functions, made once for all the pairs.
    FunctionTable fn;
    for (int t = 1; t <= NLT; ++t) fn[t] = fitted_functions(fit, t);
    LU = 1;
    for (int k = 1; k <= d.NPAIR; ++k) {
        const float z = d.PZ[k];
        const float f = d.PPHI[k];
        const int t = FINDLT(d, LU, z);
        if (fit.NOBS[t] < 2) continue;
        for (int j = 0; j <= 4; ++j) {
            if (!fit.available(j, t, 2)) continue;
            const float r = f - fn[t][j].phi(z);
            fit.SOS(j, t, 2) = fit.SOS(j, t, 2) + r * r;
        }
    }
}

int16_t best_of_set(const FitResults& fit, int t, int s) {
    int16_t b = 0;
    for (int16_t j = 0; j <= 4; ++j)
        if (fit.available(j, t, s) && fit.SOS(b, t, s) > fit.SOS(j, t, s)) b = j;
    return b;
}

Reference reference_of(const FitResults& fit, int t, int b1) {
    if (b1 == 0) return {fit.SOS(0, t, 1), 2, false};
    if (fit.SOS(b1, t, 1) > fit.SOS(0, t, 2)) return {fit.SOS(0, t, 2), 1, true};
    return {fit.SOS(b1, t, 1), 2, false};
}

RunsCount count_runs(const WellData& d, const FitResults& fit,
                     const std::array<int16_t, wellsuite::NLTMAX + 1>& best) {
    RunsCount c;
    bool previous_above = false;
    // The best fitted function of every type, made once for all the pairs.
    std::array<wellsuite::PorosityFunction, wellsuite::NLTMAX + 1> fn;
    for (int t = 1; t <= wellsuite::NLTMAX; ++t) {
        const int j = best[t];
        if (fit.NOBS[t] >= 2 && j >= 0 && j <= 4) fn[t] = fitted_functions(fit, t)[j];
    }
    int16_t LU = 1;
    for (int k = 1; k <= d.NPAIR; ++k) {
        const float z = d.PZ[k];
        const int t = FINDLT(d, LU, z);
        if (fit.NOBS[t] < 2) continue;
        const float r = d.PPHI[k] - fn[t].phi(z);
        const bool above = r >= 0.0f;
        if (above)
            ++c.above;
        else
            ++c.below;
        if (c.runs == 0 || above != previous_above) ++c.runs;
        previous_above = above;
    }
    return c;
}

FitTests test_fits(int16_t NLT, const WellData& d, const FitResults& fit) {
    FitTests tests;
    std::array<int16_t, wellsuite::NLTMAX + 1> best{};   // b2 of every type
    for (int t = 1; t <= NLT; ++t) {
        const int n = fit.NOBS[t];
        if (n < 1) continue;
        TypeTest& v = tests.type[t];
        v.best_default = best_of_set(fit, t, 1);
        v.best_fitted = best_of_set(fit, t, 2);
        best[t] = v.best_fitted;
        v.reference = reference_of(fit, t, v.best_default);
        if (n >= 3 && v.best_fitted != 0) {
            const float Sf = fit.SOS(v.best_fitted, t, 2);
            if (Sf != 0.0f) {
                v.has_F = true;
                v.F = ((v.reference.S - Sf) / static_cast<float>(v.reference.q)) /
                      (Sf / static_cast<float>(n - 2));
            }
        }
    }

    RunsTest& r = tests.runs;
    r.count = count_runs(d, fit, best);
    const RunsCount& c = r.count;
    if (c.above <= RUNS_TABLE_MAX && c.below <= RUNS_TABLE_MAX) return tests;
    r.normal = true;
    // In reals from the counts: 2ab overflows 16-bit integers.
    const float a = static_cast<float>(c.above);
    const float b = static_cast<float>(c.below);
    const float N = a + b;
    const float R = static_cast<float>(c.runs);
    const float ab2 = 2.0f * a * b;
    r.mean = ab2 / N + 1.0f;
    float var = ab2 * (ab2 - N) / ((N * N) * (N - 1.0f));
    // All cases on one side give 0 * (0 - N), a negative zero: shown as 0.
    if (var == 0.0f) var = 0.0f;
    float dev = R - r.mean;
    if (dev > 0.0f)
        dev = dev - 0.5f;
    else
        dev = dev + 0.5f;
    r.sd = std::sqrt(var);
    if (var != 0.0f) {
        r.has_deviate = true;
        r.deviate = dev / r.sd;
    }
    return tests;
}

}  // namespace wellsuite::fitting
