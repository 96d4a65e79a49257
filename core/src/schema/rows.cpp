// Rows of a described table in CSV and JSON, and the reference text.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "records/number.hpp"
#include "wellsuite/schema.hpp"

namespace wellsuite::schema {

// Builds the text of a described table cell by cell, as CSV and optionally JSON, and prints the
// reference page of all tables. Rows works as a cursor: row() begins a row, each cell call checks
// the column's kind, appends to the CSV text and moves column_ on. csv_ is a buffer larger than
// its content, with used_ marking the end of what is written, so bytes behind it have no meaning.
// When JSON is kept, the same calls also push one finished JSON value per cell, in row order,
// which json() later joins with the column names.
int TableSpec::index(std::string_view name) const {
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].name == name) return static_cast<int>(c);
    return -1;
}

// Where index() reports an unknown name as -1, this throws std::out_of_range. The reference points
// into columns and is valid no longer than they are.
const Column& TableSpec::column(std::string_view name) const {
    const int c = index(name);
    if (c < 0)
        throw std::out_of_range("table \"" + std::string(this->name) + "\" has no column \"" +
                                std::string(name) + "\"");
    return columns[static_cast<std::size_t>(c)];
}

std::vector<std::string> TableSpec::names() const {
    std::vector<std::string> n;
    n.reserve(columns.size());
    for (const Column& c : columns) n.emplace_back(c.name);
    return n;
}

// Quotes a field only if it holds a comma, a double quote or a line end, and doubles each inner
// quote: 5" pipe becomes "5"" pipe".
std::string csv_field(std::string_view s) {
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

namespace {

// The length of the UTF-8 sequence that starts s[i], or 0 when the bytes
// there are not one (overlong forms, surrogates and values above U+10FFFF
// included).
std::size_t utf8_length(std::string_view s, std::size_t i) {
    // char may be signed, and then bytes from 0x80 up would compare as negative; all range tests
    // need the unsigned value.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    // These bounds apply to the second byte alone. Some lead bytes narrow them below; later bytes
    // always use 0x80 to 0xBF.
    unsigned lo = 0x80, hi = 0xBF;
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // E0 followed by less than A0 would be overlong; ED followed by A0 or more would be a
        // surrogate, as ED A0 80 is U+D800.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        // The same for four bytes: F0 needs at least 90 to avoid an overlong form, and F4 90 would
        // already be U+110000.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before its missing bytes are read.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

// Escapes quotes, backslashes and control characters and copies valid UTF-8 unchanged, so the
// result is valid JSON for any input bytes.
std::string json_string(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
        } else if (const std::size_t n = utf8_length(s, i); n > 0) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += "\\ufffd";
            ++i;
        }
    }
    return out + "\"";
}

// Keeps a pointer to the description, not a copy, so spec must outlive the Rows.
Rows::Rows(const TableSpec& spec, bool json) : spec_(&spec), json_(json) {}

namespace {

// At least doubles the buffer, so appending stays cheap on average: size 256, 250 used and 100
// wanted gives 512. It resizes rather than reserves because cells are written through data(),
// which needs bytes that belong to the string.
[[gnu::noinline]] void grow(std::string& text, std::size_t used, std::size_t n) {
    text.resize(std::max({2 * text.size(), used + n, std::size_t(256)}));
}

}  // namespace

// Makes sure n bytes are free behind used_ but does not advance it; the caller does that after
// writing. A later call may move the buffer, so the pointer must not be kept across one.
inline char* Rows::room(std::size_t n) {
    if (csv_.size() - used_ < n) [[unlikely]] grow(csv_, used_, n);
    return csv_.data() + used_;
}

Rows& Rows::row() {
    // A row has no closing call, so its width is checked when the next one begins: 3 cells of 5
    // throw here.
    if (column_ != 0 && column_ != spec_->columns.size())
        throw std::logic_error("table \"" + std::string(spec_->name) + "\": row ended after " +
                               std::to_string(column_) + " of " + std::to_string(spec_->columns.size()) +
                               " columns");
    // The newline goes between rows, not after them; csv() and take_csv() add the last one.
    if (rows_ > 0) *room(1) = '\n', ++used_;
    column_ = 0;
    ++rows_;
    return *this;
}

namespace {

// The error of a cell that does not fit the table; kept out of the path of
// the cells that do.
[[noreturn, gnu::noinline, gnu::cold]] void cell_error(const TableSpec& spec, std::size_t rows, std::size_t column,
                                                       bool numeric) {
    // This case must come first, since the message below looks up the column by its index.
    if (rows == 0 || column >= spec.columns.size())
        throw std::logic_error("table \"" + std::string(spec.name) + "\": a cell outside a row");
    throw std::logic_error("table \"" + std::string(spec.name) + "\": column \"" +
                           std::string(spec.columns[column].name) + "\" takes " + (numeric ? "text" : "numbers"));
}

}  // namespace

void Rows::open_cell(bool numeric) {
    // The last test is true on a mismatch, either a number for a text column or a text for a
    // number column.
    if (rows_ == 0 || column_ >= spec_->columns.size() || numeric == (spec_->columns[column_].kind == Kind::text))
        [[unlikely]] cell_error(*spec_, rows_, column_, numeric);
    if (column_ > 0) *room(1) = ',', ++used_;
    ++column_;
}

// A number's text goes straight into the CSV text; only the JSON form, when
// kept, holds it as a cell of its own. An empty text is a missing value.
void Rows::number_cell(std::string_view text) {
    open_cell(true);
    std::memcpy(room(text.size()), text.data(), text.size());
    used_ += text.size();
    if (json_) json_cells_.emplace_back(text.empty() ? std::string_view("null") : text);
}

char* Rows::open_number() {
    if (rows_ == 0 || column_ >= spec_->columns.size() || spec_->columns[column_].kind == Kind::text)
        [[unlikely]] cell_error(*spec_, rows_, column_, true);
    // Takes room for the comma and the longest number at once, so the caller can format straight
    // into the buffer. used_ stays put until close_number(), which must follow before anything
    // else asks for room.
    char* at = room(1 + records::SHORTEST_CHARS);
    if (column_ > 0) *at++ = ',';
    ++column_;
    return at;
}

void Rows::close_number(const char* begin, const char* end) {
    // Measured from the start of the buffer, so the comma written by open_number() is counted too.
    // If nothing was written, CSV has an empty cell and JSON null.
    used_ = static_cast<std::size_t>(end - csv_.data());
    if (json_)
        json_cells_.emplace_back(end == begin ? std::string_view("null")
                                              : std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

Rows& Rows::text(std::string_view s) {
    open_cell(false);
    // A plain scan: find_first_of would search the four characters for
    // each character of the text.
    bool quote = false;
    for (char c : s) quote |= c == ',' || c == '"' || c == '\r' || c == '\n';
    const std::string quoted = quote ? csv_field(s) : std::string();
    const std::string_view cell = quote ? std::string_view(quoted) : s;
    std::memcpy(room(cell.size()), cell.data(), cell.size());
    used_ += cell.size();
    // JSON gets the original text, not the CSV form, whose doubled quotes would otherwise become
    // part of the value.
    if (json_) json_cells_.push_back(json_string(s));
    return *this;
}

Rows& Rows::integer(long long v) {
    // Only the kind is tested here; a column past the end is left to open_number(), which reports
    // it as a cell outside a row.
    if (column_ < spec_->columns.size() && spec_->columns[column_].kind != Kind::integer) [[unlikely]]
        throw std::logic_error("table \"" + std::string(spec_->name) + "\": column \"" +
                               std::string(spec_->columns[column_].name) + "\" is not an integer column");
    char* at = open_number();
    close_number(at, std::to_chars(at, at + records::SHORTEST_CHARS, v).ptr);
    return *this;
}

Rows& Rows::real(double v) {
    // Must be read before open_number() moves column_ on. In a float32 column 0.4050000309944153
    // is written as 0.405, in a float64 column with all its digits.
    const bool single = column_ < spec_->columns.size() && spec_->columns[column_].kind == Kind::real32;
    char* at = open_number();
    char* end = at;
    if (std::isfinite(v)) end = single ? records::shortest_to(at, static_cast<float>(v)) : records::shortest_to(at, v);
    close_number(at, end);
    return *this;
}

// Writes float precision even in a float64 column, which the depth cells of the thermal profiles
// rely on.
Rows& Rows::real(float v) {
    char* at = open_number();
    close_number(at, std::isfinite(v) ? records::shortest_to(at, v) : at);
    return *this;
}

// Formats a number once so that it can be written in many rows; a value that is not finite gets
// size 0 and so becomes a missing cell.
Rows::Real::Real(float v)
    : size_(static_cast<unsigned char>((std::isfinite(v) ? records::shortest_to(text_, v) : text_) - text_)) {
    static_assert(sizeof text_ >= records::SHORTEST_CHARS, "room for the shortest text");
}

Rows& Rows::real(const Real& v) {
    char* at = open_number();
    // Bytes past size_ are copied too, but they lie behind used_ and the next cell writes over
    // them.
    std::memcpy(at, v.text_, sizeof v.text_);   // a fixed size: no call
    close_number(at, at + v.size_);
    return *this;
}

// Prepares both the CSV and the JSON form, so a text repeated over many rows is scanned and
// escaped once.
Rows::Text::Text(std::string_view s) : csv_(csv_field(s)), json_(json_string(s)) {}

Rows& Rows::text(const Text& t) {
    open_cell(false);
    std::memcpy(room(t.csv_.size()), t.csv_.data(), t.csv_.size());
    used_ += t.csv_.size();
    if (json_) json_cells_.push_back(t.json_);
    return *this;
}

// bytes is an estimate per row: one that is too small costs only a later growth.
void Rows::reserve(std::size_t rows, std::size_t bytes) {
    room(rows * bytes);
    if (json_) json_cells_.reserve(json_cells_.size() + rows * spec_->columns.size());
}

// Does not go through open_cell(), because a missing value is allowed in a column of any kind.
Rows& Rows::missing() {
    if (rows_ == 0 || column_ >= spec_->columns.size())
        throw std::logic_error("table \"" + std::string(spec_->name) + "\": a cell outside a row");
    if (column_ > 0) *room(1) = ',', ++used_;
    if (json_) json_cells_.push_back("null");
    ++column_;
    return *this;
}

std::string Rows::csv_header() const {
    std::string h;
    for (std::size_t c = 0; c < spec_->columns.size(); ++c) {
        if (c) h += ',';
        h += spec_->columns[c].name;
    }
    return h + '\n';
}

std::string Rows::csv() const {
    return rows_ == 0 ? std::string() : std::string(csv_text()) + '\n';
}

std::string Rows::take_csv() {
    std::string text = std::move(csv_);
    // Drops the unused tail of the buffer before the text is handed out.
    text.resize(used_);
    if (rows_ > 0) text += '\n';
    csv_.clear();
    used_ = 0;
    // Marks the current row as complete, so no further cell is accepted until row() is called.
    // rows_ and the JSON cells stay, so json() still works afterwards.
    column_ = spec_->columns.size();
    return text;
}

// Writes objects without the enclosing brackets. The caller passes the same flag through several
// calls, so only the very first object goes without a leading comma.
std::string Rows::json(bool& first) const {
    if (!json_) throw std::logic_error("table \"" + std::string(spec_->name) + "\": rows kept without JSON");
    std::string out;
    const std::size_t n = spec_->columns.size();
    for (std::size_t r = 0; r < rows_; ++r) {
        out += first ? "  {" : ",\n  {";
        first = false;
        // Cells lie row after row: with 5 columns, row 2 and column 1 is cell 11. The second bound
        // keeps an unfinished last row from reading past the end.
        for (std::size_t c = 0; c < n && r * n + c < json_cells_.size(); ++c) {
            if (c) out += ", ";
            out += '"';
            out += spec_->columns[c].name;
            out += "\": ";
            out += json_cells_[r * n + c];
        }
        out += '}';
    }
    return out;
}

std::string axis_label(const Column& c) {
    // The meaning up to its first comma, colon or full stop, then the unit.
    std::string_view m = c.meaning;
    // An opening parenthesis ends the label too. "depth, positive down" with unit km gives "depth
    // (km)"; without any such mark the whole meaning is used.
    const std::size_t end = m.find_first_of(",.:(");
    std::string label(m.substr(0, end));
    while (!label.empty() && label.back() == ' ') label.pop_back();
    if (!c.unit.empty()) label += " (" + std::string(c.unit) + ")";
    return label;
}

std::string markdown_reference() {
    std::string out =
        "# Result tables\n\n"
        "Every table of the suite, as `wellsuite` writes it (`DIR/<table>.csv` and\n"
        "`DIR/<table>.json`, every well in one file, rows in input order) and as the\n"
        "Python module returns it. Numbers are the shortest decimal that reads back\n"
        "to the value in the column's precision (float32 or float64); a missing or\n"
        "non-finite value is empty in CSV and null in JSON. The code is the name the\n"
        "printed reports give the quantity.\n\n"
        "This page is generated from the core's table descriptions\n"
        "(`wellsuite tables --markdown`); a test checks that it is current.\n";
    // Indexed by the numeric value of Kind, so the order must follow that enumeration.
    static constexpr const char* KIND[] = {"text", "integer", "float32", "float64"};
    for (const TableSpec& t : tables()) {
        out += "\n## " + std::string(t.name) + "\n\n";
        out += "Written by `wellsuite " + std::string(t.command) + "`; a row is " + std::string(t.row) + ".\n\n";
        out += "| column | type | unit | code | meaning |\n|---|---|---|---|---|\n";
        for (const Column& c : t.columns) {
            std::string meaning(c.meaning);
            // A bare pipe would split the Markdown cell. Stepping by 2 passes the backslash and
            // the pipe itself; otherwise the same pipe would be found again without end.
            for (std::size_t p = 0; (p = meaning.find('|', p)) != std::string::npos; p += 2) meaning.replace(p, 1, "\\|");
            out += "| `" + std::string(c.name) + "` | " + KIND[static_cast<int>(c.kind)] + " | " +
                   std::string(c.unit) + " | " + std::string(c.code) + " | " + meaning + " |\n";
        }
    }
    return out;
}

}  // namespace wellsuite::schema
