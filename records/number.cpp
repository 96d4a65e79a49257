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

static constexpr char PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the k lowest digits of v (leading zeros included) so that they end
// at end; two at a time.
inline void put_digits(char* end, std::uint32_t v, int k) {
    for (; k >= 2; k -= 2) {
        end -= 2;
        std::memcpy(end, PAIRS + 2 * (v % 100), 2);
        v /= 100;
    }
    if (k == 1) end[-1] = static_cast<char>('0' + v % 10);
}

// The number of decimal digits of v > 0 (at most 9 for a float's).
inline int digit_count(std::uint32_t v) {
    int n = 1;
    for (std::uint32_t p = 10; n < 10 && v >= p; p *= 10) ++n;
    return n;
}

// The shortest text of a finite float, laid out as std::to_chars(out, end,
// x) lays it out, byte for byte (every finite float is compared by the
// exhaustive test of the records): the fixed form unless the exponent form
// ("1e+10", "1.5e-07") is shorter; a whole number in the fixed form with all
// its digits. Dragonbox finds the digits in a few multiplications where the
// general conversion takes several hundred instructions per number; they
// are written straight to their places in the text.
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
    const int n = digit_count(sig);
    const int exp10 = e + n - 1;   // the exponent of the exponent form
    const int mag = exp10 < 0 ? -exp10 : exp10;
    const int sci_chars = n + (n > 1 ? 1 : 0) + 2 + (mag >= 100 ? 3 : 2);
    const int fixed_chars = e >= 0 ? n + e : (-e < n ? n + 1 : 2 - e);
    if (fixed_chars <= sci_chars) {
        if (e >= 0) {
            // A whole number: its exact digits (33554528, not 33554530),
            // as many as the shortest digits and their zeros. Below 2^24
            // every whole number is a float, so the exact digits are the
            // shortest ones and their zeros (at most 5 here). The fixed
            // form is taken only below 10^14, within 64 bits.
            if (x < 16777216.0f) {
                put_digits(out + n, sig, n);
                std::memcpy(out + n, "00000000", 8);
                return out + n + e;
            }
            return std::to_chars(out, out + 24, static_cast<std::uint64_t>(x)).ptr;
        }
        if (-e < n) {
            // The digits one place on, then those before the point moved
            // back in front of it (no division by a power of ten that is
            // not a constant).
            const int whole = n + e;
            put_digits(out + n + 1, sig, n);
            for (int k = 0; k < whole; ++k) out[k] = out[k + 1];
            out[whole] = '.';
            return out + n + 1;
        }
        // 0.000ddd: at most 3 zeros after the point (the fixed form is no
        // longer than the exponent form).
        const int zeros = -e - n;
        std::memcpy(out, "0.0000", 6);
        put_digits(out + 2 + zeros + n, sig, n);
        return out + 2 + zeros + n;
    }
    // d.ddde+XX: the digits one place on, the first moved in front of
    // the point.
    put_digits(out + n + 1, sig, n);
    out[0] = out[1];
    out[1] = '.';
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
