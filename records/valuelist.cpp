// The free-format value-list reader.
#include "records/valuelist.hpp"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <system_error>

namespace records {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
// Only blank, tab and comma separate values; ";" and a lone CR are ordinary
// characters. A slash ends a value as well as the list.
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A real in any Fortran form: 1 1. .5 1E3 1D3 1.5e-3 1+3 (exponent letter
// E, D or Q, or a signed exponent alone). A magnitude beyond the float range
// reads as infinity and one below it as zero, as the reference compiler does;
// the words INF and NAN are not numbers here.
bool parse_real(std::string_view s, float& out) {
    std::size_t i = 0, n = s.size();
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    // The digits without their leading zeros, in place: a number of
    // reasonable length is read without a string of its own.
    char small[64];
    std::string big;
    std::size_t nd = 0;       // digits kept in small (or big once it is too long)
    bool leading = true;      // no digit but zeros yet
    const auto keep = [&](char c) {
        if (leading && c == '0') return;
        leading = false;
        if (big.empty() && nd < sizeof small - 16) {
            small[nd++] = c;
            return;
        }
        if (big.empty()) big.assign(small, nd);
        big += c;
        ++nd;
    };
    long frac_digits = 0;
    bool any = false;
    while (i < n && is_digit(s[i])) {
        keep(s[i++]);
        any = true;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && is_digit(s[i])) {
            keep(s[i++]);
            ++frac_digits;
            any = true;
        }
    }
    if (!any) return false;
    long exp = 0;
    if (i < n) {
        char c = s[i];
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') ++i;
        else if (c != '+' && c != '-') return false;
        bool eneg = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        if (i >= n) return false;
        while (i < n && is_digit(s[i])) {
            if (exp < 1000000) exp = exp * 10 + (s[i] - '0');
            ++i;
        }
        if (i < n) return false;
        if (eneg) exp = -exp;
    }
    if (nd == 0) {
        out = neg ? -0.0f : 0.0f;
        return true;
    }
    long adj = exp - frac_digits;
    // Few digits and a small power of ten (W. D. Clinger, "How to read
    // floating point numbers accurately", PLDI 1990, the fast path): the
    // digits form an integer of at most 2^24 and 10^|adj| <= 10^10 = 2^10 x
    // 5^10 with 5^10 < 2^24, both exact in float, so one IEEE multiplication
    // or division rounds once, to the nearest float, as the conversion below
    // does. Evaluated in float itself (FLT_EVAL_METHOD 0), not in double:
    // rounding twice could differ.
    static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must round to float");
    if (big.empty() && nd <= 8 && adj >= -10 && adj <= 10) {
        static constexpr float POW10F[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
        std::uint32_t digits = 0;
        for (std::size_t k = 0; k < nd; ++k) digits = digits * 10 + std::uint32_t(small[k] - '0');
        if (digits <= (1u << 24)) {
            const float m = float(digits);
            const float v = adj >= 0 ? m * POW10F[adj] : m / POW10F[-adj];
            out = neg ? -v : v;
            return true;
        }
    }
    // Value = 0.digits x 10^mag.
    long mag = long(nd) + adj;
    const float inf = std::numeric_limits<float>::infinity();
    float v = 0.0f;
    if (mag > 40) {
        v = inf;
    } else if (mag < -50) {
        v = 0.0f;
    } else {
        // The digits, "e" and the power of ten.
        if (!big.empty()) {
            big += 'e';
            big += std::to_string(adj);
        } else {
            small[nd++] = 'e';
            nd = static_cast<std::size_t>(std::to_chars(small + nd, small + sizeof small, adj).ptr - small);
        }
        const char* canon = big.empty() ? small : big.data();
        const std::size_t size = big.empty() ? nd : big.size();
        auto r = std::from_chars(canon, canon + size, v, std::chars_format::scientific);
        if (r.ec == std::errc::result_out_of_range) v = mag > 0 ? inf : 0.0f;
        else if (r.ec != std::errc() || r.ptr != canon + size) return false;
    }
    out = neg ? -v : v;
    return true;
}

// An integer: decimal digits with an optional sign, within 16 bits.
bool parse_int16(std::string_view s, int16_t& out) {
    std::size_t i = 0, n = s.size();
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i >= n) return false;
    long v = 0;
    for (; i < n; ++i) {
        if (!is_digit(s[i])) return false;
        v = v * 10 + (s[i] - '0');
        if (v > 32768) return false;
    }
    if (neg) v = -v;
    if (v > 32767) return false;
    out = int16_t(v);
    return true;
}

struct Assign {
    std::string_view value;
    bool quoted;

    bool operator()(float* f) const {
        float v;
        if (quoted || !parse_real(value, v)) return false;
        if (f) *f = v;
        return true;
    }
    bool operator()(int16_t* i) const {
        int16_t v;
        if (quoted || !parse_int16(value, v)) return false;
        if (i) *i = v;
        return true;
    }
    bool operator()(const TextTarget& t) const {
        if (t.text) {
            *t.text = std::string(value.substr(0, t.width));
            t.text->resize(t.width, ' ');
        }
        return true;
    }
};

// The text being read: one record, or the records of a source in turn.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}
    explicit Scanner(RecordSource& src) : src_(&src) {}

    bool start() {
        if (!src_) return true;
        return refill();
    }

    int read(std::initializer_list<Target> targets) {
        auto t = targets.begin();
        bool sep_pending = false;  // a value was read; a comma may still follow as its separator
        while (t != targets.end()) {
            if (!skip_blanks()) return READ_END;
            char c = text_[pos_];
            if (c == '/') return READ_OK;
            if (c == ',') {
                ++pos_;
                // A comma that does not end a value makes an empty field.
                if (!sep_pending) ++t;
                sep_pending = false;
                continue;
            }
            sep_pending = false;
            std::size_t rep = 1;
            std::size_t j = pos_;
            while (j < text_.size() && is_digit(text_[j])) ++j;
            if (j > pos_ && j < text_.size() && text_[j] == '*') {
                rep = 0;
                for (std::size_t k = pos_; k < j; ++k) {
                    rep = rep * 10 + std::size_t(text_[k] - '0');
                    if (rep > 1000000) rep = 1000000;
                }
                if (rep == 0) return READ_BAD_VALUE;
                pos_ = j + 1;
                if (pos_ >= text_.size() || ends_value(text_[pos_])) {
                    // r*: r values left unchanged.
                    for (; rep > 0 && t != targets.end(); --rep) ++t;
                    sep_pending = true;
                    continue;
                }
            }
            // An unquoted value is a view of the record, which stays until
            // the next record is read; a quoted one is collected.
            std::string collected;
            std::string_view value;
            bool quoted = text_[pos_] == '\'' || text_[pos_] == '"';
            if (quoted) {
                int st = read_quoted(collected);
                if (st != READ_OK) return st;
                value = collected;
            } else {
                const std::size_t from = pos_;
                while (pos_ < text_.size() && !ends_value(text_[pos_])) ++pos_;
                value = text_.substr(from, pos_ - from);
            }
            for (; rep > 0 && t != targets.end(); --rep, ++t) {
                if (!std::visit(Assign{value, quoted}, *t)) return READ_BAD_VALUE;
            }
            sep_pending = true;
        }
        return READ_OK;
    }

private:
    RecordSource* src_ = nullptr;
    std::string buf_;
    std::string_view text_;
    std::size_t pos_ = 0;

    bool refill() {
        if (!src_ || !src_->next(buf_)) return false;
        text_ = buf_;
        pos_ = 0;
        return true;
    }

    // Skips blanks, and in the record mode the ends of records; false when
    // the text ends first.
    bool skip_blanks() {
        for (;;) {
            while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
            if (pos_ < text_.size()) return true;
            if (!refill()) return false;
        }
    }

    // A delimited text; a doubled delimiter stands for one. In the record
    // mode the text may go on in the next record.
    int read_quoted(std::string& value) {
        char delim = text_[pos_++];
        for (;;) {
            if (pos_ >= text_.size()) {
                if (!refill()) return READ_END;
                continue;
            }
            char c = text_[pos_++];
            if (c == delim) {
                if (pos_ < text_.size() && text_[pos_] == delim) {
                    ++pos_;
                } else {
                    break;
                }
            }
            value += c;
        }
        if (pos_ < text_.size() && !ends_value(text_[pos_])) return READ_BAD_VALUE;
        return READ_OK;
    }
};

}  // namespace

int read_list(std::string_view text, std::initializer_list<Target> targets) {
    Scanner sc(text);
    return sc.read(targets);
}

int read_list_records(RecordSource& src, std::initializer_list<Target> targets) {
    Scanner sc(src);
    if (!sc.start()) return targets.size() == 0 ? READ_OK : READ_END;
    return sc.read(targets);
}

}  // namespace records
