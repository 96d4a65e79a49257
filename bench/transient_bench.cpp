// Transient thermal and maturity history: a 100-unit well of 5 km over
// 250 Ma on a 125 km lithosphere stretched at its start (target: 20 ms on
// one core), the same well on the basal heat-flow boundary, and well NS-1
// of the examples as the fixture gives it. Baselines in the same run: the
// steady model of the same wells and data.
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/core/thermal/fixture.hpp"
#include "wellsuite/thermal.hpp"
#include "wellsuite/transient.hpp"

namespace {

using namespace wellsuite::thermal;

using thermal_fixture::data_with_samples;
using thermal_fixture::hundred_units;

TransientOptions rifted() {
    TransientOptions o;
    o.base = BaseBoundary::lithosphere;
    o.lithosphere.crust_heat_production_uW_m3 = 1.0;
    o.stretching = {2.0, 2.0, 250.0, 240.0};
    return o;
}

void BM_transient_100_units_lithosphere(benchmark::State& state) {
    const BurialHistory h = thermal_fixture::make_history(hundred_units());
    const ThermalData d = data_with_samples();
    const TransientOptions o = rifted();
    for (auto _ : state) benchmark::DoNotOptimize(run_transient(h, d, o));
    const TransientResult r = run_transient(h, d, o);
    state.counters["steps"] = static_cast<double>(r.thermal.step_age_Ma.size());
    state.counters["nodes"] = static_cast<double>(r.present_column.size());
}
BENCHMARK(BM_transient_100_units_lithosphere)->Unit(benchmark::kMillisecond);

void BM_transient_100_units_heat_flow(benchmark::State& state) {
    const BurialHistory h = thermal_fixture::make_history(hundred_units());
    const ThermalData d = data_with_samples();
    for (auto _ : state) benchmark::DoNotOptimize(run_transient(h, d));
}
BENCHMARK(BM_transient_100_units_heat_flow)->Unit(benchmark::kMillisecond);

void BM_transient_ns1(benchmark::State& state) {
    const BurialHistory h = thermal_fixture::make_history(thermal_fixture::ns1_units());
    const ThermalData d = data_with_samples();
    for (auto _ : state) benchmark::DoNotOptimize(run_transient(h, d));
}
BENCHMARK(BM_transient_ns1)->Unit(benchmark::kMillisecond);

void BM_steady_100_units(benchmark::State& state) {
    const BurialHistory h = thermal_fixture::make_history(hundred_units());
    const ThermalData d = data_with_samples();
    for (auto _ : state) benchmark::DoNotOptimize(run_thermal(h, d));
}
BENCHMARK(BM_steady_100_units)->Unit(benchmark::kMillisecond);

void BM_steady_ns1(benchmark::State& state) {
    const BurialHistory h = thermal_fixture::make_history(thermal_fixture::ns1_units());
    const ThermalData d = data_with_samples();
    for (auto _ : state) benchmark::DoNotOptimize(run_thermal(h, d));
}
BENCHMARK(BM_steady_ns1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
