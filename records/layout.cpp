// The field-layout writer.
//
// A finite float is m x 2^q with an integer m below 2^24. A field needs the
// integer nearest to |x| x 10^k for one k (k = d for Fw.d, k = d - E for Ew.d
// and Gw.d, where 10^(E-1) <= |x| < 10^E). For the widths of the reports
// m x 5^k and the shifts by 2^(q+k) stay within 128 bits, so that integer
// and the exact remainder behind it come from a multiplication and a shift:
// every printed digit is correctly rounded and an exact tie (2.25 in F5.1)
// is seen as one and goes away from zero. Fields beyond that range (very
// wide or very precise ones) take the exact decimal expansion of the float,
// at most 112 digits, from a fixed-size big number.
#include "records/layout.hpp"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace records {

namespace layout_detail {

void bad_layout(std::string_view layout, const char* what) {
    throw std::invalid_argument("field layout \"" + std::string(layout) + "\": " + what);
}

}  // namespace layout_detail

namespace {

using layout_detail::Item;
using layout_detail::Kind;
__extension__ typedef unsigned __int128 u128;

// ---------------------------------------------------------------------------
// Powers.

struct Pow5Table {
    std::uint64_t v[28];
    constexpr Pow5Table() : v() {
        v[0] = 1;
        for (int i = 1; i < 28; ++i) v[i] = v[i - 1] * 5;
    }
};
constexpr Pow5Table POW5{};  // 5^0 .. 5^27 (5^27 < 2^63)

struct Pow10Table {
    u128 v[39];
    constexpr Pow10Table() : v() {
        v[0] = 1;
        for (int i = 1; i < 39; ++i) v[i] = v[i - 1] * 10;
    }
};
constexpr Pow10Table POW10{};  // 10^0 .. 10^38 (10^38 < 2^127)

int bit_length(u128 v) {
    const std::uint64_t hi = std::uint64_t(v >> 64), lo = std::uint64_t(v);
    if (hi != 0) return 128 - __builtin_clzll(hi);
    return lo != 0 ? 64 - __builtin_clzll(lo) : 0;
}

// ---------------------------------------------------------------------------
// The float as sign, m and q: |x| = m x 2^q.

struct Binary {
    bool neg = false;
    bool finite = true;
    std::uint32_t m = 0;  // 0 for zero
    int q = 0;
};

Binary binary(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    Binary b;
    b.neg = (bits >> 31) != 0;
    const int bexp = int((bits >> 23) & 0xFFu);
    b.m = bits & 0x7FFFFFu;
    if (bexp == 0xFF) {
        b.finite = false;
    } else if (bexp == 0) {
        b.q = -149;
    } else {
        b.m |= 0x800000u;
        b.q = bexp - 150;
    }
    return b;
}

// Two digits at a time: the digits of 0 to 99.
constexpr char PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of n (at least one) ending at p, two at a time; returns their
// start.
template <class U>
inline char* put_integer(char* p, U n) {
    while (n >= 100) {
        const unsigned r = unsigned(n % 100);
        n /= 100;
        p -= 2;
        std::memcpy(p, PAIRS + 2 * r, 2);
    }
    if (n >= 10) {
        p -= 2;
        std::memcpy(p, PAIRS + 2 * unsigned(n), 2);
    } else {
        *--p = char('0' + unsigned(n));
    }
    return p;
}

// ---------------------------------------------------------------------------
// The rounded integer round(|x| x 10^k) as decimal digits: the digits held,
// most significant first and without leading zeros ("0" for zero), followed
// by `zeros` further zeros.

struct Digits {
    char buf[128];
    char* d = buf;  // the digits held
    int len = 0;
    int zeros = 0;

    int size() const { return len + zeros; }
    char at(int i) const { return i < len ? d[i] : '0'; }
    // Digits from..from+count of the number to out.
    void copy(char* out, int from, int count) const {
        const int held = from < len ? (from + count <= len ? count : len - from) : 0;
        if (held > 0) std::memcpy(out, d + from, std::size_t(held));
        if (count > held) std::memset(out + held, '0', std::size_t(count - held));
    }
    void set(std::uint64_t n) {
        // From the end of the buffer.
        char* p = put_integer(buf + sizeof buf, n);
        d = p;
        len = int(buf + sizeof buf - p);
        zeros = 0;
    }
};

// floor(m x 2^q x 10^k) and whether the part cut off is at least one half,
// for k from -38 to 27. false when an intermediate or the result does not fit
// in 64 bits.
bool scaled(std::uint32_t m, int q, int k, std::uint64_t& n, bool& half) {
    half = false;
    if (k >= 0 && k <= 13) {
        // m x 5^k < 2^55: all in 64 bits.
        const std::uint64_t a = m * POW5.v[k];
        const int s = q + k;
        if (s >= 0) {
            if (64 - __builtin_clzll(a | 1) + s > 64) return false;
            n = a << s;
            return true;
        }
        const int r = -s;
        if (r > 55) {  // a < 2^55: below one half
            n = 0;
            return true;
        }
        n = a >> r;
        half = ((a >> (r - 1)) & 1) != 0;
        return true;
    }
    if (k >= 0) {
        if (k > 27) return false;
        const u128 a = u128(m) * POW5.v[k];  // below 2^87
        const int s = q + k;                  // m x 2^q x 10^k = a x 2^s
        if (s >= 0) {
            if (bit_length(a) + s > 64) return false;
            n = std::uint64_t(a << s);
            return true;
        }
        const int r = -s;
        if (r > 88) {  // a < 2^87: below one half
            n = 0;
            return true;
        }
        const u128 f = a >> r;
        if ((f >> 64) != 0) return false;
        n = std::uint64_t(f);
        half = ((a >> (r - 1)) & 1) != 0;
        return true;
    }
    const int j = -k;
    if (j > 38) return false;
    u128 num = m, den = POW10.v[j];
    if (q >= 0) {
        num <<= q;  // m x 2^q < 2^128
    } else {
        if (bit_length(den) - q > 127) {  // the quotient is below one half
            n = 0;
            return true;
        }
        den <<= -q;
    }
    const u128 f = num / den, rem = num % den;
    if ((f >> 64) != 0) return false;
    n = std::uint64_t(f);
    half = rem >= den - rem;
    return true;
}

// The exact decimal expansion |x| = 0.D x 10^exp10, D without leading or
// trailing zeros (empty for zero), from base-10^9 limbs.
struct Exact {
    char d[128];
    int len = 0;
    int exp10 = 0;
};

Exact exact(const Binary& b) {
    constexpr std::uint32_t LIMB = 1000000000u;
    Exact e;
    if (b.m == 0) return e;
    std::uint32_t limb[16];  // m x 5^149 < 10^112: 13 limbs
    int n = 0;
    int scale = 0;  // |x| = limbs x 10^scale
    auto mul = [&](std::uint32_t f) {
        std::uint64_t carry = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t v = std::uint64_t(limb[i]) * f + carry;
            limb[i] = std::uint32_t(v % LIMB);
            carry = v / LIMB;
        }
        while (carry != 0) {
            limb[n++] = std::uint32_t(carry % LIMB);
            carry /= LIMB;
        }
    };
    if (b.q >= 0) {
        u128 v = u128(b.m) << b.q;
        while (v != 0) {
            limb[n++] = std::uint32_t(v % LIMB);
            v /= LIMB;
        }
    } else {
        // m x 2^q = m x 5^-q x 10^q
        limb[n++] = b.m % LIMB;
        if (b.m >= LIMB) limb[n++] = b.m / LIMB;
        for (int k = -b.q; k > 0; k -= 13) mul(std::uint32_t(POW5.v[k < 13 ? k : 13]));
        scale = b.q;
    }
    char buf[16];
    int len = 0;
    for (std::uint32_t v = limb[n - 1]; v != 0; v /= 10) buf[len++] = char('0' + v % 10);
    for (int i = 0; i < len; ++i) e.d[i] = buf[len - 1 - i];
    for (int i = n - 1; i-- > 0;) {
        std::uint32_t v = limb[i];
        for (int k = 8; k >= 0; --k) {
            e.d[len + k] = char('0' + v % 10);
            v /= 10;
        }
        len += 9;
    }
    e.exp10 = len + scale;
    while (len > 0 && e.d[len - 1] == '0') --len;
    e.len = len;
    return e;
}

// round(0.D x 10^p), ties away from zero.
void round_at(const Exact& e, int p, Digits& out) {
    out.d = out.buf;
    out.len = 0;
    out.zeros = 0;
    if (p < 0 || e.len == 0) {
        out.d[out.len++] = '0';
        return;
    }
    const int held = p < e.len ? p : e.len;
    // A leading place for a carry out of the first digit.
    out.d[0] = '0';
    std::memcpy(out.d + 1, e.d, std::size_t(held));
    int len = held + 1;
    if (p < e.len && e.d[p] >= '5') {
        int i = len - 1;
        while (i > 0 && out.d[i] == '9') out.d[i--] = '0';
        ++out.d[i];
    }
    int first = 0;
    while (first < len - 1 && out.d[first] == '0') ++first;
    const int zeros = p - held;
    if (first == len - 1 && out.d[first] == '0' && zeros > 0) {
        // Rounded to zero: no digits beyond.
        out.d[0] = '0';
        out.len = 1;
        return;
    }
    std::memmove(out.d, out.d + first, std::size_t(len - first));
    out.len = len - first;
    out.zeros = zeros;
}

// round(|x| x 10^k) into out.
void rounded(const Binary& b, int k, Digits& out) {
    if (b.m == 0) {
        out.set(0);
        return;
    }
    std::uint64_t n;
    bool half;
    if (scaled(b.m, b.q, k, n, half) && !(half && n == ~std::uint64_t(0))) {
        out.set(n + (half ? 1 : 0));
        return;
    }
    const Exact e = exact(b);
    round_at(e, e.exp10 + k, out);
}

// E with 10^(E-1) <= |x| < 10^E, for a nonzero x, and the digits of
// round(|x| x 10^(d - E)).
int decimal_exponent(const Binary& b, int d, Digits& out) {
    if (d <= 18) {
        // 2^bl <= |x| < 2^(bl+1) puts E within one of bl x log10(2) + 1.
        const int bl = b.q + 31 - __builtin_clz(b.m);
        const long t = long(bl) * 78913;  // log10(2) ~ 78913 / 2^18
        int E = int(t >= 0 ? t >> 18 : -((-t + (1L << 18) - 1) >> 18)) + 1;
        const std::uint64_t lo = std::uint64_t(POW10.v[d - 1]), hi = std::uint64_t(POW10.v[d]);
        for (int step = 0; step < 4; ++step) {
            std::uint64_t n;
            bool half;
            if (!scaled(b.m, b.q, d - E, n, half)) break;
            if (n >= hi) {
                ++E;
            } else if (n < lo) {
                --E;
            } else {
                out.set(n + (half ? 1 : 0));
                return E;
            }
        }
    }
    const Exact e = exact(b);
    round_at(e, d, out);
    return e.exp10;
}

// ---------------------------------------------------------------------------
// Fields. Each writes exactly w characters at out.

void stars(char* out, int w) { std::memset(out, '*', std::size_t(w)); }

// Fw.d from the digits of round(|x| x 10^d). Returns false, writing
// nothing, when the number does not fit.
bool put_fixed(char* out, int w, bool neg, const Digits& n, int d) {
    const int total = n.size();
    int iplen;
    bool ip_zero;
    if (total <= d) {
        iplen = 1;
        ip_zero = true;
    } else {
        iplen = total - d;
        ip_zero = iplen == 1 && n.at(0) == '0';
    }
    // The 0 before the point only when the field has room for it.
    const bool show_ip = !ip_zero || d == 0 || int(neg) + 2 + d <= w;
    const int len = int(neg) + (show_ip ? iplen : 0) + 1 + d;
    if (len > w) return false;
    std::memset(out, ' ', std::size_t(w - len));
    out += w - len;
    if (neg) *out++ = '-';
    if (total <= d) {
        if (show_ip) *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', std::size_t(d - total));
        n.copy(out + (d - total), 0, total);
    } else {
        if (show_ip) {
            n.copy(out, 0, iplen);
            out += iplen;
        }
        *out++ = '.';
        n.copy(out, iplen, d);
    }
    return true;
}

// The w blanks of a field: two overlapping 8-byte stores for the widths
// of the reports.
inline void blanks(char* out, int w) {
    static constexpr char EIGHT[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    if (w >= 8 && w <= 16) {
        std::memcpy(out, EIGHT, 8);
        std::memcpy(out + w - 8, EIGHT, 8);
    } else if (w >= 4 && w < 8) {
        std::memcpy(out, EIGHT, 4);
        std::memcpy(out + w - 4, EIGHT, 4);
    } else {
        for (int i = 0; i < w; ++i) out[i] = ' ';
    }
}

// The field over its blanks, leftwards from its end: d decimals of n, the
// point, the integer part and the sign; false when it does not fit. D is d
// when it is one of the small counts of the reports (the digit loop then
// unrolls), -1 otherwise.
template <int D, class U>
inline bool put_fixed_digits(char* out, int w, bool neg, U n, int d) {
    if constexpr (D >= 0) d = D;
    char* p = out + w;
    int k = d;
    for (; k >= 2; k -= 2) {
        const unsigned r = unsigned(n % 100);
        n /= 100;
        p -= 2;
        std::memcpy(p, PAIRS + 2 * r, 2);
    }
    if (k == 1) {
        *--p = char('0' + unsigned(n % 10));
        n /= 10;
    }
    *--p = '.';
    // The 0 before the point only when the field has room for it.
    if (n != 0 || d == 0 || int(neg) + 2 + d <= w) {
        // Room for the integer part (at least one digit) and the sign: n
        // below 10^room; any n of 64 bits fits in 20 columns.
        const long room = long(p - out) - long(neg);
        if (room < 1 || (room < 20 && std::uint64_t(n) >= std::uint64_t(POW10.v[room]))) return false;
        p = put_integer(p, n);
    }
    if (neg) {
        if (p == out) return false;
        *--p = '-';
    }
    return true;
}

// Fw.d from round(|x| x 10^d) = n held in 64 bits, as put_fixed writes it
// from the digits of n. D as for put_fixed_digits. Returns false when the
// number does not fit; the field is then partly written and the caller
// fills it with asterisks.
template <int D = -1>
[[gnu::always_inline]] inline bool put_fixed64(char* out, int w, bool neg, std::uint64_t n, int d) {
    if (d + 1 > w) return false;  // the point and the decimals alone
    blanks(out, w);
    // 32-bit division by constants is cheaper: most fields hold such an n.
    if (n <= 0xFFFFFFFFu) return put_fixed_digits<D>(out, w, neg, std::uint32_t(n), d);
    return put_fixed_digits<D>(out, w, neg, n, d);
}

// Fw.d by the exact integer route: round(|x| x 10^d) from scaled() when it
// fits in 64 bits, else from the exact decimal expansion.
[[gnu::noinline]] void put_f_exact(char* out, int w, float x, int d) {
    const Binary b = binary(x);
    // Infinity and NaN fit no field: like any number too large for its field
    // they fill it with asterisks, so that a reader of the report sees at
    // once that the value is not a number.
    if (!b.finite) return stars(out, w);
    std::uint64_t v = 0;
    bool half = false;
    if (b.m == 0 || (scaled(b.m, b.q, d, v, half) && !(half && v == ~std::uint64_t(0)))) {
        if (!put_fixed64(out, w, b.neg, v + (half ? 1 : 0), d)) stars(out, w);
        return;
    }
    Digits n;
    rounded(b, d, n);
    if (!put_fixed(out, w, b.neg, n, d)) stars(out, w);
}

}  // namespace

namespace {

// Fw.d of x by double arithmetic where that is exact; false, writing
// nothing, where it is not. round(|x| x 10^d), ties away from zero: |x| =
// m x 2^q with m < 2^24 and 10^d = 5^d x 2^d with 5^d <= 5^12 < 2^28, so
// |x| x 10^d has at most 52 significant bits and the product of the two
// doubles is exact (no float scaled by at most 10^12 leaves the range of
// double, subnormal floats included). Below 2^53 its integer part and the
// fraction cut off are exact as well, so an exact tie is seen as one.
// Larger scaled values, more decimals, infinity and NaN (which fail the
// comparison) are left to the exact route.
template <int D>
[[gnu::always_inline]] inline bool put_f_shortcut(char* out, int w, float x, int d) {
    static constexpr double POW10D[13] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,
                                          1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    if constexpr (D >= 0) d = D;
    if (d < 0 || d > 12) return false;
    const double y = double(std::fabs(x)) * POW10D[d];
    if (!(y < 9007199254740992.0)) return false;  // 2^53
    const std::int64_t f = std::int64_t(y);
    const std::uint64_t n = std::uint64_t(f) + (y - double(f) >= 0.5 ? 1 : 0);
    if (!put_fixed64<D>(out, w, std::signbit(x), n, d)) stars(out, w);
    return true;
}

// count fields Fw.d of values at out. The decimals of the reports' fields
// are fixed once for the whole row, so that the digit loops unroll.
template <int D>
void put_f_row(char* out, const float* values, std::size_t count, int w, int d, bool exact_only) {
    for (std::size_t k = 0; k < count; ++k, out += w) {
        if (exact_only || !put_f_shortcut<D>(out, w, values[k], d)) put_f_exact(out, w, values[k], d);
    }
}

void put_f_fields(char* out, const float* values, std::size_t count, int w, int d, bool exact_only) {
    switch (d) {
    case 0: return put_f_row<0>(out, values, count, w, d, exact_only);
    case 1: return put_f_row<1>(out, values, count, w, d, exact_only);
    case 2: return put_f_row<2>(out, values, count, w, d, exact_only);
    case 3: return put_f_row<3>(out, values, count, w, d, exact_only);
    case 4: return put_f_row<4>(out, values, count, w, d, exact_only);
    default: return put_f_row<-1>(out, values, count, w, d, exact_only);
    }
}

}  // namespace

void layout_detail::put_real_f(char* out, int w, float x, int d, bool exact_only) {
    // One field: the digit loops as they come, without choosing a row's.
    if (exact_only || !put_f_shortcut<-1>(out, w, x, d)) put_f_exact(out, w, x, d);
}

namespace {

using layout_detail::put_real_f;

// Ew.d from the d digits and the exponent e.
void put_expo(char* out, int w, bool neg, const Digits& n, int d, int e) {
    const int ae = e < 0 ? -e : e;
    if (ae > 999) return stars(out, w);
    const int body = 1 + d + 4;  // point, digits, exponent
    const bool zero = int(neg) + 1 + body <= w;
    const int len = int(neg) + int(zero) + body;
    if (len > w) return stars(out, w);
    std::memset(out, ' ', std::size_t(w - len));
    out += w - len;
    if (neg) *out++ = '-';
    if (zero) *out++ = '0';
    *out++ = '.';
    n.copy(out, 0, d);
    out += d;
    if (ae <= 99) {
        *out++ = 'E';
        *out++ = e < 0 ? '-' : '+';
    } else {
        *out++ = e < 0 ? '-' : '+';
        *out++ = char('0' + ae / 100);
    }
    *out++ = char('0' + ae / 10 % 10);
    *out++ = char('0' + ae % 10);
}

// The d digits and exponent of the E form of a nonzero x.
int expo_digits(const Binary& b, int d, Digits& n) {
    int e = decimal_exponent(b, d, n);
    if (n.size() > d) {  // 0.999.. rounded to 1.000..
        if (n.zeros > 0) {
            --n.zeros;
        } else {
            --n.len;
        }
        ++e;
    }
    return e;
}

void put_e(char* out, int w, float x, int d) {
    const Binary b = binary(x);
    if (!b.finite) return stars(out, w);
    Digits n;
    if (b.m == 0) {
        n.len = 0;
        n.zeros = d;
        return put_expo(out, w, b.neg, n, d, 0);
    }
    const int e = expo_digits(b, d, n);
    put_expo(out, w, b.neg, n, d, e);
}

// Gw.d: the form follows from the unrounded magnitude.
void put_g(char* out, int w, float x, int d) {
    const Binary b = binary(x);
    if (!b.finite) return stars(out, w);
    if (b.m == 0) return put_e(out, w, x, d);
    Digits n;
    const int E = decimal_exponent(b, d, n);
    // 10^(E-1) <= |x| < 10^E; fixed form for 0.1 <= |x| < 10^d, with d - E
    // decimals: the digits of round(|x| x 10^(d - E)) serve both forms.
    if (E < 0 || E > d) {
        int e = E;
        if (n.size() > d) {
            if (n.zeros > 0) {
                --n.zeros;
            } else {
                --n.len;
            }
            ++e;
        }
        return put_expo(out, w, b.neg, n, d, e);
    }
    if (w < 4) return stars(out, w);
    // A fixed part of no columns writes nothing and leaves the 4 blanks.
    if (w > 4 && !put_fixed(out, w - 4, b.neg, n, d - E)) return stars(out, w);
    std::memset(out + (w - 4), ' ', 4);
}

void put_i(char* out, int w, int v) {
    char tmp[16];
    char* const end = tmp + sizeof tmp;
    char* p = put_integer(end, v < 0 ? 0u - unsigned(v) : unsigned(v));
    if (v < 0) *--p = '-';
    const int k = int(end - p);
    if (k > w) return stars(out, w);
    blanks(out, w - k);
    std::memcpy(out + (w - k), p, std::size_t(k));
}

// ---------------------------------------------------------------------------
// Writing.

[[noreturn]] void wrong_kind(const char* want) {
    throw std::invalid_argument(std::string("field layout: ") + want + " expected");
}

class Writer {
public:
    // Records go to *all when it is given; otherwise only one record is
    // wanted, appended to cur, and a second one is noted.
    Writer(std::string_view text, const Value* values, std::size_t count, std::string& cur,
           std::vector<std::string>* all)
        : text_(text), values_(values), count_(count), cur_(cur), all_(all) {}

    // false when output stopped at a value item with no value left. The
    // record's pointer, size, room and position and the next value are kept
    // in locals while items are applied: every store into the record is a
    // store of char, after which the members would have to be read again.
    bool run(const Item* items, int n) {
        char* rec = rec_;
        std::size_t size = size_, room = room_, pos = pos_, next = next_;
        long steps = steps_;
        const Value* const values = values_;
        const std::size_t count = count_;
        const auto save = [&] {
            size_ = size;
            pos_ = pos;
            next_ = next;
            steps_ = steps;
        };
        const auto load = [&] {
            rec = rec_;
            size = size_;
            room = room_;
            pos = pos_;
            next = next_;
            steps = steps_;
        };
        // w columns at the current position, over what is there.
        const auto field = [&](std::size_t w) {
            const std::size_t end = pos + w;
            if (end > room) {
                save();
                grow(end);
                load();
            }
            if (size < end) size = end;
            char* p = rec + pos;
            pos = end;
            return p;
        };
        // On to column at (from 0), blanks from the end of the record.
        const auto move_to = [&](std::size_t at) {
            if (size < at) {
                layout_fills(at - size);
                if (at > room) {
                    save();
                    grow(at);
                    load();
                }
                std::memset(rec + size, ' ', at - size);
                size = at;
            }
            pos = at;
        };
        for (int i = 0; i < n; i += 1 + (items[i].kind == Kind::group ? items[i].w : 0)) {
            const Item& it = items[i];
            if (it.kind == Kind::group) {
                save();
                for (int r = 0; r < it.count; ++r) {
                    if (!run(items + i + 1, it.w)) return false;
                }
                load();
                continue;
            }
            for (int r = 0; r < it.count; ++r) {
                // Nested repeat counts multiply: 99999(99999(T5)) would
                // take 1E10 steps. No layout of the reports comes near the
                // limit; one beyond it is malformed.
                if (++steps > MAX_STEPS)
                    throw std::invalid_argument("field layout: repeats more than " + std::to_string(MAX_STEPS) +
                                                " items in one write");
                switch (it.kind) {
                case Kind::slash:
                    save();
                    new_record();
                    load();
                    continue;
                case Kind::skip_x:
                    move_to(pos + std::size_t(it.w));
                    continue;
                case Kind::tab_t:
                    move_to(std::size_t(it.w - 1));
                    continue;
                case Kind::quoted_plain:
                    layout_fills(std::size_t(it.d));
                    if (it.d > 0) std::memcpy(field(std::size_t(it.d)), text_.data() + it.w, std::size_t(it.d));
                    continue;
                case Kind::quoted: {
                    // The text as written, a doubled delimiter standing for one.
                    const char delim = text_[std::size_t(it.w) - 1];
                    std::size_t len = 0;
                    for (int k = 0; k < it.d; ++k, ++len) {
                        if (text_[std::size_t(it.w + k)] == delim) ++k;
                    }
                    layout_fills(len);
                    char* out = field(len);
                    for (int k = 0; k < it.d; ++k) {
                        const char c = text_[std::size_t(it.w + k)];
                        *out++ = c;
                        if (c == delim) ++k;
                    }
                    continue;
                }
                default:
                    break;
                }
                if (next >= count) {
                    save();
                    return false;
                }
                const Value& v = values[next++];
                switch (it.kind) {
                case Kind::text_a: {
                    auto t = std::get_if<std::string_view>(&v);
                    if (!t) wrong_kind("text value");
                    // An empty view may hold no pointer at all: nothing to copy.
                    if (it.w < 0) {
                        if (!t->empty()) std::memcpy(field(t->size()), t->data(), t->size());
                    } else if (t->size() >= std::size_t(it.w)) {
                        std::memcpy(field(std::size_t(it.w)), t->data(), std::size_t(it.w));
                    } else {
                        char* out = field(std::size_t(it.w));
                        const std::size_t pad = std::size_t(it.w) - t->size();
                        std::memset(out, ' ', pad);
                        if (!t->empty()) std::memcpy(out + pad, t->data(), t->size());
                    }
                    break;
                }
                case Kind::int_i: {
                    auto iv = std::get_if<int>(&v);
                    if (!iv) wrong_kind("integer value");
                    put_i(field(std::size_t(it.w)), it.w, *iv);
                    break;
                }
                case Kind::real_f:
                case Kind::real_e:
                case Kind::real_g: {
                    auto f = std::get_if<float>(&v);
                    if (!f) wrong_kind("real value");
                    char* out = field(std::size_t(it.w));
                    if (it.kind == Kind::real_f) {
                        put_real_f(out, it.w, *f, it.d);
                    } else if (it.kind == Kind::real_e) {
                        put_e(out, it.w, *f, it.d);
                    } else {
                        put_g(out, it.w, *f, it.d);
                    }
                    break;
                }
                default:
                    break;
                }
            }
        }
        save();
        return true;
    }

    bool values_left() const { return next_ < count_; }

    void new_record() {
        if (all_ != nullptr) {
            all_->emplace_back(rec_, size_);
        } else {
            more_ = true;
        }
        size_ = 0;
        pos_ = 0;
    }

    // Ends the last record; true when only one was written.
    bool finish() {
        if (all_ != nullptr) {
            all_->emplace_back(rec_, size_);
        } else {
            cur_.append(rec_, size_);
        }
        return !more_;
    }

private:
    // The work of one write is bounded by these two limits, whatever the
    // nesting of repeats: items applied, and columns the layout itself fills
    // (blanks of X and T, quoted texts), each checked before the work is
    // done. Fields of values cost at most their width per value given. The
    // largest writes of the reports apply a few hundred items to a few
    // hundred columns; at the limits a write takes about 0.1 s in a build
    // with sanitizers.
    static constexpr long MAX_STEPS = 100'000;
    static constexpr std::size_t MAX_LAYOUT_COLUMNS = 1'000'000;
    long steps_ = 0;
    std::size_t layout_columns_ = 0;
    std::string_view text_;
    const Value* values_;
    std::size_t count_;
    std::size_t next_ = 0;
    std::string& cur_;
    std::vector<std::string>* all_;
    bool more_ = false;
    std::size_t pos_ = 0;  // column of the next character, from 0
    // The record being built, reused from one record to the next: room on
    // the stack for the records of the reports, on the heap beyond.
    char local_[256];
    std::vector<char> heap_;
    char* rec_ = local_;
    std::size_t size_ = 0, room_ = sizeof local_;

    void grow(std::size_t need) {
        std::size_t room = room_ * 2;
        while (room < need) room *= 2;
        std::vector<char> bigger(room);
        std::memcpy(bigger.data(), rec_, size_);
        heap_.swap(bigger);
        rec_ = heap_.data();
        room_ = room;
    }

    // Refuses the write before a layout's own blanks or texts take the
    // columns of one write beyond MAX_LAYOUT_COLUMNS.
    void layout_fills(std::size_t n) {
        if (n > MAX_LAYOUT_COLUMNS - layout_columns_)
            throw std::invalid_argument("field layout: fills more than " + std::to_string(MAX_LAYOUT_COLUMNS) +
                                        " columns with blanks and texts in one write");
        layout_columns_ += n;
    }
};

// Applies the items to the values, again from the beginning on a new record
// while values remain.
bool write_items(std::string_view text, const Item* items, int n, bool value_items, const Value* values,
                 std::size_t count, std::string& cur, std::vector<std::string>* all) {
    Writer wr(text, values, count, cur, all);
    for (;;) {
        if (!wr.run(items, n) || !wr.values_left()) break;
        // Layout used up while values remain: apply it again on a new record.
        if (!value_items) throw std::invalid_argument("field layout: no item for the values");
        wr.new_record();
    }
    return wr.finish();
}

}  // namespace

FieldLayout::FieldLayout(std::string_view layout) : text_(layout) {
    Item room[Layout::INLINE_ITEMS];
    layout_detail::ParseResult r = layout_detail::Parser(text_, room, Layout::INLINE_ITEMS).parse();
    if (r.items <= Layout::INLINE_ITEMS) {
        items_.assign(room, room + r.items);
    } else {
        items_.resize(std::size_t(r.items));
        r = layout_detail::Parser(text_, items_.data(), r.items).parse();
    }
    value_items_ = r.value_items;
}

std::vector<std::string> FieldLayout::write(std::initializer_list<Value> values) const {
    std::vector<std::string> recs;
    std::string cur;
    write_items(text_, items_.data(), int(items_.size()), value_items_, values.begin(), values.size(), cur, &recs);
    return recs;
}

std::vector<std::string> FieldLayout::write(const std::vector<Value>& values) const {
    std::vector<std::string> recs;
    std::string cur;
    write_items(text_, items_.data(), int(items_.size()), value_items_, values.data(), values.size(), cur, &recs);
    return recs;
}

std::vector<std::string> format(const Layout& layout, std::initializer_list<Value> values) {
    if (!layout.stored()) return FieldLayout(layout.text()).write(values);
    std::vector<std::string> recs;
    std::string cur;
    write_items(layout.text(), layout.items(), layout.size(), layout.value_items(), values.begin(), values.size(),
                cur, &recs);
    return recs;
}

void append1(std::string& rec, const Layout& layout, const Value* values, std::size_t count) {
    bool one;
    if (layout.stored()) {
        one = write_items(layout.text(), layout.items(), layout.size(), layout.value_items(), values, count, rec,
                          nullptr);
    } else {
        const FieldLayout parsed(layout.text());
        std::vector<std::string> recs = parsed.write(std::vector<Value>(values, values + count));
        one = recs.size() == 1;
        if (one) rec += recs.front();
    }
    if (!one) layout_detail::bad_layout(layout.text(), "more than one record");
}

void append1(std::string& rec, const Layout& layout, std::initializer_list<Value> values) {
    append1(rec, layout, values.begin(), values.size());
}

void append_fixed(std::string& rec, const float* values, std::size_t count, int w, int d) {
    if (w < 1 || d < 0 || d >= w) layout_detail::bad_layout("F" + std::to_string(w) + "." + std::to_string(d), "no field");
    const std::size_t at = rec.size();
    rec.resize(at + count * std::size_t(w));
    char* out = rec.data() + at;
    put_f_fields(out, values, count, w, d, false);
}

std::string format1(const Layout& layout, std::initializer_list<Value> values) {
    std::string rec;
    bool one;
    if (layout.stored()) {
        one = write_items(layout.text(), layout.items(), layout.size(), layout.value_items(), values.begin(),
                          values.size(), rec, nullptr);
    } else {
        std::vector<std::string> recs = FieldLayout(layout.text()).write(values);
        one = recs.size() == 1;
        if (one) rec = std::move(recs.front());
    }
    if (!one) layout_detail::bad_layout(layout.text(), "more than one record");
    return rec;
}

}  // namespace records
