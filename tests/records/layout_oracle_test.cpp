// The field-layout writer against the reference writer (layout_oracle.cpp)
// for every real item the reports use and a few beyond their range: every
// float with a short mantissa over all exponents (where exact ties live),
// every bit pattern around each power of ten and around the largest numbers
// that fit, and random bit patterns. Builds with sanitizers or without
// optimisation check a sample of each set.
#include "layout_oracle.hpp"
#include "records/layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LAYOUT_ORACLE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define LAYOUT_ORACLE_SANITIZED 1
#endif
#endif
// Every case in optimised builds, one in SAMPLE elsewhere.
#if defined(LAYOUT_ORACLE_SANITIZED)
constexpr int SAMPLE = 40;
#elif defined(NDEBUG)
constexpr int SAMPLE = 1;
#else
constexpr int SAMPLE = 10;
#endif

float from_bits(uint32_t bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

uint32_t bits_of(float x) {
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

class Compare {
public:
    explicit Compare(const std::string& item) : item_(item), now_(item_), ref_(item) {}

    // Reports the first few differences; true while there are none.
    bool check(uint32_t bits) {
        const float x = from_bits(bits);
        const std::string got = records::format1(now_, {x});
        const std::vector<std::string> want = ref_.write({x});
        ++checked_;
        if (want.size() == 1 && got == want[0]) return true;
        if (++failures_ <= 10) {
            ADD_FAILURE() << item_ << " of bits " << std::hex << bits << " (" << x << "): [" << got << "], want ["
                          << want[0] << "]";
        }
        return false;
    }
    long checked() const { return checked_; }
    long failures() const { return failures_; }

private:
    std::string item_;
    records::Layout now_;
    records_oracle::FieldLayout ref_;
    long checked_ = 0;
    long failures_ = 0;
};

struct Item {
    const char* item;
    long random;  // random patterns
};

void PrintTo(const Item& it, std::ostream* os) { *os << it.item; }

class RealItems : public ::testing::TestWithParam<Item> {};

// Every float whose mantissa has only its top 10 bits set, of every exponent
// (infinity and NaN included), both signs: these are the binary values with
// few decimal places, among them the exact ties the item can meet.
TEST_P(RealItems, ShortMantissasOfEveryExponent) {
    Compare c(GetParam().item);
    for (uint32_t hi = 0; hi < (1u << 19) && c.failures() < 10; hi += uint32_t(SAMPLE)) c.check(hi << 13);
    EXPECT_GT(c.checked(), 10000);
}

// Every bit pattern within 4096 of each power of ten from 1E-12 to 1E20
// (where the decimal exponent and the G form change) and of each value where
// a field of the item overflows (10^(w-d-2) for F, rounding up past it).
TEST_P(RealItems, EveryPatternAroundPowersOfTen) {
    Compare c(GetParam().item);
    std::vector<float> centres;
    for (int k = -12; k <= 20; ++k) centres.push_back(std::pow(10.0f, float(k)));
    for (float v : {9.99995f, 99.9995f, 999.995f, 9999.95f, 99999.5f, 0.099995f, 0.0999995f}) centres.push_back(v);
    for (float centre : centres) {
        const uint32_t mid = bits_of(centre);
        for (uint32_t b = mid - 4096; b <= mid + 4096 && c.failures() < 10; b += uint32_t(SAMPLE)) {
            c.check(b);
            c.check(b | 0x80000000u);
        }
    }
    EXPECT_GT(c.checked(), 10000);
}

// Random bit patterns over the whole range, and random values of the
// magnitudes a report prints (0.001 to 100000).
TEST_P(RealItems, RandomPatterns) {
    Compare c(GetParam().item);
    std::mt19937 rng(20240613u);
    const long n = GetParam().random / 2 / SAMPLE;
    for (long i = 0; i < n && c.failures() < 10; ++i) c.check(uint32_t(rng()));
    std::uniform_real_distribution<float> exponent(-3.0f, 5.0f);
    for (long i = 0; i < n && c.failures() < 10; ++i) {
        const float v = std::pow(10.0f, exponent(rng));
        c.check(bits_of(i % 2 ? -v : v));
    }
    EXPECT_EQ(c.checked(), 2 * n);
}

// The double-precision shortcut of F fields against the exact integer route
// alone (the same writer with the shortcut off), for every decimals count the
// shortcut takes and one beyond: one positive bit pattern in 509 over all
// finite floats (every exponent, ties and the hand-over at 2^53 among them),
// in a wide field and in the narrowest that holds the decimals.
TEST(FixedShortcut, MatchesExactRouteOverAllExponents) {
    long failures = 0, checked = 0;
    char fast[32], exact[32];
    for (int d = 0; d <= 13; ++d) {
        for (const int w : {25, d + 2}) {
            for (uint32_t b = uint32_t(d); b < 0x7F800000u && failures < 10; b += 509u * uint32_t(SAMPLE)) {
                const float x = from_bits(b);
                records::layout_detail::put_real_f(fast, w, x, d, false);
                records::layout_detail::put_real_f(exact, w, x, d, true);
                ++checked;
                if (std::memcmp(fast, exact, std::size_t(w)) != 0 && ++failures <= 10)
                    ADD_FAILURE() << "F" << w << "." << d << " of bits " << std::hex << b << ": ["
                                  << std::string(fast, std::size_t(w)) << "], want ["
                                  << std::string(exact, std::size_t(w)) << "]";
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(checked, 100000);
}

// The real items of the reports, then narrow, wide and very precise ones
// that take the other paths of the writer.
constexpr long REPORTS = 2000000, OTHERS = 200000;
INSTANTIATE_TEST_SUITE_P(
    Reports, RealItems,
    ::testing::Values(Item{"F5.1", REPORTS}, Item{"F6.0", REPORTS}, Item{"F7.0", REPORTS}, Item{"F8.2", REPORTS},
                      Item{"F8.3", REPORTS}, Item{"F9.1", REPORTS}, Item{"F9.2", REPORTS}, Item{"F9.4", REPORTS},
                      Item{"F10.2", REPORTS}, Item{"F11.0", REPORTS}, Item{"F11.1", REPORTS}, Item{"E12.4", REPORTS},
                      Item{"G11.4", REPORTS}, Item{"G12.4", REPORTS}, Item{"G12.6", REPORTS}, Item{"G13.4", REPORTS},
                      Item{"G13.5", REPORTS}));
INSTANTIATE_TEST_SUITE_P(
    Others, RealItems,
    ::testing::Values(Item{"F1.0", OTHERS}, Item{"F2.1", OTHERS}, Item{"F3.1", OTHERS}, Item{"F5.2", OTHERS},
                      Item{"F21.10", OTHERS}, Item{"F45.30", OTHERS}, Item{"F60.50", OTHERS}, Item{"E7.3", OTHERS},
                      Item{"E8.1", OTHERS}, Item{"E15.8", OTHERS}, Item{"E26.19", OTHERS}, Item{"E40.30", OTHERS},
                      Item{"G4.1", OTHERS}, Item{"G5.4", OTHERS}, Item{"G14.7", OTHERS}, Item{"G26.19", OTHERS},
                      Item{"G40.30", OTHERS}));

}  // namespace
