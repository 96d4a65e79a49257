// The shortest texts of floats: each class of value the tables hold, with
// the text it must give (the layout rule, the exact digits of large whole
// numbers, the sign of zero); number_exhaustive_test.cpp checks every float.
#include "records/number.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

float from_bits(std::uint32_t bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

TEST(Shortest, FloatTextsByValueClass) {
    struct Case {
        float x;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {2.6f, "2.6"},
        {-1.5f, "-1.5"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {123456.0f, "123456"},
        {10000.0f, "10000"},          // fixed as long as it is no longer
        {100000.0f, "1e+05"},         // than the exponent form
        {1.25e7f, "12500000"},
        {from_bits(0x4c000018), "33554528"},   // a whole number has its exact digits
        {1.2345678e12f, "1234567823360"},
        {1.0e15f, "1e+15"},
        {0.001f, "0.001"},
        {0.0001f, "1e-04"},
        {0.00012f, "0.00012"},        // as long as 1.2e-04: fixed
        {0.000015f, "1.5e-05"},
        {1e-7f, "1e-07"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-std::numeric_limits<float>::denorm_min(), "-1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buf[records::SHORTEST_CHARS];
        EXPECT_EQ(std::string(buf, records::shortest_to(buf, c.x)), c.text);
        EXPECT_EQ(records::shortest(c.x), c.text);
    }
    EXPECT_EQ(records::shortest(std::numeric_limits<float>::quiet_NaN()), "nan");
}

}  // namespace
