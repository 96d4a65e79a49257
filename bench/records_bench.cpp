// The field-layout writer: one F9.4, E12.4 and G12.6 field, a row of F9.4
// fields by the writer and by its exact route alone, and page 3 of
// the burial report (decompacted burial depths) for 100 levels, formatted
// with the layouts of that page a field at a time into new strings, and as
// the report writes it, a row at a time into one buffer. A counting operator new shows the
// allocations per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "records/layout.hpp"

namespace {

std::atomic<long> allocations{0};

// Values of the magnitudes of the reports: depths in km, ages in Ma,
// porosities, rates.
std::vector<float> values() {
    std::vector<float> v;
    for (int i = 0; i < 256; ++i) v.push_back(0.0137f * float(i * i) - 1.5f * float(i % 7));
    return v;
}

template <class Format>
void field(benchmark::State& state, Format format) {
    const std::vector<float> v = values();
    std::size_t i = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        std::string s = format(v[i++ & 255]);
        benchmark::DoNotOptimize(s.data());
    }
    state.counters["allocations"] = benchmark::Counter(double(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_F9_4(benchmark::State& state) {
    field(state, [](float x) { return records::format1("F9.4", {x}); });
}
void BM_E12_4(benchmark::State& state) {
    field(state, [](float x) { return records::format1("E12.4", {x}); });
}
void BM_G12_6(benchmark::State& state) {
    field(state, [](float x) { return records::format1("G12.6", {x}); });
}

// Page 3 for 100 levels on a page of 132 columns: blocks of 13 columns, a
// head row of ages, then for each level a row of the age and the depths of
// the levels above it; the rows go to a sink that only counts their bytes.
void BM_Page3HundredLevels(benchmark::State& state) {
    constexpr int NU = 100, WIDTH = 132, LINE = 150;
    const int nc = WIDTH / 9 - 1;
    std::vector<float> age(NU + 1), depth((NU + 1) * (NU + 1));
    for (int l = 0; l <= NU; ++l) age[std::size_t(l)] = 1.5f * float(l);
    for (int lr = 0; lr <= NU; ++lr)
        for (int l = 0; l <= lr; ++l) depth[std::size_t(lr * (NU + 1) + l)] = 0.0497f * float(lr - l) + 0.001f * float(l);
    const long before = allocations.load();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int l1 = NU; l1 >= 0; l1 -= nc) {
            const int l2 = std::max(0, l1 - nc + 1);
            std::string head = "  AGE    ";
            for (int l = l1; l >= l2; --l) head += records::format1("3X,F5.1,1X", {age[std::size_t(l)]});
            bytes += head.size();
            for (int lr = NU; lr >= l2; --lr) {
                std::string line(LINE, ' ');
                line.replace(0, 8, records::format1("1X,F5.1,\" |\"", {age[std::size_t(lr)]}));
                for (int l = std::min(l1, lr); l >= l2; --l) {
                    const std::size_t col = std::size_t(9 + 9 * (l1 - l));
                    line.replace(col, 9, records::format1("F9.4", {depth[std::size_t(lr * (NU + 1) + l)]}));
                }
                bytes += std::string_view(line).substr(0, WIDTH).size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["allocations"] = benchmark::Counter(double(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}

// The same page as the burial report writes it: each row built in one
// buffer reused from row to row, the depths of a row as fixed fields in one
// call of the writer.
void BM_Page3HundredLevelsOneBuffer(benchmark::State& state) {
    constexpr int NU = 100, WIDTH = 132;
    const int nc = WIDTH / 9 - 1;
    std::vector<float> age(NU + 1), depth((NU + 1) * (NU + 1));
    for (int l = 0; l <= NU; ++l) age[std::size_t(l)] = 1.5f * float(l);
    for (int lr = 0; lr <= NU; ++lr)
        for (int l = 0; l <= lr; ++l) depth[std::size_t(lr * (NU + 1) + l)] = 0.0497f * float(lr - l) + 0.001f * float(l);
    std::string rec;
    rec.reserve(300);
    std::vector<float> row(static_cast<std::size_t>(nc));
    const long before = allocations.load();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int l1 = NU; l1 >= 0; l1 -= nc) {
            const int l2 = std::max(0, l1 - nc + 1);
            rec.assign("  AGE    ");
            for (int l = l1; l >= l2; --l) {
                rec.append(3, ' ');
                records::append_fixed(rec, &age[std::size_t(l)], 1, 5, 1);
                rec += ' ';
            }
            bytes += rec.size();
            for (int lr = NU; lr >= l2; --lr) {
                rec.assign(1, ' ');
                records::append_fixed(rec, &age[std::size_t(lr)], 1, 5, 1);
                rec += " |";
                const int first = std::min(l1, lr);
                rec.append(std::size_t(1 + 9 * (l1 - first)), ' ');
                std::size_t n = 0;
                for (int l = first; l >= l2; --l) row[n++] = depth[std::size_t(lr * (NU + 1) + l)];
                records::append_fixed(rec, row.data(), n, 9, 4);
                rec.resize(WIDTH, ' ');
                bytes += rec.size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["allocations"] = benchmark::Counter(double(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}

// A row of 13 fields F9.4 written in place, by the writer as the reports
// use it (a product of doubles where it is exact) and by its exact integer
// route alone, in the same run: the same bytes, the cost of each route.
void fixed_row(benchmark::State& state, bool exact_only) {
    const std::vector<float> v = values();
    char row[13 * 9];
    std::size_t i = 0;
    for (auto _ : state) {
        for (int c = 0; c < 13; ++c)
            records::layout_detail::put_real_f(row + 9 * c, 9, v[(i + std::size_t(c)) & 255], 4, exact_only);
        ++i;
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations() * 13);
}
void BM_FixedRowF9_4(benchmark::State& state) { fixed_row(state, false); }
void BM_FixedRowF9_4ExactRoute(benchmark::State& state) { fixed_row(state, true); }

}  // namespace

// The counting operator new is paired with the operator delete below; GCC 12
// at -O3 cannot see that through the standard library and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n != 0 ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK(BM_F9_4);
BENCHMARK(BM_E12_4);
BENCHMARK(BM_G12_6);
BENCHMARK(BM_FixedRowF9_4);
BENCHMARK(BM_FixedRowF9_4ExactRoute);
BENCHMARK(BM_Page3HundredLevels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Page3HundredLevelsOneBuffer)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
