#include "records/number.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The digits of a float's shortest decimal come from the Dragonbox algorithm
// (J. Jeon, "Dragonbox: A New Floating-Point Binary-to-Decimal Conversion
// Algorithm", 2020) as {fmt} implements it, used header-only here; the text
// around the digits is laid out below.
#define FMT_HEADER_ONLY
#include <fmt/format.h>

namespace records {

namespace {

// The shortest text of a finite float, laid out as std::to_chars(out, end,
// x) lays it out, byte for byte (every finite float is compared by the
// exhaustive test of the records): the fixed form unless the exponent form
// ("1e+10", "1.5e-07") is shorter; a whole number in the fixed form with all
// its digits. Dragonbox finds the digits in a few multiplications where the
// general conversion takes several hundred instructions per number.
char* shortest_float(char* out, float x) {
    if (std::signbit(x)) *out++ = '-', x = -x;
    if (x == 0) {
        *out++ = '0';
        return out;
    }
    const auto dec = fmt::detail::dragonbox::to_decimal(x);
    std::uint32_t sig = dec.significand;
    int e = dec.exponent;   // x = sig * 10^e
    // A shortest decimal ends in a digit other than 0.
    while (sig % 10 == 0) sig /= 10, ++e;
    char d[10];
    int n = 0;
    for (std::uint32_t s = sig; s != 0; s /= 10) d[9 - n++] = static_cast<char>('0' + s % 10);
    const char* digits = d + 10 - n;
    const int exp10 = e + n - 1;   // the exponent of the exponent form
    const int mag = exp10 < 0 ? -exp10 : exp10;
    const int sci_chars = n + (n > 1 ? 1 : 0) + 2 + (mag >= 100 ? 3 : 2);
    const int fixed_chars = e >= 0 ? n + e : (-e < n ? n + 1 : 2 - e);
    if (fixed_chars <= sci_chars) {
        if (e >= 0) {
            // A whole number: its exact digits (33554528, not 33554530),
            // as many as the shortest digits and their zeros. The fixed
            // form is taken only below 10^14 here, within 64 bits.
            return std::to_chars(out, out + 24, static_cast<std::uint64_t>(x)).ptr;
        }
        if (-e < n) {
            const int whole = n + e;
            std::memcpy(out, digits, static_cast<std::size_t>(whole));
            out += whole;
            *out++ = '.';
            std::memcpy(out, digits + whole, static_cast<std::size_t>(-e));
            return out + (-e);
        }
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', static_cast<std::size_t>(-e - n));
        out += -e - n;
        std::memcpy(out, digits, static_cast<std::size_t>(n));
        return out + n;
    }
    *out++ = digits[0];
    if (n > 1) {
        *out++ = '.';
        std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
        out += n - 1;
    }
    *out++ = 'e';
    *out++ = exp10 < 0 ? '-' : '+';
    if (mag >= 100) *out++ = static_cast<char>('0' + mag / 100);
    *out++ = static_cast<char>('0' + mag / 10 % 10);
    *out++ = static_cast<char>('0' + mag % 10);
    return out;
}

template <class T>
char* shortest_at(char* out, T x) {
    const auto put = [out](const char* s) { return out + (std::strcpy(out, s), std::strlen(s)); };
    if (std::isnan(x)) return put("nan");
    if (std::isinf(x)) return put(x < 0 ? "-inf" : "inf");
    if constexpr (std::is_same_v<T, float>) {
        return shortest_float(out, x);
    } else {
        // Without a format or precision to_chars gives the shortest text
        // that reads back to x in its own type (at most 24 characters for a
        // double).
        return std::to_chars(out, out + SHORTEST_CHARS, x).ptr;
    }
}

template <class T>
std::string shortest_of(T x) {
    char buf[SHORTEST_CHARS];
    return std::string(buf, shortest_at(buf, x));
}

}  // namespace

std::string shortest(float x) { return shortest_of(x); }
std::string shortest(double x) { return shortest_of(x); }
char* shortest_to(char* out, float x) { return shortest_at(out, x); }
char* shortest_to(char* out, double x) { return shortest_at(out, x); }

}  // namespace records
