// The field-layout writer against the gfortran tables in gen/ (see the
// generators there for how each expected record was obtained).
#include "records/layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string GEN = std::string(WELL_SOURCE_DIR) + "/tests/records/gen/";

std::vector<std::string> table_lines(const std::string& name) {
    std::ifstream in(GEN + name);
    EXPECT_TRUE(in) << "cannot open " << GEN + name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

float float_bits(const std::string& hex) {
    uint32_t bits = uint32_t(std::stoul(hex, nullptr, 16));
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// The text between the first and the last "|".
std::string bar_text(const std::string& s) {
    std::size_t a = s.find('|'), b = s.rfind('|');
    return s.substr(a + 1, b - a - 1);
}

// Lines "<item> R <hex> |<field>|" and "<item> I <n> |<field>|".
TEST(FieldLayout, SingleFieldsMatchTable) {
    std::vector<std::string> lines = table_lines("fields.txt");
    ASSERT_GT(lines.size(), 100u);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::size_t sp1 = line.find(' ');
        std::string item = line.substr(0, sp1);
        char kind = line[sp1 + 1];
        std::string num = line.substr(sp1 + 3, line.find(' ', sp1 + 3) - sp1 - 3);
        std::string got = kind == 'R' ? records::format1(item, {float_bits(num)})
                                      : records::format1(item, {std::stoi(num)});
        // The table holds gfortran's words for Infinity and NaN; this
        // writer fills their fields with asterisks instead.
        std::string want = bar_text(line);
        if (kind == 'R' && !std::isfinite(float_bits(num))) want.assign(want.size(), '*');
        EXPECT_EQ(got, want);
    }
}

// Cases "L <layout>", values "V ...", records "R |...|", then "E".
TEST(FieldLayout, WholeLayoutsMatchTable) {
    std::vector<std::string> lines = table_lines("layouts.txt");
    std::string layout;
    std::vector<std::string> texts;  // storage behind the text values
    texts.reserve(lines.size());
    std::vector<records::Value> values;
    std::vector<std::string> want;
    int cases = 0;
    for (const std::string& line : lines) {
        switch (line[0]) {
        case 'L':
            layout = line.substr(2);
            values.clear();
            want.clear();
            break;
        case 'V':
            if (line[2] == 'R') values.emplace_back(float_bits(line.substr(4)));
            else if (line[2] == 'I') values.emplace_back(std::stoi(line.substr(4)));
            else values.emplace_back(std::string_view(texts.emplace_back(bar_text(line))));
            break;
        case 'R':
            want.push_back(bar_text(line));
            break;
        case 'E': {
            SCOPED_TRACE(layout);
            EXPECT_EQ(records::FieldLayout(layout).write(values), want);
            ++cases;
            break;
        }
        }
    }
    EXPECT_GT(cases, 20);
}

TEST(FieldLayout, FormatShorthands) {
    EXPECT_EQ(records::format("A,/", {"x"}), (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(records::format1(" T5 , 2 ( I2 ) ", {1, 2}), "     1 2");
    EXPECT_EQ(records::format1("a3,i2,f4.1", {"abc", 7, 1.25f}), "abc 7 1.3");
    // A layout kept and applied more than once.
    records::FieldLayout row("I3,F6.2");
    records::FieldLayout copy = row;
    EXPECT_EQ(copy.write({1, 2.5f}), row.write({1, 2.5f}));
    EXPECT_EQ(row.write({}), std::vector<std::string>{""});
}

// append1 adds the record of format1 to what the buffer holds; a tab counts
// from the start of the appended part.
TEST(FieldLayout, AppendToARecordBuffer) {
    std::string rec = "AGE";
    records::append1(rec, "T3,F5.1,'|'", {12.25f});
    EXPECT_EQ(rec, "AGE   12.3|");
    EXPECT_EQ(rec, "AGE" + records::format1("T3,F5.1,'|'", {12.25f}));
    const records::Value values[] = {1.5f, -0.25f, 2.0f};
    records::append1(rec, "15F6.2", values, 2);
    EXPECT_EQ(rec, "AGE   12.3|  1.50 -0.25");
    // A layout made at run time from a long text goes the same way.
    const std::string long_layout = "A" + std::string(20, ',') + ",1X,A,1X,A,1X,A,1X,A,1X,A,1X,A,1X,A,1X,A,1X,A";
    rec = ">";
    records::append1(rec, long_layout, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    EXPECT_EQ(rec, ">a b c d e f g h i j");
    EXPECT_THROW(records::append1(rec, "I2,/,I2", {1, 2}), std::invalid_argument);
    rec = "kept";
    EXPECT_THROW(records::append1(rec, "I2", {"text"}), std::invalid_argument);
    EXPECT_EQ(rec, "kept");
}

// append_fixed writes the fields of append1 with "nFw.d", from the values
// of the result pages to those that fit no field.
TEST(FieldLayout, FixedFieldsAsTheLayoutWritesThem) {
    const float x[] = {0.0f, -0.0f, 1.23456f, -0.00004f, 0.00005f, 12345.6789f, 99999.99f, 1e30f, -1e-30f,
                       std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    const std::size_t n = std::size(x);
    std::vector<records::Value> v(x, x + n);
    for (const auto& [w, d] : std::vector<std::pair<int, int>>{{9, 4}, {5, 1}, {3, 2}, {12, 0}}) {
        SCOPED_TRACE(std::to_string(w) + "." + std::to_string(d));
        std::string fixed = "|", laid = "|";
        records::append_fixed(fixed, x, n, w, d);
        records::append1(laid, std::to_string(n) + "F" + std::to_string(w) + "." + std::to_string(d), v.data(), n);
        EXPECT_EQ(fixed, laid);
    }
    std::string rec;
    EXPECT_THROW(records::append_fixed(rec, x, 1, 0, 0), std::invalid_argument);
    EXPECT_THROW(records::append_fixed(rec, x, 1, 4, 4), std::invalid_argument);
}

TEST(FieldLayout, MalformedLayoutsAndWrongValuesThrow) {
    for (const char* bad : {"F5", "F5.", "I", "Q3", "3(A", "A)", "'abc", "E10.0", "G12.0", "T0", "I0"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(records::FieldLayout{bad}, std::invalid_argument);
    }
    struct Case {
        const char* layout;
        records::Value value;
    } wrong[] = {{"I5", 1.0f}, {"F5.1", 1}, {"A", 1}, {"E12.4", "x"}, {"'no value item'", 1}};
    for (const Case& c : wrong) {
        SCOPED_TRACE(c.layout);
        EXPECT_THROW(records::FieldLayout(c.layout).write({c.value}), std::invalid_argument);
    }
    // format1 is for one record only.
    EXPECT_THROW(records::format1("I3", {1, 2}), std::invalid_argument);
}

}  // namespace

namespace {

// Groups that hold nothing and items repeated 0 times write nothing and cost
// nothing, however large their repeat counts (this layout once ran for
// minutes); they take no value either.
TEST(FieldLayout, EmptyGroupsCostNothing) {
    EXPECT_EQ(records::FieldLayout("99998(032767(()))").write({}), std::vector<std::string>{""});
    EXPECT_EQ(records::format1("I2,99999(99999(),0(I3)),0I4,I2", {1, 2}), " 1 2");
    EXPECT_THROW(records::format1("99999(99999(()))", {1}), std::invalid_argument);  // no item for the value
    EXPECT_EQ(records::format("I2,3(0I3)", {1, 2}), (std::vector<std::string>{" 1", " 2"}));
}

// Nested repeats of items that take no value would run for hours (1E10
// tabs here): the work of one write is bounded, by the items applied
// (100000) and by the columns the layout fills with its own blanks and texts
// (a million), and a layout beyond either is refused as malformed before
// the work is done. Just within the bounds the write completes. The longest
// layouts of the reports stay far below.
TEST(FieldLayout, RunawayRepeatsAreRefused) {
    const auto refusal = [](const std::string& layout) {
        try {
            records::FieldLayout(layout).write({});
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("written");
    };
    const std::string items = "field layout: repeats more than 100000 items in one write";
    const std::string columns = "field layout: fills more than 1000000 columns with blanks and texts in one write";
    EXPECT_EQ(refusal("99999(99999(T5))"), items);
    EXPECT_EQ(refusal("9999(9999(1X))"), items);
    EXPECT_EQ(refusal("3162(3162(X))"), items);
    EXPECT_EQ(refusal("100(1001(T1))"), items);
    EXPECT_EQ(refusal("11(99999X)"), columns);
    EXPECT_EQ(refusal("2(9999('" + std::string(60, 'q') + "'))"), columns);
    EXPECT_EQ(refusal("3(9999(T1,'" + std::string(40, 'q') + "'))"), columns);  // a text written over again
    // At the bounds: 100000 items, a million columns.
    EXPECT_EQ(records::FieldLayout("100(1000(T1))").write({}), std::vector<std::string>{""});
    EXPECT_EQ(records::FieldLayout("10(100000X)").write({}), std::vector<std::string>{std::string(1000000, ' ')});
    EXPECT_EQ(records::format1("3(2X),\"a\"", {}), "      a");
}

// A layout of more items than a Layout holds is parsed again where it is
// used, from a literal as from a text made at run time.
TEST(FieldLayout, LongLayouts) {
    const std::string want = " 1 2 3 4 5 6 7 8 910111213141516171819";
    EXPECT_EQ(records::format1("I2,I2,I2,I2,I2,I2,I2,I2,I2,I2,I2,I2,I2,I2,I2,I2,I2,I2,I2",
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}),
              want);
    std::string layout = "I2";
    for (int i = 2; i <= 19; ++i) layout += i % 2 ? ",I2" : ",(I2)";
    EXPECT_EQ(records::format1(layout, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}), want);
    EXPECT_EQ(records::format(layout, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}),
              (std::vector<std::string>{want, "20"}));
    EXPECT_THROW(records::format1(layout + ",Q", {1}), std::invalid_argument);
}

// Layouts made at run time, as std::string, std::string_view and const char*,
// are parsed where they are used and write what a literal writes.
TEST(FieldLayout, LayoutsMadeAtRunTime) {
    const std::string s = "A,'it''s',F6.2";
    const std::string_view v = s;
    const char* const p = s.c_str();
    const std::string want = records::format1("A,'it''s',F6.2", {"x", 2.125f});
    EXPECT_EQ(want, "xit's  2.13");
    EXPECT_EQ(records::format1(s, {"x", 2.125f}), want);
    EXPECT_EQ(records::format1(v, {"x", 2.125f}), want);
    EXPECT_EQ(records::format1(p, {"x", 2.125f}), want);
    EXPECT_THROW(records::format1(std::string("F9"), {1.0f}), std::invalid_argument);
}

}  // namespace

namespace {

// The double-precision shortcut of F fields against the exact integer route
// it stands in for, field text for field text: random bit patterns for every
// decimals count up to one past the shortcut's limit, and the values where it
// must hand over or where it rounds (scaled values just below and above 2^53,
// exact ties). The exhaustive suite runs a denser set.
std::string fixed_field(float x, int w, int d, bool exact_only) {
    std::string f(std::size_t(w), '?');
    records::layout_detail::put_real_f(f.data(), w, x, d, exact_only);
    return f;
}

TEST(FieldLayout, FixedShortcutMatchesExactRoute) {
    std::mt19937 rng(7u);
    long failures = 0;
    const auto check = [&](float x, int w, int d) {
        const std::string fast = fixed_field(x, w, d, false), exact = fixed_field(x, w, d, true);
        if (fast != exact && ++failures <= 10)
            ADD_FAILURE() << "F" << w << "." << d << " of " << std::hexfloat << x << ": [" << fast << "], want ["
                          << exact << "]";
    };
    for (int d = 0; d <= 13; ++d) {
        for (int i = 0; i < 20000; ++i) {
            uint32_t bits = uint32_t(rng());
            float x;
            std::memcpy(&x, &bits, sizeof x);
            check(x, 30, d);
            check(x, d + 3, d);  // narrow: the sign and the 0 before the point
        }
        // Scaled values around 2^53, where the shortcut hands over.
        const float edge = float(std::ldexp(1.0, 53) / std::pow(10.0, d));
        for (float x = std::nextafter(edge, 0.0f), k = 0; k < 64; ++k, x = std::nextafter(x, INFINITY)) {
            check(x, 30, d);
            check(-x, 30, d);
        }
        // Exact ties: n + 1/2 in units of 10^-d, for the n whose tie is a float.
        for (uint32_t n = 0; n < 4096; ++n) {
            const double tie = (double(n) + 0.5) / std::pow(10.0, d);
            const float x = float(tie);
            if (double(x) == tie) {
                check(x, 30, d);
                check(-x, 9, d);
            }
        }
    }
    // The fixed fields of the reports, on values of the magnitudes they print.
    const struct {
        int w, d;
    } report_fields[] = {{5, 1}, {6, 0}, {7, 0}, {8, 2}, {8, 3}, {9, 1}, {9, 2}, {9, 4}, {10, 2}, {11, 0}, {11, 1}};
    std::uniform_real_distribution<float> exponent(-4.0f, 7.0f);
    for (const auto& f : report_fields) {
        for (int i = 0; i < 20000; ++i) {
            const float v = std::pow(10.0f, exponent(rng));
            check(i % 2 ? -v : v, f.w, f.d);
        }
    }
    check(-0.0f, 9, 4);
    check(INFINITY, 9, 4);
    check(NAN, 9, 4);
    EXPECT_EQ(failures, 0);
}

}  // namespace
