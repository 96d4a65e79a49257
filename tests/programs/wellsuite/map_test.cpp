// wellsuite map: the built program on small hand-made tables of five wells
// placed at cell centres, the files read back through GDAL's own tools
// (gdalinfo, gdallocationinfo, ogrinfo); the values at an age between
// levels read in-process; the usage errors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "programs/wellsuite/map_data.hpp"
#include "programs/wellsuite/wells.hpp"
#include "support/files.hpp"

namespace {

using testsupport::built_program;
using testsupport::slurp;

// Five wells 100 m apart on a grid of 100 m cells (their default extent,
// 1000..1500 by 2000..2500, puts each at a cell centre). W5 is young: its
// levels reach 10 Ma. W6 is in the manifest but its run failed.
const char* const MANIFEST =
    "well,run_file,x,y\n"
    "W1,W1.RUN,1050,2050\n"
    "W2,W2.RUN,1450,2050\n"
    "W3,W3.RUN,1050,2450\n"
    "W4,W4.RUN,1450,2450\n"
    "W5,W5.RUN,1250,2250\n"
    "W6,W6.RUN,1350,2150\n";

const char* const LEVELS =
    "well,well_name,level,age_Ma,tectonic_subsidence_km\n"
    "W1,One,0,0,1\nW1,One,1,10,2\nW1,One,2,20,3.5\n"
    "W2,Two,0,0,2\nW2,Two,1,10,4\nW2,Two,2,20,5\n"
    "W3,Three,0,0,0.5\nW3,Three,1,10,1\nW3,Three,2,20,2\n"
    "W4,Four,0,0,3\nW4,Four,1,10,3.5\nW4,Four,2,20,4.5\n"
    "W5,Five,0,0,1.25\nW5,Five,1,10,2.25\n";

// Thermal windows: horizon 2 reaches the oil window at one age per well.
const char* const WINDOWS =
    "well,well_name,horizon,window,ro_percent,age_Ma\n"
    "W1,One,2,oil,0.6,40\nW1,One,2,gas,1.3,12\nW1,One,3,oil,0.6,55\n"
    "W2,Two,2,oil,0.6,42.5\nW3,Three,2,oil,0.6,38\nW4,Four,2,oil,0.6,45\nW5,Five,2,oil,0.6,41\n";

struct Folder {
    std::string path;
    Folder() {
        char tmpl[] = "/tmp/wsmap.XXXXXX";
        path = ::mkdtemp(tmpl);
        ::mkdir((path + "/t").c_str(), 0755);
        write("wells.csv", MANIFEST);
        write("t/levels.csv", LEVELS);
        write("t/thermal-windows.csv", WINDOWS);
        write("t/W6.err", "the run of W6 failed\r\n");
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path + "/" + name, std::ios::binary) << text;
    }
    std::string file(const std::string& name) const { return slurp(path + "/" + name); }
};

struct Outcome {
    int exit = -1;
    std::string out, err;
};

Outcome shell(const Folder& f, const std::string& cmd) {
    const int status = std::system(("cd '" + f.path + "' && " + cmd + " >.stdout 2>.stderr").c_str());
    Outcome o;
    if (WIFEXITED(status)) o.exit = WEXITSTATUS(status);
    o.out = f.file(".stdout");
    o.err = f.file(".stderr");
    return o;
}

// The map program is built unless the build was configured without GDAL.
bool have_maps() {
    const std::string w = built_program("wellsuite");
    return ::access((w + "-map").c_str(), X_OK) == 0 && std::system("gdalinfo --version >/dev/null 2>&1") == 0;
}
#define NEED_MAPS() \
    if (!have_maps()) GTEST_SKIP() << "built without wellsuite-map (GDAL)"

Outcome map(const Folder& f, const std::string& args) { return shell(f, built_program("wellsuite") + " map " + args); }

// The value gdallocationinfo reads at the map coordinates x, y.
double value_at(const Folder& f, const std::string& tif, double x, double y) {
    const Outcome o = shell(f, "gdallocationinfo -valonly -geoloc " + tif + " " + std::to_string(x) + " " +
                                   std::to_string(y));
    EXPECT_EQ(o.exit, 0) << o.err;
    return std::strtod(o.out.c_str(), nullptr);
}

struct Well {
    const char* name;
    double x, y;
    double at[3];   // at 0, 5 and 15 Ma, linear in age between the levels; NaN: none
};
const double NONE = std::nan("");
const Well WELLS[] = {
    {"W1", 1050, 2050, {1, 1.5, 2.75}},  {"W2", 1450, 2050, {2, 3, 4.5}},  {"W3", 1050, 2450, {0.5, 0.75, 1.5}},
    {"W4", 1450, 2450, {3, 3.25, 4}},    {"W5", 1250, 2250, {1.25, 1.75, NONE}},
};
const double AGES[] = {0, 5, 15};

// Each exact interpolator gives every well its own value at its cell, at
// every slice; the GeoTIFFs carry the system, the grid and the metadata.
TEST(WellsuiteMap, ExactInterpolatorsReproduceTheWellsAtTheirCells) {
    NEED_MAPS();
    for (const char* method : {"nearest", "linear", "invdist"}) {
        SCOPED_TRACE(method);
        Folder f;
        const Outcome o = map(f, std::string("levels:tectonic_subsidence_km --tables t --manifest wells.csv "
                                             "--crs EPSG:23031 --ages 0,5,15 --cell-size 100 -o m --method ") +
                                     method);
        // W6 failed: left out, named with its error file, exit status 1.
        EXPECT_EQ(o.exit, 1) << o.err;
        EXPECT_NE(o.err.find("W6: no rows in t/levels.csv (its run failed: t/W6.err); left out of the maps"),
                  std::string::npos)
            << o.err;
        EXPECT_NE(o.err.find("15 Ma: no value at 1 well (outside the ages of their rows, or empty): W5"),
                  std::string::npos)
            << o.err;
        for (int j = 0; j < 3; ++j) {
            const std::string age = j == 0 ? "0" : j == 1 ? "5" : "15";
            const std::string tif = "m/tectonic_subsidence_km_" + age + "Ma.tif";
            SCOPED_TRACE(tif);
            const Outcome info = shell(f, "gdalinfo -json " + tif);
            ASSERT_EQ(info.exit, 0) << info.err;
            const nlohmann::json js = nlohmann::json::parse(info.out);
            EXPECT_NE(js["coordinateSystem"]["wkt"].get<std::string>().find("ID[\"EPSG\",23031]"), std::string::npos);
            EXPECT_EQ(js["geoTransform"], nlohmann::json::parse("[1000.0, 100.0, 0.0, 2500.0, 0.0, -100.0]"));
            EXPECT_EQ(js["size"], nlohmann::json::parse("[5, 5]"));
            EXPECT_EQ(js["metadata"][""]["AGE_MA"], age);
            EXPECT_EQ(js["metadata"][""]["QUANTITY"], "levels:tectonic_subsidence_km");
            EXPECT_EQ(js["metadata"][""]["UNIT"], "km");
            EXPECT_EQ(js["metadata"][""]["WELLS"], j == 2 ? "4" : "5");
            EXPECT_EQ(js["bands"][0]["unit"], "km");
            EXPECT_TRUE(js["bands"][0].contains("noDataValue"));
            for (const Well& w : WELLS) {
                if (std::isnan(w.at[j])) continue;
                SCOPED_TRACE(w.name);
                EXPECT_EQ(value_at(f, tif, w.x, w.y), static_cast<float>(w.at[j]));
            }
            const std::string svg = f.file("m/tectonic_subsidence_km_" + age + "Ma.svg");
            EXPECT_NE(svg.find("(km) at " + age + " Ma</text>"), std::string::npos);
            for (const Well& w : WELLS) EXPECT_NE(svg.find(std::string(">") + w.name + "</text>"), std::string::npos);
            EXPECT_EQ(svg.find(">W6</text>"), std::string::npos);
            EXPECT_NE(svg.find("<path d="), std::string::npos);
        }
        // The well layer: a point per well and slice with a value (5 + 5 + 4),
        // in the system of the manifest; the contours beside it.
        const Outcome wells = shell(f, "ogrinfo -ro -so m/tectonic_subsidence_km.gpkg wells");
        EXPECT_NE(wells.out.find("Feature Count: 14"), std::string::npos) << wells.out;
        EXPECT_NE(wells.out.find("Extent: (1050.000000, 2050.000000) - (1450.000000, 2450.000000)"), std::string::npos);
        EXPECT_NE(wells.out.find("ID[\"EPSG\",23031]"), std::string::npos);
        const Outcome values = shell(f, "ogrinfo -ro -q m/tectonic_subsidence_km.gpkg wells -where \"well='W2' AND "
                                        "slice_age_Ma=15\"");
        EXPECT_NE(values.out.find("tectonic_subsidence_km (Real) = 4.5"), std::string::npos) << values.out;
        const Outcome contours = shell(f, "ogrinfo -ro -so m/tectonic_subsidence_km.gpkg contours");
        EXPECT_EQ(contours.exit, 0);
        EXPECT_EQ(contours.out.find("Feature Count: 0"), std::string::npos) << contours.out;
    }
}

// --png: a PNG of each SVG map from the rasteriser, the size of the SVG and
// coloured; without a rasteriser on the PATH the run stops before writing.
TEST(WellsuiteMap, PngMapsFromTheRasteriser) {
    NEED_MAPS();
    if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no rsvg-convert (Debian package librsvg2-bin)";
    Folder f;
    const std::string args = "levels:tectonic_subsidence_km --tables t --manifest wells.csv --crs EPSG:23031 "
                             "--ages 0,5 --cell-size 20 --png -q -o ";
    const Outcome o = map(f, args + "m");
    EXPECT_EQ(o.exit, 1) << o.err;   // W6 left out
    for (const char* age : {"0", "5"}) {
        SCOPED_TRACE(age);
        const std::string stem = std::string("m/tectonic_subsidence_km_") + age + "Ma";
        const std::string png = f.file(stem + ".png"), svg = f.file(stem + ".svg");
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
        const auto be32 = [&](std::size_t at) {
            return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
                   (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
                   (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
                   static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
        };
        const std::size_t w = svg.find("width=\""), h = svg.find("height=\"");
        ASSERT_NE(h, std::string::npos);
        EXPECT_EQ(be32(16), static_cast<unsigned>(std::stod(svg.substr(w + 7))));
        EXPECT_EQ(be32(20), static_cast<unsigned>(std::stod(svg.substr(h + 8))));
        // More than white: the red band of the colour scale spans its range.
        const Outcome stats = shell(f, "gdalinfo -stats " + stem + ".png");
        ASSERT_EQ(stats.exit, 0) << stats.err;
        EXPECT_NE(stats.out.find("Minimum=0.000"), std::string::npos) << stats.out;
    }
    const Outcome none = shell(f, "PATH=/nonexistent " + built_program("wellsuite") + " map " + args + "n");
    EXPECT_EQ(none.exit, 1);
    EXPECT_EQ(none.err, "wellsuite: --png: no SVG rasteriser: rsvg-convert (Debian package librsvg2-bin) is not on "
                        "the PATH\n");
    EXPECT_NE(std::system(("ls " + f.path + "/n/*.tif >/dev/null 2>&1").c_str()), 0);
}

// A table without ages, one row per well after the filters; the distance
// mask leaves the far corner without a value.
TEST(WellsuiteMap, PerWellRowsAndTheDistanceMask) {
    NEED_MAPS();
    Folder f;
    f.write("wells.csv", "well,longitude,latitude\nW1,2.0,56.0\nW2,2.2,56.0\nW3,2.0,56.2\nW4,2.2,56.2\nW5,2.1,56.1\n");
    const Outcome o = map(f, "thermal-windows:age_Ma --horizon 2 --where window=oil --tables t --manifest wells.csv "
                             "--method nearest --cell-size 0.01 --max-distance 0.02 -o m -q");
    ASSERT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const Outcome info = shell(f, "gdalinfo -json m/age_Ma.tif");
    const nlohmann::json js = nlohmann::json::parse(info.out);
    EXPECT_NE(js["coordinateSystem"]["wkt"].get<std::string>().find("ID[\"EPSG\",4326]"), std::string::npos);
    EXPECT_FALSE(js["metadata"][""].contains("AGE_MA"));
    EXPECT_EQ(value_at(f, "m/age_Ma.tif", 2.0, 56.0), 40);
    EXPECT_EQ(value_at(f, "m/age_Ma.tif", 2.2, 56.0), 42.5);
    EXPECT_EQ(value_at(f, "m/age_Ma.tif", 2.1, 56.1), 41);
    // The centres of these cells are farther than 0.02 degrees from every
    // well (the corner of the margin, and between W1 and W5).
    const double nodata = js["bands"][0]["noDataValue"].get<double>();
    EXPECT_EQ(static_cast<float>(value_at(f, "m/age_Ma.tif", 1.981, 55.981)), static_cast<float>(nodata));
    EXPECT_EQ(static_cast<float>(value_at(f, "m/age_Ma.tif", 2.051, 56.051)), static_cast<float>(nodata));
    EXPECT_EQ(value_at(f, "m/age_Ma.tif", 2.001, 56.001), 40);
    EXPECT_NE(f.file("m/age_Ma.svg").find("Age at which the horizon reached the threshold (Ma)</text>"),
              std::string::npos);
}

// The example basin end to end: generated, imported, backstripped and
// mapped; with the nearest-neighbour gridding every well's cell holds the
// well's own tectonic subsidence of today. The run file of B-23 is spoilt:
// its run fails, and the map leaves it out and names it.
TEST(WellsuiteMap, ExampleBasinReproducesItsWells) {
    NEED_MAPS();
    Folder f;
    const std::string w = built_program("wellsuite");
    const std::string ex = WELL_EXAMPLES_DIR;
    const Outcome made = shell(f, "python3 " + ex + "/basin/make_basin.py b && " + w + " import tops b/tops " +
                                      "--parameters " + ex + "/WELL.PAR -o b/run && sed -i '3s/.*/no units/' " +
                                      "b/run/B-23.RUN && " + w + " backstrip " + ex +
                                      "/WELL.PAR --manifest b/wells.csv -q -o b/tables");
    ASSERT_EQ(made.exit, 1) << made.err;   // B-23 failed, the others ran
    ASSERT_NE(made.err.find("B-23: Illegal specification of measurement units"), std::string::npos) << made.err;
    const Outcome o = map(f, "levels:tectonic_subsidence_km --tables b/tables --manifest b/wells.csv "
                             "--crs EPSG:23031 --age 0 --method nearest -q -o b/maps");
    EXPECT_EQ(o.exit, 1) << o.err;
    EXPECT_EQ(o.err, "wellsuite: B-23: no rows in b/tables/levels.csv (its run failed: b/tables/B-23.err); left "
                     "out of the maps\n");
    const Outcome layer = shell(f, "ogrinfo -ro -so b/maps/tectonic_subsidence_km.gpkg wells");
    EXPECT_NE(layer.out.find("Feature Count: 35"), std::string::npos) << layer.out;
    std::istringstream manifest(f.file("b/wells.csv")), levels(f.file("b/tables/levels.csv"));
    std::map<std::string, float> today;
    std::string line;
    std::getline(levels, line);
    const std::vector<std::string> head = wellsuite_cli::csv_fields(line);
    const auto col = [&](const char* name) { return std::find(head.begin(), head.end(), name) - head.begin(); };
    while (std::getline(levels, line)) {
        const std::vector<std::string> c = wellsuite_cli::csv_fields(line);
        if (c[col("level")] == "0") today[c[col("well")]] = std::stof(c[col("tectonic_subsidence_km")]);
    }
    std::getline(manifest, line);
    int wells = 0;
    while (std::getline(manifest, line)) {
        const std::vector<std::string> c = wellsuite_cli::csv_fields(line);
        SCOPED_TRACE(c[0]);
        if (c[0] == "B-23") {
            EXPECT_EQ(today.count(c[0]), 0u);
            continue;
        }
        ASSERT_EQ(today.count(c[0]), 1u);
        EXPECT_EQ(static_cast<float>(value_at(f, "b/maps/tectonic_subsidence_km_0Ma.tif", std::stod(c[2]),
                                              std::stod(c[3]))),
                  today[c[0]]);
        ++wells;
    }
    EXPECT_EQ(wells, 35);
}

// Usage errors: one line, exit status 2, nothing written.
TEST(WellsuiteMap, UsageErrorsNameWhatIsWrong) {
    NEED_MAPS();
    struct Case {
        const char* args;
        const char* manifest;   // nullptr: the fixture's
        const char* message;
    };
    const Case cases[] = {
        {"levels:nosuch --age 0", nullptr,
         "the table levels has no column nosuch; its columns: well, well_name, level, age_Ma,"},
        {"rift:beta", nullptr, "no table rift; the tables: levels, intervals, horizons,"},
        {"levels_tectonic", nullptr, "the quantity levels_tectonic is not TABLE:COLUMN"},
        {"levels:tectonic_subsidence_km", nullptr, "the well W1 has 3 rows in t/levels.csv; give --age or --ages"},
        {"thermal-windows:ro_percent --age 5", nullptr, "the table thermal-windows has no age for ro_percent"},
        {"thermal-windows:age_Ma", nullptr, "select with --where on horizon, window)"},
        {"levels:tectonic_subsidence_km --age 0 --where nosuch=1", nullptr, "--where: the table levels has no column nosuch"},
        {"levels:tectonic_subsidence_km --ages 10:0:5", nullptr, "--ages: 10:0:5 is not A,B,C or FIRST:LAST:STEP"},
        {"levels:well_name", nullptr, "levels:well_name is a text column"},
        {"levels:tectonic_subsidence_km --age 0", "well,x,y\nW1,1,2\nW2,,3\nW3,x,4\nW4,5,6\n",
         "wells.csv: wells without a location: W2, W3"},
        {"levels:tectonic_subsidence_km --age 0", "well,run_file\nW1,W1.RUN\n",
         "no location columns (x and y, or longitude and latitude)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Folder f;
        if (c.manifest) f.write("wells.csv", c.manifest);
        const Outcome o = map(f, std::string(c.args) + " --tables t --manifest wells.csv -o m --crs EPSG:23031");
        EXPECT_EQ(o.exit, 2);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_NE(::access((f.path + "/m").c_str(), F_OK), 0);
    }
    Folder f;
    const Outcome no_crs = map(f, "levels:tectonic_subsidence_km --age 0 --tables t --manifest wells.csv");
    EXPECT_EQ(no_crs.exit, 2);
    EXPECT_NE(no_crs.err.find("the columns x and y need --crs EPSG:N"), std::string::npos) << no_crs.err;
    const Outcome bad_crs = map(f, "levels:tectonic_subsidence_km --age 0 --tables t --manifest wells.csv --crs EPSG:1");
    EXPECT_EQ(bad_crs.exit, 2);
    EXPECT_NE(bad_crs.err.find("EPSG:1 is not a coordinate system GDAL knows"), std::string::npos) << bad_crs.err;
}

// The value at an age, in-process: levels linear in age between the rows
// around it (none outside them), intervals constant over each interval
// (the younger at a shared boundary).
TEST(WellsuiteMap, ValuesAtAnAge) {
    Folder f;
    f.write("t/intervals.csv",
            "well,well_name,interval,age_top_Ma,age_base_Ma,sediment_thickness_km\n"
            "W1,One,1,0,10,0.5\nW1,One,2,10,20,0.25\n");
    wellsuite_cli::MapLocations loc;
    loc.epsg = 23031;
    loc.wells = {{"W1", 0, 0}, {"W5", 1, 0}, {"W6", 2, 0}};
    struct Case {
        const char* quantity;
        std::vector<double> ages;
        std::vector<double> w1, w5;   // per age
    };
    const Case cases[] = {
        {"levels:tectonic_subsidence_km", {0, 2.5, 10, 12.5, 20, 20.5, -1}, {1, 1.25, 2, 2.375, 3.5, NONE, NONE},
         {1.25, 1.5, 2.25, NONE, NONE, NONE, NONE}},
        {"intervals:sediment_thickness_km", {0, 5, 10, 15, 20, 25}, {0.5, 0.5, 0.5, 0.25, 0.25, NONE},
         {NONE, NONE, NONE, NONE, NONE, NONE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        wellsuite_cli::MapOptions o;
        o.quantity = c.quantity;
        o.tables = f.path + "/t";
        std::string list;
        for (double a : c.ages) list += (list.empty() ? "" : ",") + std::to_string(a);
        o.ages = list;
        const wellsuite_cli::MapValues v = wellsuite_cli::read_values(o, loc);
        ASSERT_EQ(v.values.size(), c.ages.size());
        for (std::size_t j = 0; j < c.ages.size(); ++j) {
            SCOPED_TRACE(c.ages[j]);
            const auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; };
            EXPECT_PRED2(same, c.w1[j], v.values[j][0]);
            EXPECT_PRED2(same, c.w5[j], v.values[j][1]);
            EXPECT_TRUE(std::isnan(v.values[j][2]));
        }
        EXPECT_EQ(v.left_out.size(), std::string(c.quantity).rfind("levels", 0) == 0 ? 1u : 2u);
    }
    wellsuite_cli::MapOptions o;
    o.ages = "0:1:0.25";
    EXPECT_EQ(wellsuite_cli::slice_ages(o), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
}

}  // namespace
