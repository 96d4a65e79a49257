// The writing of many wells' tables from several threads: run_ordered's
// after step, and a file written by place (AtomicFile::reserve, write_at).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "programs/wellsuite/batch.hpp"
#include "programs/wellsuite/output.hpp"
#include "support/programs.hpp"

namespace {

namespace fs = std::filesystem;
using wellsuite_cli::AtomicFile;
using wellsuite_cli::run_ordered;

TEST(OrderedWrites, EmitsInOrderAndAfterOnceForEachIndexOnceItIsEmitted) {
    for (bool with_after : {false, true})
        for (unsigned threads : {1u, 3u, 8u}) {
            SCOPED_TRACE(std::to_string(threads) + (with_after ? " threads, with after" : " threads"));
            constexpr std::size_t N = 500;
            std::vector<std::atomic<int>> emitted(N), afters(N);
            std::vector<std::size_t> order;
            std::atomic<bool> early{false};
            const std::function<void(std::size_t)> after = [&](std::size_t i) {
                if (emitted[i] != 1) early = true;
                ++afters[i];
            };
            run_ordered(
                N, threads, [](std::size_t) {},
                [&](std::size_t i) {
                    order.push_back(i);
                    emitted[i] = 1;
                },
                with_after ? after : nullptr);
            std::vector<std::size_t> want(N);
            for (std::size_t i = 0; i < N; ++i) want[i] = i;
            EXPECT_EQ(order, want);
            EXPECT_FALSE(early) << "an after ran before its emit";
            EXPECT_TRUE(std::all_of(afters.begin(), afters.end(),
                                    [&](const std::atomic<int>& a) { return a == (with_after ? 1 : 0); }));
        }
}

TEST(OrderedWrites, AnErrorOfAfterEndsTheRun) {
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::atomic<std::size_t> started{0};
        EXPECT_THROW(run_ordered(
                         100000, threads, [&](std::size_t) { ++started; }, [](std::size_t) {},
                         [](std::size_t i) {
                             if (i == 10) throw std::runtime_error("disk full");
                         }),
                     std::runtime_error);
        // Nothing much is started after the error: the window stays at the
        // failing after however late it runs (32 wells a thread), and a
        // worker starts no more once the error is seen.
        EXPECT_LE(started.load(), 11u + 32u * threads + threads);
    }
}

TEST(OrderedWrites, PlacedPartsFromSeveralThreadsMakeTheFile) {
    testsupport::Folder f("ordered-writes", {});
    const std::string path = f.path + "/table.csv";
    // More parts in one write than the system takes at once (IOV_MAX), and
    // parts of every length, empty ones included.
    std::vector<std::string> parts;
    std::string want;
    for (int k = 0; k < 3000; ++k) {
        parts.push_back(std::string(static_cast<std::size_t>(k % 7), static_cast<char>('a' + k % 26)) + "\n");
        if (k % 11 == 0) parts.back().clear();
        want += parts.back();
    }
    AtomicFile file(path, 0, true);
    ASSERT_TRUE(file.positioned());
    file.write("header\n");
    // Blocks of parts placed in order, each written by a thread of its own
    // in whatever order they come.
    constexpr std::size_t BLOCK = 1500;
    std::vector<std::uint64_t> at;
    for (std::size_t b = 0; b < parts.size(); b += BLOCK) {
        std::size_t bytes = 0;
        for (std::size_t k = b; k < std::min(parts.size(), b + BLOCK); ++k) bytes += parts[k].size();
        at.push_back(file.reserve(bytes));
    }
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < at.size(); ++t)
        pool.emplace_back([&, t] {
            const std::size_t b = at.size() - 1 - t;   // the last block first
            std::vector<std::string_view> views(parts.begin() + static_cast<std::ptrdiff_t>(b * BLOCK),
                                                parts.begin() + static_cast<std::ptrdiff_t>(std::min(parts.size(), (b + 1) * BLOCK)));
            file.write_at(at[b], std::span<const std::string_view>(views));
        });
    for (std::thread& t : pool) t.join();
    EXPECT_FALSE(fs::exists(path));   // under its final name only when complete
    file.commit();
    EXPECT_EQ(f.file("table.csv"), "header\n" + want);   // the allocation ahead is not part of it
}

}  // namespace
