// The table descriptions: one naming scheme, and rows written in the
// precision of their columns.
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "wellsuite/schema.hpp"

namespace ws = wellsuite::schema;

namespace {

// The unit suffix a column name must end with, for each unit.
std::string suffix_of(std::string_view unit) {
    if (unit == "km") return "_km";
    if (unit == "m") return "_m";
    if (unit == "Ma") return "_Ma";
    if (unit == "cm/ka") return "_cm_per_ka";
    if (unit == "kg/m3") return "_kg_m3";
    if (unit == "deg C") return "_C";
    if (unit == "%Ro") return "_percent";
    if (unit == "mW/m2") return "_mW_m2";
    return "?";
}

}  // namespace

TEST(Schema, NamesFollowOneScheme) {
    std::set<std::string> tables;
    for (const ws::TableSpec& t : ws::tables()) {
        SCOPED_TRACE(std::string(t.name));
        EXPECT_TRUE(tables.insert(std::string(t.name)).second) << "table named twice";
        ASSERT_GE(t.columns.size(), 3u);
        EXPECT_EQ(t.columns[0].name, "well");
        EXPECT_EQ(t.columns[1].name, "well_name");
        std::set<std::string> columns;
        for (const ws::Column& c : t.columns) {
            SCOPED_TRACE(std::string(c.name));
            EXPECT_TRUE(columns.insert(std::string(c.name)).second) << "column named twice";
            EXPECT_FALSE(c.meaning.empty());
            for (char ch : c.name)
                EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == 'M' ||
                            ch == 'C' || ch == 'W')
                    << "not a lower-case word name";
            if (!c.unit.empty()) {
                const std::string s = suffix_of(c.unit);
                ASSERT_NE(s, "?") << "unit without a naming rule: " << c.unit;
                EXPECT_TRUE(c.name.size() > s.size() && c.name.substr(c.name.size() - s.size()) == s)
                    << "the name does not end in its unit " << s;
            }
        }
    }
    EXPECT_THROW(ws::table("no-such-table"), std::out_of_range);
    EXPECT_THROW(ws::table("levels").column("YSS_km"), std::out_of_range);
    EXPECT_EQ(ws::table("levels").column("tectonic_subsidence_km").code, "YSS");
}

TEST(Schema, RowsInTheirColumnsPrecision) {
    const ws::TableSpec& t = ws::table("thermal-history");
    ws::Rows r(t);
    // 252.2 read as a float and held as a double: a real32 column writes the
    // float it is; a real64 column writes the double.
    const double age = 252.2f;
    r.row().text("NS-1").text("North Sea 1").integer(3).real(age).real(1.505).real(55.15696347909582).real(0.5);
    r.row().text("a,b").text("").integer(4).real(2.6f).real(std::numeric_limits<double>::quiet_NaN())
        .missing().real(std::numeric_limits<double>::infinity());
    EXPECT_EQ(r.csv_header(), "well,well_name,horizon,age_Ma,depth_km,temperature_C,ro_percent\n");
    EXPECT_EQ(r.csv(), "NS-1,North Sea 1,3,252.2,1.505,55.15696347909582,0.5\n\"a,b\",,4,2.6,,,\n");
    bool first = true;
    EXPECT_EQ(r.json(first),
              "  {\"well\": \"NS-1\", \"well_name\": \"North Sea 1\", \"horizon\": 3, \"age_Ma\": 252.2, "
              "\"depth_km\": 1.505, \"temperature_C\": 55.15696347909582, \"ro_percent\": 0.5},\n"
              "  {\"well\": \"a,b\", \"well_name\": \"\", \"horizon\": 4, \"age_Ma\": 2.6, \"depth_km\": null, "
              "\"temperature_C\": null, \"ro_percent\": null}");
    EXPECT_FALSE(first);
}

TEST(Schema, MisuseIsAProgrammingError) {
    ws::Rows r(ws::table("runs"));
    EXPECT_THROW(r.text("x"), std::logic_error);  // no row started
    r.row().text("w").text("n");
    EXPECT_THROW(r.text("not a count"), std::logic_error);
    EXPECT_THROW(r.row(), std::logic_error);      // row left incomplete
}

TEST(Schema, JsonStringsAreUtf8) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Brønnøy-1", "\"Brønnøy-1\""},          // UTF-8 passes through once
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"tab\there\n", "\"tab\\u0009here\\u000a\""},
        {"\xff\xfe" "x", "\"\\ufffd\\ufffdx\""},  // not UTF-8
        {"\xc3", "\"\\ufffd\""},                  // cut sequence
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(ws::json_string(c.in), c.out) << c.in;
}

TEST(Schema, AxisLabels) {
    EXPECT_EQ(ws::axis_label(ws::table("levels").column("tectonic_subsidence_km")),
              "Tectonic subsidence at the mean water depth and sea level (km)");
    EXPECT_EQ(ws::axis_label(ws::table("thermal-history").column("temperature_C")),
              "Temperature of the horizon (deg C)");
}

TEST(Schema, ReferenceInTheDocsIsCurrent) {
    std::ifstream in(std::string(WELL_SOURCE_DIR) + "/docs/tables.md", std::ios::binary);
    ASSERT_TRUE(in) << "docs/tables.md is missing: write it with `wellsuite tables --markdown`";
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), ws::markdown_reference())
        << "docs/tables.md is out of date: write it anew with `wellsuite tables --markdown > docs/tables.md`";
}
