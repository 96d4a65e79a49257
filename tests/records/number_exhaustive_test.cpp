// The shortest text of every finite float against the C++ library's
// std::to_chars, byte for byte: the tables' numbers are these texts. Builds
// with sanitizers or without optimisation check one float in SAMPLE.
#include "records/number.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NUMBER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define NUMBER_SANITIZED 1
#endif
#endif
#if defined(NUMBER_SANITIZED)
constexpr std::uint64_t SAMPLE = 4099;
#elif defined(NDEBUG)
constexpr std::uint64_t SAMPLE = 1;
#else
constexpr std::uint64_t SAMPLE = 61;
#endif

TEST(ShortestExhaustive, EveryFiniteFloatAsToChars) {
    // A few threads: 2^32 conversions on each side.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::atomic<std::uint64_t> differ{0};
    std::atomic<std::uint32_t> first_bits{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            std::uint64_t bad = 0;
            for (std::uint64_t u = t * SAMPLE; u < (std::uint64_t(1) << 32); u += threads * SAMPLE) {
                const auto bits = static_cast<std::uint32_t>(u);
                float x;
                std::memcpy(&x, &bits, sizeof x);
                if (!std::isfinite(x)) continue;
                char want[records::SHORTEST_CHARS], got[records::SHORTEST_CHARS];
                const char* want_end = std::to_chars(want, want + sizeof want, x).ptr;
                const char* got_end = records::shortest_to(got, x);
                if (want_end - want != got_end - got || std::memcmp(want, got, static_cast<std::size_t>(got_end - got)) != 0)
                    if (bad++ == 0) first_bits = bits;
            }
            differ += bad;
        });
    for (std::thread& t : pool) t.join();
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(first_bits.load()));
    EXPECT_EQ(differ.load(), 0u) << "first differing float: bits " << hex;
}

}  // namespace
