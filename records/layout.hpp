// The field-layout writer: records built from a layout such as
// "T21,F5.1,1X,6F9.4,F9.1".
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// A layout written as a literal is parsed by the compiler where the language
// allows it (C++20): a malformed literal then fails the build. Elsewhere the
// same parse runs when the call is made.
#if defined(__cpp_consteval) && __cpp_consteval >= 201811L
#define RECORDS_LAYOUT_CONSTEVAL consteval
#else
#define RECORDS_LAYOUT_CONSTEVAL constexpr
#endif

namespace records {

// One value handed to a layout. Integers go to I fields, reals to F, E and G
// fields, texts to A fields.
using Value = std::variant<int, float, std::string_view>;

namespace layout_detail {

// quoted_plain: a quoted text without a doubled delimiter, copied as it
// stands.
enum class Kind : std::uint8_t { text_a, int_i, real_f, real_e, real_g, skip_x, tab_t, slash, quoted, quoted_plain, group };

// One parsed item. The items of a layout lie in one flat sequence; a group is
// followed by the items of its body.
struct Item {
    Kind kind = Kind::quoted;
    std::int32_t count = 1;  // repeat count
    std::int32_t w = -1;     // field width (-1: A alone); X: blanks; T: column;
                             // group: number of items of its body;
                             // quoted: offset of the text in the layout
    std::int32_t d = 0;      // decimals or significant digits; quoted: length of
                             // the text as written (delimiters still doubled)
};

// The field Fw.d of x in the w characters at out: the one rule of every
// F field. exact_only takes the exact integer route alone, without the
// double-precision shortcut that serves most fields, so that tests can
// compare the two.
void put_real_f(char* out, int w, float x, int d, bool exact_only = false);

// Throws std::invalid_argument naming the layout and what is wrong with it.
[[noreturn]] void bad_layout(std::string_view layout, const char* what);

struct ParseResult {
    int items = 0;             // items of the whole layout (more than the room given: not all stored)
    bool value_items = false;  // the layout holds an item that takes a value
};

// Parses layout into out[0 .. cap); items beyond cap are counted, not stored.
// Items repeated 0 times and groups that hold nothing are left out: they
// write nothing, and a large repeat count over an empty group costs nothing.
// Throws through bad_layout for a malformed layout.
class Parser {
public:
    constexpr Parser(std::string_view s, Item* out, int cap) : s_(s), out_(out), cap_(cap) {}

    constexpr ParseResult parse() {
        list(false);
        if (pos_ < s_.size()) bad_layout(s_, "unbalanced parenthesis");
        ParseResult r;
        r.items = n_;
        r.value_items = values_;
        return r;
    }

private:
    std::string_view s_;
    Item* out_;
    int cap_;
    int n_ = 0;
    bool values_ = false;
    std::size_t pos_ = 0;

    constexpr void skip_blanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    constexpr bool digit() const { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; }
    constexpr int number() {
        long n = 0;
        while (digit()) {
            n = n * 10 + (s_[pos_++] - '0');
            if (n > 100000) bad_layout(s_, "number too large");
        }
        return int(n);
    }
    constexpr int required_number() {
        skip_blanks();
        if (!digit()) bad_layout(s_, "width expected");
        return number();
    }
    constexpr void store(int at, const Item& it) {
        if (at < cap_) out_[at] = it;
    }

    constexpr void list(bool in_group) {
        for (;;) {
            skip_blanks();
            if (pos_ >= s_.size()) {
                if (in_group) bad_layout(s_, "missing )");
                return;
            }
            char c = s_[pos_];
            if (c == ')') {
                if (!in_group) bad_layout(s_, "unbalanced parenthesis");
                ++pos_;
                return;
            }
            if (c == ',') {
                ++pos_;
                continue;
            }
            item();
        }
    }

    constexpr void item() {
        Item it;
        const int at = n_++;
        bool counted = digit();
        if (counted) {
            it.count = number();
            skip_blanks();
        }
        if (pos_ >= s_.size()) bad_layout(s_, "item expected");
        char c = s_[pos_++];
        char u = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        bool takes_value = false;
        switch (u) {
        case '(': {
            it.kind = Kind::group;
            const bool outer_values = values_;
            values_ = false;
            list(true);
            it.w = n_ - at - 1;
            const bool inner_values = values_;
            values_ = outer_values || (inner_values && it.count > 0);
            if (it.w == 0 || it.count == 0) {
                n_ = at;
                return;
            }
            break;
        }
        case '/':
            it.kind = Kind::slash;
            break;
        case 'X':
            it.kind = Kind::skip_x;
            it.w = it.count;  // nX: n blanks
            it.count = 1;
            break;
        case 'T':
            it.kind = Kind::tab_t;
            it.w = required_number();
            if (it.w < 1) bad_layout(s_, "column 0");
            break;
        case 'A':
            it.kind = Kind::text_a;
            skip_blanks();
            if (digit()) it.w = number();
            takes_value = true;
            break;
        case 'I':
            it.kind = Kind::int_i;
            it.w = required_number();
            takes_value = true;
            break;
        case 'F':
        case 'E':
        case 'G':
            it.kind = u == 'F' ? Kind::real_f : u == 'E' ? Kind::real_e : Kind::real_g;
            it.w = required_number();
            skip_blanks();
            if (pos_ >= s_.size() || s_[pos_] != '.') bad_layout(s_, ".d expected");
            ++pos_;
            it.d = required_number();
            if (it.d == 0 && u != 'F') bad_layout(s_, "no significant digits");
            takes_value = true;
            break;
        case '\'':
        case '"':
            it.kind = Kind::quoted_plain;
            it.w = int(pos_);
            for (;;) {
                if (pos_ >= s_.size()) bad_layout(s_, "unterminated text");
                char t = s_[pos_++];
                if (t == c) {
                    if (pos_ < s_.size() && s_[pos_] == c) {
                        it.kind = Kind::quoted;
                        ++pos_;
                    } else {
                        break;
                    }
                }
            }
            it.d = int(pos_) - 1 - it.w;
            break;
        default:
            bad_layout(s_, "unknown item");
        }
        if (it.w == 0 && (takes_value || it.kind == Kind::tab_t)) bad_layout(s_, "width 0");
        if (it.count == 0) {
            n_ = at;
            return;
        }
        if (takes_value) values_ = true;
        store(at, it);
    }
};

}  // namespace layout_detail

// A layout handed to format and format1. Items, separated by commas:
//   Aw, A      text in w columns (longer: first w characters; shorter: right-
//              aligned after blanks), A alone: the text's own length
//   Iw         integer right-aligned
//   Fw.d Ew.d Gw.d   reals (see the notation of the reports)
//   nX         n blanks; Tn  continue in column n
//   /          ends the record and starts the next
//   "text" or 'text'   written unchanged (doubled delimiter = one)
//   a count before an item or a parenthesised group repeats it: 6F9.4, 3(A,G12.4,5X)
// Made from a string literal it is parsed at compile time (a malformed
// literal does not compile); made from any other text (std::string,
// std::string_view, const char*) it is parsed when made and throws
// std::invalid_argument for a malformed layout. It refers to the text it was
// made from, which must outlive it (a temporary text lives as long as the
// call it is handed to).
class Layout {
public:
    static constexpr int INLINE_ITEMS = 16;

    template <std::size_t N>
    RECORDS_LAYOUT_CONSTEVAL Layout(const char (&text)[N]) : Layout(std::string_view(text, N - 1), 0) {}

    template <class S, std::enable_if_t<std::is_convertible_v<const S&, std::string_view> &&
                                            !std::is_array_v<S>,
                                        int> = 0>
    Layout(const S& text) : Layout(std::string_view(text), 0) {}

    constexpr std::string_view text() const { return text_; }
    // False when the layout has more items than fit in the object: it is then
    // parsed again when used.
    constexpr bool stored() const { return items_ <= INLINE_ITEMS; }
    constexpr const layout_detail::Item* items() const { return item_; }
    constexpr int size() const { return items_; }
    constexpr bool value_items() const { return value_items_; }

private:
    constexpr Layout(std::string_view text, int) : text_(text) {
        const layout_detail::ParseResult r = layout_detail::Parser(text, item_, INLINE_ITEMS).parse();
        items_ = r.items;
        value_items_ = r.value_items;
    }

    std::string_view text_;
    int items_ = 0;
    bool value_items_ = false;
    layout_detail::Item item_[INLINE_ITEMS]{};
};

// A parsed layout that owns its text, of any length. A number that does not
// fit fills its field with asterisks. When the layout is used up while values
// remain, a new record starts and the layout is applied again from its
// beginning. Output stops at the first value item for which no value remains.
// Throws std::invalid_argument for a malformed layout or a value of the wrong
// kind for its item.
class FieldLayout {
public:
    explicit FieldLayout(std::string_view layout);

    // The records the layout writes for these values (at least one).
    std::vector<std::string> write(std::initializer_list<Value> values) const;
    std::vector<std::string> write(const std::vector<Value>& values) const;

private:
    std::string text_;
    std::vector<layout_detail::Item> items_;
    bool value_items_ = false;
};

// The records of the layout for these values (as FieldLayout::write).
std::vector<std::string> format(const Layout& layout, std::initializer_list<Value> values);
// Shorthand for a layout that writes exactly one record; throws
// std::invalid_argument when it writes more.
std::string format1(const Layout& layout, std::initializer_list<Value> values);
// The record of format1 appended to rec: a writer that reuses one buffer for
// its records allocates nothing once the buffer is large enough. Column
// positions (Tn) count from the start of the appended part.
void append1(std::string& rec, const Layout& layout, std::initializer_list<Value> values);
void append1(std::string& rec, const Layout& layout, const Value* values, std::size_t count);
// count fields Fw.d of values appended to rec, as append1 with the layout
// "countFw.d" writes them, without a layout to read: for the long rows of
// the result pages. Throws std::invalid_argument for a w, d that make no
// field (w < 1, d < 0, d >= w).
void append_fixed(std::string& rec, const float* values, std::size_t count, int w, int d);

}  // namespace records
