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
    // The digits, two at a time, at the end of the first 10 characters of
    // d; the rest of d gives the fixed-size copies below room to read.
    static constexpr char PAIRS[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char d[32] = {};
    char* p = d + 10;
    std::uint32_t s = sig;
    while (s >= 100) {
        p -= 2;
        std::memcpy(p, PAIRS + 2 * (s % 100), 2);
        s /= 100;
    }
    if (s >= 10) {
        p -= 2;
        std::memcpy(p, PAIRS + 2 * s, 2);
    } else {
        *--p = static_cast<char>('0' + s);
    }
    const int n = static_cast<int>(d + 10 - p);
    const int exp10 = e + n - 1;   // the exponent of the exponent form
    const int mag = exp10 < 0 ? -exp10 : exp10;
    const int sci_chars = n + (n > 1 ? 1 : 0) + 2 + (mag >= 100 ? 3 : 2);
    const int fixed_chars = e >= 0 ? n + e : (-e < n ? n + 1 : 2 - e);
    // The copies are of a fixed 16 characters (no call), within the room
    // of SHORTEST_CHARS; only the characters counted are the text.
    static_assert(SHORTEST_CHARS >= 1 + 2 + 4 + 16 + 1, "room for the fixed-size copies");
    if (fixed_chars <= sci_chars) {
        if (e >= 0) {
            // A whole number: its exact digits (33554528, not 33554530),
            // as many as the shortest digits and their zeros. Below 2^24
            // every whole number is a float, so the exact digits are the
            // shortest ones and their zeros (at most 5 here). The fixed
            // form is taken only below 10^14, within 64 bits.
            if (x < 16777216.0f) {
                std::memcpy(out, p, 16);
                std::memcpy(out + n, "00000000", 8);
                return out + n + e;
            }
            return std::to_chars(out, out + 24, static_cast<std::uint64_t>(x)).ptr;
        }
        if (-e < n) {
            const int whole = n + e;
            std::memcpy(out, p, 16);
            out[whole] = '.';
            std::memcpy(out + whole + 1, p + whole, 16);
            return out + n + 1;
        }
        // 0.000ddd: at most 4 zeros after the point (the fixed form is no
        // longer than the exponent form).
        const int zeros = -e - n;
        std::memcpy(out, "0.0000", 6);
        std::memcpy(out + 2 + zeros, p, 16);
        return out + 2 + zeros + n;
    }
    out[0] = p[0];
    out[1] = '.';
    std::memcpy(out + 2, p + 1, 16);
    out += n > 1 ? n + 1 : 1;
    *out++ = 'e';
    *out++ = exp10 < 0 ? '-' : '+';
    if (mag >= 100) *out++ = static_cast<char>('0' + mag / 100);
    std::memcpy(out, PAIRS + 2 * (mag % 100), 2);
    return out + 2;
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
