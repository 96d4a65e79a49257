// Thermal and maturity history: well NS-1 of the examples and a 100-unit
// well over 250 Ma, both with 1 Ma time steps (target for the 100-unit
// well: 5 ms on one core). NS-1 both as backstripped from its example files
// through the adapter (what wellsuite thermal runs) and as the fixture's
// exponential stand-in.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "records/io.hpp"
#include "tests/core/thermal/fixture.hpp"
#include "wellsuite/backstrip.hpp"
#include "wellsuite/burial_thermal.hpp"
#include "wellsuite/params.hpp"
#include "wellsuite/runfile.hpp"
#include "wellsuite/thermal.hpp"

namespace {

using namespace wellsuite::thermal;

using thermal_fixture::data_with_samples;
using thermal_fixture::hundred_units;

// The examples folder beside this source's folder.
std::string example(const std::string& name) {
    const std::string here = __FILE__;
    std::ifstream f(here.substr(0, here.rfind('/')) + "/../examples/" + name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Example {
    wellsuite::Parameters prm;
    wellsuite::analysis::RunFile run;
    ThermalData data;
};

Example ns1_example() {
    Example e;
    records::TextReader par(example("WELL.PAR"));
    e.prm = wellsuite::read_parameters(par, wellsuite::ParameterFile::sedhis);
    records::TextReader run(example("NORTHSEA.RUN"));
    records::NullWriter none;
    e.run = wellsuite::analysis::read_run_file(run, e.prm.lit, wellsuite::ReportContext{}, none, none);
    std::vector<std::string> names;
    for (int l = 1; l <= e.prm.lit.NLT; ++l) names.push_back(e.prm.lit.LITNAM[l]);
    std::istringstream thm(example("NORTHSEA.THM"));
    e.data = read_thermal_file(thm, "NORTHSEA.THM", names);
    return e;
}

// The backstripped example well: model only, and backstripping, adapter
// and model together.
void BM_thermal_ns1_example(benchmark::State& state) {
    const Example e = ns1_example();
    const BurialHistory h = thermal_input(wellsuite::analysis::backstrip(e.run, e.prm));
    for (auto _ : state) benchmark::DoNotOptimize(run_thermal(h, e.data));
    state.counters["rows"] = static_cast<double>(run_thermal(h, e.data).history.size());
}
BENCHMARK(BM_thermal_ns1_example)->Unit(benchmark::kMillisecond);

void BM_backstrip_and_thermal_ns1_example(benchmark::State& state) {
    const Example e = ns1_example();
    for (auto _ : state)
        benchmark::DoNotOptimize(run_thermal(thermal_input(wellsuite::analysis::backstrip(e.run, e.prm)), e.data));
}
BENCHMARK(BM_backstrip_and_thermal_ns1_example)->Unit(benchmark::kMillisecond);

void BM_calibrate_ns1_example(benchmark::State& state) {
    const Example e = ns1_example();
    const BurialHistory h = thermal_input(wellsuite::analysis::backstrip(e.run, e.prm));
    for (auto _ : state) benchmark::DoNotOptimize(calibrate(h, e.data, CalibrationSettings{}));
}
BENCHMARK(BM_calibrate_ns1_example)->Unit(benchmark::kMillisecond);

void BM_thermal_ns1(benchmark::State& state) {
    const BurialHistory h = thermal_fixture::make_history(thermal_fixture::ns1_units());
    const ThermalData d = data_with_samples();
    for (auto _ : state) benchmark::DoNotOptimize(run_thermal(h, d));
}
BENCHMARK(BM_thermal_ns1)->Unit(benchmark::kMillisecond);

void BM_thermal_100_units(benchmark::State& state) {
    const BurialHistory h = thermal_fixture::make_history(hundred_units());
    const ThermalData d = data_with_samples();
    for (auto _ : state) benchmark::DoNotOptimize(run_thermal(h, d));
    state.counters["rows"] = static_cast<double>(run_thermal(h, d).history.size());
}
BENCHMARK(BM_thermal_100_units)->Unit(benchmark::kMillisecond);

void BM_calibrate_ns1(benchmark::State& state) {
    const BurialHistory h = thermal_fixture::make_history(thermal_fixture::ns1_units());
    const ThermalData d = data_with_samples();
    for (auto _ : state) benchmark::DoNotOptimize(calibrate(h, d, CalibrationSettings{}));
}
BENCHMARK(BM_calibrate_ns1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
