// Decompaction and load correction of a 100-unit well.
//
// The solver works in place in the run data record: the counting operator
// new below shows that an iteration allocates nothing. Beside it, in the same
// run, the stage loop with each Newton step evaluating its function from
// scratch through DPFUNC_BOTH (the caps of the linear and power-law functions
// recomputed at every call), as the solver once did: the depths of both must
// agree bit for bit, and the ratio of their times is the gain of making each
// unit's function once per well and iterating with its type known.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "wellsuite/decomp.hpp"
#include "wellsuite/dpfunc.hpp"
#include "wellsuite/rundata.hpp"

namespace {

std::atomic<long> allocations{0};

// A 100-unit well of alternating shale, sandstone, siltstone, limestone and
// chalk down to 5 km, every function type among them.
void hundred_unit_well(wellsuite::analysis::RunData& d) {
    d = wellsuite::analysis::RunData{};
    d.RHOW = 1030.0f;
    d.RHOM = 3300.0f;
    d.NF = 5;
    const int16_t types[] = {0, 2, 2, 3, 4, 1};
    const float alpha[] = {0, 0.63f, 0.49f, 0.48f, 2.0f, 0.60f};
    const float beta[] = {0, 0.51f, 0.27f, 0.40f, 1.0f, 0.12f};
    for (int k = 1; k <= 5; ++k) {
        d.FTYPE[k] = types[k];
        d.FPAR(1, k) = alpha[k];
        d.FPAR(2, k) = beta[k];
    }
    d.NU = wellsuite::analysis::WELSIZ;
    d.DEPTH[0] = 0.0f;
    d.AGE[0] = 0.0f;
    for (int i = 1; i <= d.NU; ++i) {
        d.DEPTH[i] = 0.05f * i;
        d.AGE[i] = 1.5f * i;
        d.IFUNC[i] = static_cast<int16_t>(1 + i % 5);
        d.LITH[i] = d.IFUNC[i];
        d.GDENS[i] = 2700.0f;
    }
}

void BM_DecompAndLoadCorrection(benchmark::State& state) {
    wellsuite::analysis::RunData d;
    hundred_unit_well(d);
    long allocated = 0;
    for (auto _ : state) {
        const long before = allocations.load();
        wellsuite::analysis::DECOMP(d, wellsuite::analysis::DECOMP_TOL);
        wellsuite::analysis::load_correction(d);
        allocated += allocations.load() - before;
        benchmark::DoNotOptimize(d.YLOAD[0]);
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocated),
                                                       benchmark::Counter::kAvgIterations);
    if (allocated != 0) state.SkipWithError("the solver allocated memory");
}
BENCHMARK(BM_DecompAndLoadCorrection)->Unit(benchmark::kMicrosecond);

// The base of a unit by Newton steps that each call DPFUNC_BOTH (the solver
// of solve_base before its functions were made once).
float reference_base(float newt, float solid, float guess, int16_t type, const float par[2], float tol,
                     int16_t kmax) {
    const float c = (solid + newt) - wellsuite::DPFUNC(newt, type, par, 1);
    float newb = guess;
    if (par[1] != 0.0f) {
        float cap = newb;
        if (type == 1) cap = par[0] / par[1];
        else if (type == 3) cap = std::pow(par[0], -1.0f / par[1]);
        if (std::isfinite(cap)) newb = cap;
    }
    for (int16_t steps = 1;; ++steps) {
        float f = 0.0f, pore = 0.0f;
        wellsuite::DPFUNC_BOTH(newb, type, par, f, pore);
        const float delta = ((newb - pore) - c) / (1.0f - f);
        newb -= delta;
        if (steps > kmax || std::fabs(delta) < (std::fabs(newb) + tol) * tol || std::isinf(newb)) return newb;
    }
}

// Stage 2 of decompact with reference_base, over the solid thicknesses that
// decompact left in d.
void reference_stages(wellsuite::analysis::RunData& d) {
    const int16_t kmax = wellsuite::analysis::decomp_kmax(wellsuite::analysis::DECOMP_TOL);
    for (int j = 1; j <= d.NU; ++j) {
        d.ZDEC(j, j) = 0.0f;
        float newt = 0.0f;
        for (int i = j + 1; i <= d.NU; ++i) {
            float newb = newt + (d.ZDEC(i, j - 1) - d.ZDEC(i - 1, j - 1));
            if (d.SOLID[i] != 0.0f) {
                const float par[2] = {d.FPAR(1, d.IFUNC[i]), d.FPAR(2, d.IFUNC[i])};
                newb = reference_base(newt, d.SOLID[i], newb, d.FTYPE[d.IFUNC[i]], par,
                                      wellsuite::analysis::DECOMP_TOL, kmax);
            }
            d.ZDEC(i, j) = newb;
            newt = newb;
        }
    }
}

// The solves of the well (one per unit below each stage's surface), per
// iteration of the two benchmarks below, for a time per solve.
constexpr double SOLVES = wellsuite::analysis::WELSIZ * (wellsuite::analysis::WELSIZ - 1) / 2.0;

void BM_StagesOnce(benchmark::State& state) {
    wellsuite::analysis::RunData d;
    hundred_unit_well(d);
    wellsuite::analysis::decompact(d);
    for (auto _ : state) {
        wellsuite::analysis::decompact(d);
        benchmark::DoNotOptimize(d.ZDEC(d.NU, 1));
    }
    state.counters["ns_per_solve"] =
        benchmark::Counter(SOLVES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StagesOnce)->Unit(benchmark::kMicrosecond);

void BM_StagesReference(benchmark::State& state) {
    wellsuite::analysis::RunData d, ref;
    hundred_unit_well(d);
    wellsuite::analysis::decompact(d);
    ref = d;
    for (auto _ : state) {
        reference_stages(ref);
        benchmark::DoNotOptimize(ref.ZDEC(ref.NU, 1));
    }
    if (std::memcmp(&ref, &d, sizeof d) != 0) state.SkipWithError("the depths differ from decompact's");
    state.counters["ns_per_solve"] =
        benchmark::Counter(SOLVES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StagesReference)->Unit(benchmark::kMicrosecond);

}  // namespace

// The replacements pair malloc with free; g++ cannot see that and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
