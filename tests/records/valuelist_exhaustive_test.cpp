// The value-list reader's shortcut for reals of few digits against the
// correctly rounded conversion (std::from_chars) of the same text: every
// mantissa of up to 6 digits with the point before each of its digits and
// after the last, and every exponent the shortcut takes (-10 to 10) and one
// beyond each end. Builds with sanitizers or without optimisation check one
// mantissa in 97.
#include "records/valuelist.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr std::uint32_t STEP = 1;
#else
constexpr std::uint32_t STEP = 97;
#endif

TEST(ShortReals, EveryMantissaOfSixDigitsReadsCorrectlyRounded) {
    long failures = 0, checked = 0;
    std::string text, canon;
    for (std::uint32_t m = 0; m < 1000000 && failures < 10; m += STEP) {
        const std::string digits = std::to_string(m);
        for (std::size_t point = 0; point <= digits.size(); ++point) {
            for (int e = -11; e <= 11; e += (point == digits.size() ? 1 : 11)) {
                text = digits.substr(0, point) + "." + digits.substr(point);
                if (e != 0) text += "E" + std::to_string(e);
                canon = text.front() == '.' ? "0" + text : text;
                float want = 0.0f, got = -1.0f;
                std::from_chars(canon.data(), canon.data() + canon.size(), want);
                text += '/';
                ++checked;
                if (records::read_list(text, {&got}) != records::READ_OK ||
                    std::memcmp(&got, &want, sizeof got) != 0) {
                    if (++failures <= 10) ADD_FAILURE() << text << ": " << got << ", want " << want;
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(checked, 100000);
}

}  // namespace
