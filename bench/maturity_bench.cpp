// Maturity along the temperature histories of a 100-unit well over 250 Ma
// (1 Ma time steps): Easy%Ro alone against every reflectance model and two
// source rocks (target: at most twice Easy%Ro alone), and the same beside
// the whole thermal run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/core/thermal/fixture.hpp"
#include "wellsuite/reactions.hpp"
#include "wellsuite/thermal.hpp"

namespace {

using namespace wellsuite::thermal;

// The benchmark well of the thermal benchmarks.
BurialHistory hundred_units() { return thermal_fixture::make_history(thermal_fixture::hundred_units()); }

ThermalData data() {
    ThermalData d;
    d.parameters = thermal_fixture::ns1_parameters();
    d.parameters.time_step_Ma = 1.0;
    return d;
}

struct Well {
    BurialHistory h = hundred_units();
    ThermalData d = data();
    ThermalResult r = run_thermal(h, d);
    std::vector<TemperaturePath> paths;
    // A Gaussian set on a grid of a hundredth of its standard deviation over
    // five of them (1000 bins), and a listed set of 11 energies.
    ReactionSet gaussian = gaussian_reactions(1.0e14, 53.0, 2.5, 0.01, 5.0);
    ReactionSet listed = ReactionSet({{1e14, 46, 0.02}, {1e14, 48, 0.05}, {1e14, 50, 0.10}, {1e14, 51, 0.15},
                                      {1e14, 52, 0.20}, {1e14, 53, 0.18}, {1e14, 54, 0.12}, {1e14, 55, 0.08},
                                      {1e14, 56, 0.05}, {1e14, 58, 0.03}, {1e14, 60, 0.02}});
    Well() {
        for (int i = 0; i <= 100; ++i) paths.push_back(horizon_path(r, i));
    }
};

const Well& well() {
    static const Well w;
    return w;
}

void easy_ro_alone(const Well& w) {
    for (const TemperaturePath& p : w.paths) benchmark::DoNotOptimize(reflectance_along(MaturityModel::easy_ro, p));
}

void all_models_two_source_rocks(const Well& w) {
    for (const TemperaturePath& p : w.paths) benchmark::DoNotOptimize(reflectances_along(p));
    benchmark::DoNotOptimize(generation_along(w.gaussian, w.paths[30]));
    benchmark::DoNotOptimize(generation_along(w.listed, w.paths[80]));
}

void BM_easy_ro_alone(benchmark::State& state) {
    const Well& w = well();
    for (auto _ : state) easy_ro_alone(w);
}
BENCHMARK(BM_easy_ro_alone)->Unit(benchmark::kMillisecond);

void BM_all_models_two_source_rocks(benchmark::State& state) {
    const Well& w = well();
    for (auto _ : state) all_models_two_source_rocks(w);
}
BENCHMARK(BM_all_models_two_source_rocks)->Unit(benchmark::kMillisecond);

void BM_two_source_rocks(benchmark::State& state) {
    const Well& w = well();
    for (auto _ : state) {
        benchmark::DoNotOptimize(generation_along(w.gaussian, w.paths[30]));
        benchmark::DoNotOptimize(generation_along(w.listed, w.paths[80]));
    }
}
BENCHMARK(BM_two_source_rocks)->Unit(benchmark::kMillisecond);

// The thermal run (which computes Easy%Ro) alone, and with every model and
// the two source rocks after it.
void BM_thermal_run(benchmark::State& state) {
    const Well& w = well();
    for (auto _ : state) benchmark::DoNotOptimize(run_thermal(w.h, w.d));
}
BENCHMARK(BM_thermal_run)->Unit(benchmark::kMillisecond);

void BM_thermal_run_all_models_two_source_rocks(benchmark::State& state) {
    const Well& w = well();
    for (auto _ : state) {
        const ThermalResult r = run_thermal(w.h, w.d);
        std::vector<TemperaturePath> paths;
        for (int i = 0; i <= 100; ++i) paths.push_back(horizon_path(r, i));
        for (const TemperaturePath& p : paths) benchmark::DoNotOptimize(reflectances_along(p));
        benchmark::DoNotOptimize(generation_along(w.gaussian, paths[30]));
        benchmark::DoNotOptimize(generation_along(w.listed, paths[80]));
    }
}
BENCHMARK(BM_thermal_run_all_models_two_source_rocks)->Unit(benchmark::kMillisecond);

// The thermal run as wellsuite thermal makes it with two source rocks in
// its thermal data, under each reflectance model.
void BM_thermal_run_with_source_rocks(benchmark::State& state) {
    const Well& w = well();
    ThermalData d = w.d;
    d.maturity_model = MATURITY_MODELS[static_cast<std::size_t>(state.range(0))];
    d.source_rocks = {{30, "Gaussian", std::make_shared<const ReactionSet>(w.gaussian), 0},
                      {80, "Listed", std::make_shared<const ReactionSet>(w.listed), 0}};
    for (auto _ : state) benchmark::DoNotOptimize(run_thermal(w.h, d));
    state.SetLabel(std::string(maturity_model_name(d.maturity_model)));
}
BENCHMARK(BM_thermal_run_with_source_rocks)->DenseRange(0, static_cast<int>(MATURITY_MODELS.size()) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
