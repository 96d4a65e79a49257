// Thermal and maturity history: well NS-1 of the examples and a 100-unit
// well over 250 Ma, both with 1 Ma time steps (target for the 100-unit
// well: 2.5 ms on one core). NS-1 both as backstripped from its example files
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
    e.run = wellsuite::analysis::read_run_file(run, e.prm.lit);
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
    const BurialPaths h = thermal_input(wellsuite::analysis::backstrip(e.run, e.prm));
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
    const BurialPaths h = thermal_input(wellsuite::analysis::backstrip(e.run, e.prm));
    for (auto _ : state) benchmark::DoNotOptimize(calibrate(h, e.data, CalibrationSettings{}));
}
BENCHMARK(BM_calibrate_ns1_example)->Unit(benchmark::kMillisecond);

void BM_thermal_ns1(benchmark::State& state) {
    const BurialPaths h = thermal_fixture::make_history(thermal_fixture::ns1_units());
    const ThermalData d = data_with_samples();
    for (auto _ : state) benchmark::DoNotOptimize(run_thermal(h, d));
}
BENCHMARK(BM_thermal_ns1)->Unit(benchmark::kMillisecond);

void BM_thermal_100_units(benchmark::State& state) {
    const BurialPaths h = thermal_fixture::make_history(hundred_units());
    const ThermalData d = data_with_samples();
    for (auto _ : state) benchmark::DoNotOptimize(run_thermal(h, d));
    state.counters["rows"] = static_cast<double>(run_thermal(h, d).history.size());
}
BENCHMARK(BM_thermal_100_units)->Unit(benchmark::kMillisecond);

// The same geometry as a run file read and backstripped as wellsuite thermal
// does: horizon i at 50 i m and 2.5 i Ma, units of the parameter file's
// first five lithological types in turn with their default depth-porosity
// functions (evaluated in float at every quadrature node, as for every real
// well), the same thermal data.
void BM_thermal_100_units_backstripped(benchmark::State& state) {
    std::ostringstream text;
    text << "Benchmark well of 100 units\nmetres metres\n0 0\n%%%\n";
    for (int i = 0; i <= 100; ++i) {
        text << 2.5 * i << ' ' << 50 * i << " 0.05 0.1 0 0";
        if (i < 100) text << ' ' << (i % 5 + 1) << " 0";
        text << '\n';
    }
    text << "%%%\n";
    records::TextReader par(example("WELL.PAR"));
    const wellsuite::Parameters prm = wellsuite::read_parameters(par, wellsuite::ParameterFile::sedhis);
    records::TextReader run(text.str());
    const wellsuite::analysis::RunFile r = wellsuite::analysis::read_run_file(run, prm.lit);
    const BurialPaths h = thermal_input(wellsuite::analysis::backstrip(r, prm));
    const ThermalData d = data_with_samples();
    for (auto _ : state) benchmark::DoNotOptimize(run_thermal(h, d));
    state.counters["rows"] = static_cast<double>(run_thermal(h, d).history.size());
}
BENCHMARK(BM_thermal_100_units_backstripped)->Unit(benchmark::kMillisecond);

void BM_calibrate_ns1(benchmark::State& state) {
    const BurialPaths h = thermal_fixture::make_history(thermal_fixture::ns1_units());
    const ThermalData d = data_with_samples();
    for (auto _ : state) benchmark::DoNotOptimize(calibrate(h, d, CalibrationSettings{}));
}
BENCHMARK(BM_calibrate_ns1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
