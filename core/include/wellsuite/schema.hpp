// The result tables of the suite, described once: every table's name, what a
// row stands for and its columns (name with unit, meaning, kind, and the code
// the printed reports use for the same quantity). The CSV and JSON writers,
// the Python arrays and data frames, the uncertainty quantities and the
// figures' axis labels all take their names from here, so one quantity has
// one name wherever it is written. Adding a column is one edit of
// core/src/schema/tables.cpp.
//
// Naming: lower-case words joined by "_", the unit last (km, m, Ma,
// cm_per_ka, kg_m3, C, mW_m2, percent, ...); the first two columns of every
// table are "well" (the well's identifier: its manifest name, or the stem of
// its run file) and "well_name" (the name in the file's own header).
//
// Numbers are written as the shortest decimal that reads back to the value
// in the column's own precision: a real32 column as a float (2.6f gives
// "2.6"), a real64 column as a double.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wellsuite::schema {

// How the values of a column are held and written.
enum class Kind : std::uint8_t {
    text,     // a string (CSV quoted where it needs it, a JSON string)
    integer,  // a whole number
    real32,   // a single-precision value: written as the shortest float
    real64,   // a double-precision value: written as the shortest double
};

struct Column {
    std::string_view name;     // e.g. "tectonic_subsidence_km"
    Kind kind;
    std::string_view unit;     // e.g. "km"; "" for a count, a code or a text
    std::string_view code;     // the reports' code (e.g. "YSS"), "" if none
    std::string_view meaning;  // one sentence for the reference and the docs
};

struct TableSpec {
    std::string_view name;     // the file name without extension, e.g. "levels"
    std::string_view command;  // the wellsuite command that writes it
    std::string_view row;      // what one row stands for
    std::span<const Column> columns;

    // The index of the named column, or -1.
    int index(std::string_view column) const;
    // The named column; throws std::out_of_range naming table and column.
    const Column& column(std::string_view column) const;
    // The column names in order.
    std::vector<std::string> names() const;
};

// Every table, in the order of the reference.
std::span<const TableSpec> tables();
// The table of that name; throws std::out_of_range naming it.
const TableSpec& table(std::string_view name);

// The label of a column on a figure's axis or in a legend: its meaning's
// first words and the unit, e.g. "Tectonic subsidence (km)".
std::string axis_label(const Column& c);

// The reference of every table as Markdown (docs/tables.md is this text).
std::string markdown_reference();

// One table's rows as they are built, in the column order of its spec: each
// row is started by row() and takes one cell per column, of the column's
// kind (a wrong kind or count throws std::logic_error: a programming error).
// Missing values are written empty in CSV and null in JSON; so are
// non-finite reals, which JSON cannot hold.
class Rows {
public:
    // json: whether the JSON form is kept (a writer of CSV alone needs
    // none of it; json() then throws std::logic_error).
    explicit Rows(const TableSpec& spec, bool json = true);

    const TableSpec& spec() const { return *spec_; }
    std::size_t size() const { return rows_; }
    bool empty() const { return rows_ == 0; }

    Rows& row();
    Rows& text(std::string_view s);
    Rows& integer(long long v);
    // A real: a real32 column narrows it to float; a float given to a real64
    // column is written as the float it is.
    Rows& real(double v);
    Rows& real(float v);
    // A float written into many cells (the age of a level in each row of
    // the level), its text made once; as real(float) in the cell.
    class Real {
    public:
        explicit Real(float v);

    private:
        friend class Rows;
        char text_[32];
        unsigned char size_;
    };
    Rows& real(const Real& v);
    // A text written into many cells (the well's names in each of its
    // rows), its CSV and JSON forms made once; as text(s) in the cell.
    class Text {
    public:
        explicit Text(std::string_view s);

    private:
        friend class Rows;
        std::string csv_, json_;
    };
    Rows& text(const Text& t);
    // Room for about rows more rows of bytes CSV characters each, so that
    // the text grows once.
    void reserve(std::size_t rows, std::size_t bytes);
    Rows& missing();

    // The CSV header line (ending in LF).
    std::string csv_header() const;
    // The rows in CSV form, each ending in LF.
    std::string csv() const;
    // The same without the LF of the last row, as it is held (no copy).
    std::string_view csv_text() const { return {csv_.data(), used_}; }
    // The rows in CSV form, each ending in LF, taken out without a copy:
    // the CSV text is left empty (and the rows no longer take cells).
    std::string take_csv();
    // The rows as JSON objects separated by ",\n"; first says whether no row
    // was written to the document before (and is cleared when one is).
    std::string json(bool& first) const;

private:
    // Checks that the next cell is one of a row and of the column's kind
    // (numeric or text) and writes the separator before it.
    void open_cell(bool numeric);
    void number_cell(std::string_view text);
    // The same in place: open_number checks the cell, writes the separator
    // and returns where the number's text (at most 32 characters) goes;
    // close_number takes the text written from begin to end.
    char* open_number();
    void close_number(const char* begin, const char* end);
    // Room for n more characters of CSV text, at its end.
    char* room(std::size_t n);

    const TableSpec* spec_;
    // The CSV text in the first used_ characters, room for more after them:
    // a cell is written in place, without the checks of an append.
    std::string csv_;
    std::size_t used_ = 0;
    bool json_;
    std::vector<std::string> json_cells_;  // row by row, column by column
    std::size_t rows_ = 0;
    std::size_t column_ = 0;  // next column of the current row
};

// A CSV field: quoted (RFC 4180) when it holds a comma, quote or line end.
std::string csv_field(std::string_view s);
// A JSON string literal of UTF-8 text (control characters escaped; bytes
// that are not UTF-8 written as U+FFFD).
std::string json_string(std::string_view s);

}  // namespace wellsuite::schema
