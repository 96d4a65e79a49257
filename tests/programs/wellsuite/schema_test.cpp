// Every table of every command, on the example well and on a small
// generated one: the header is the schema's, every number is the shortest
// decimal of its column's precision, CSV and JSON hold the same values, and
// swapped input files say so. The built binary in a temporary folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "programs/wellsuite/wells.hpp"
#include "records/number.hpp"
#include "support/files.hpp"
#include "wellsuite/schema.hpp"

namespace {

using testsupport::slurp;
using testsupport::spit;
namespace fs = std::filesystem;
namespace schema = wellsuite::schema;

const std::string EXAMPLES = WELL_EXAMPLES_DIR;
const std::string NS_NAME = "Example well NS-1, Central North Sea (illustrative data)";

// A generated well of three units whose ages and depths (1.3, 7.7, 0.35 km,
// ...) have no exact float: every one of them shows float noise if a writer
// lets it through.
const char* const GEN_RUN =
    "Generated well G-1\n"
    "metres metres\n"
    "  12.3   45.7   0 20   -1 2   -4 25   -25 25\n"
    "%%%\n"
    "  0.0    58.0    10.3   20.7    0.0   0.0    1   1\n"
    "  1.3   403.0    20.1   40.9  -10.1   5.3    2   0\n"
    "  7.7   752.3    30.3   60.7    3.3  11.1    6   0   2661.\n"
    " 12.9  1101.9     0.0    0.0    0.0   0.0\n"
    "%%%\n"
    "   1   3   0.53   0.37\n";

const char* const GEN_THM =
    "SURFACE-TEMPERATURE  0.0  10.3\n"
    "HEAT-FLOW  0.0  61.7\n"
    "HEAT-FLOW 12.9  66.1\n"
    "TIME-STEP 0.7\n"
    "LITHOLOGY 1 * *\n"
    "LITHOLOGY 2 * *\n"
    "LITHOLOGY 6 2.58 1.3\n"
    "TEMPERATURE  650.0  33.7  BHT\n"
    "TEMPERATURE  950.0  41.9  DST\n"
    "VITRINITE    400.0  0.27\n"
    "VITRINITE    900.0  0.33\n"
    "KINETICS-FILE NORTHSEA.KIN\n"
    "SOURCE-ROCK 2 Marine shale (illustrative)\n";

struct Outcome {
    int exit = -1;
    std::string out, err;
};

struct Folder {
    std::string path;
    Folder() {
        char t[] = "/tmp/wellsuite-schema.XXXXXX";
        path = ::mkdtemp(t);
        for (const char* f : {"WELL.PAR", "NORTHSEA.RUN", "NORTHSEA.THM", "NORTHSEA_SOURCE.THM", "NORTHSEA.KIN",
                              "NORTHSEA.LIT", "NORTHSEA.DPO"})
            fs::copy_file(EXAMPLES + "/" + f, path + "/" + f);
        spit(path + "/GEN.RUN", GEN_RUN);
        spit(path + "/GEN.THM", GEN_THM);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return slurp(path + "/" + name); }
    Outcome run(const std::string& args) const {
        const std::string cmd =
            "cd '" + path + "' && '" WELLSUITE_BIN "' " + args + " >.out 2>.err </dev/null";
        const int status = std::system(cmd.c_str());
        Outcome r;
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(path + "/.out");
        r.err = slurp(path + "/.err");
        return r;
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Checks one cell of column c: a number is the shortest decimal of its
// column's precision.
void check_cell(const schema::Column& c, const std::string& cell) {
    if (cell.empty() || c.kind == schema::Kind::text) return;
    if (c.kind == schema::Kind::integer) {
        EXPECT_EQ(cell.find_first_not_of("-0123456789"), std::string::npos) << c.name << ": " << cell;
    } else if (c.kind == schema::Kind::real32) {
        EXPECT_EQ(records::shortest(std::strtof(cell.c_str(), nullptr)), cell) << c.name;
    } else {
        EXPECT_EQ(records::shortest(std::strtod(cell.c_str(), nullptr)), cell) << c.name;
    }
}

// The JSON value of a cell against its CSV text: the same string, integer
// or real in the column's precision; null for an empty cell (or "" for an
// empty text).
void check_json(const schema::Column& c, const nlohmann::json& v, const std::string& cell) {
    if (cell.empty() && (c.kind != schema::Kind::text || v.is_null())) {
        EXPECT_TRUE(v.is_null()) << c.name << ": " << v.dump();
        return;
    }
    switch (c.kind) {
    case schema::Kind::text: EXPECT_EQ(v.get<std::string>(), cell) << c.name; break;
    case schema::Kind::integer: EXPECT_EQ(v.get<long long>(), std::stoll(cell)) << c.name; break;
    case schema::Kind::real32: EXPECT_EQ(v.get<float>(), std::strtof(cell.c_str(), nullptr)) << c.name; break;
    case schema::Kind::real64: EXPECT_EQ(v.get<double>(), std::strtod(cell.c_str(), nullptr)) << c.name; break;
    }
}

// Checks dir/<table>.csv and .json of every well given (identifier -> name
// in the header); returns the number of rows of the CSV.
std::size_t check_table(const std::string& dir, const schema::TableSpec& t,
                        const std::map<std::string, std::string>& wells) {
    SCOPED_TRACE(dir + "/" + std::string(t.name));
    const std::vector<std::string> csv = lines(slurp(dir + "/" + std::string(t.name) + ".csv"));
    const nlohmann::json json = nlohmann::json::parse(slurp(dir + "/" + std::string(t.name) + ".json"));
    EXPECT_FALSE(csv.empty());
    if (csv.empty()) return 0;
    EXPECT_EQ(wellsuite_cli::csv_fields(csv[0]), t.names());
    EXPECT_EQ(json.size(), csv.size() - 1);
    std::set<std::string> seen;
    for (std::size_t r = 1; r < csv.size() && r - 1 < json.size(); ++r) {
        const std::vector<std::string> cells = wellsuite_cli::csv_fields(csv[r]);
        const nlohmann::json& obj = json[r - 1];
        EXPECT_EQ(cells.size(), t.columns.size()) << csv[r];
        EXPECT_EQ(obj.size(), t.columns.size()) << obj.dump();
        if (cells.size() != t.columns.size()) continue;
        // well is the identifier, well_name the header's name.
        EXPECT_EQ(wells.count(cells[0]), 1u) << cells[0];
        if (wells.count(cells[0])) {
            EXPECT_EQ(cells[1], wells.at(cells[0]));
        }
        seen.insert(cells[0]);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const schema::Column& col = t.columns[c];
            check_cell(col, cells[c]);
            EXPECT_TRUE(obj.contains(std::string(col.name))) << col.name;
            if (obj.contains(std::string(col.name))) check_json(col, obj[std::string(col.name)], cells[c]);
        }
    }
    EXPECT_EQ(seen.size(), wells.size());
    return csv.size() - 1;
}

TEST(WellsuiteSchema, EveryTableOfEveryCommandIsWrittenAsItsSchemaSays) {
    Folder f;
    const std::map<std::string, std::string> both = {{"NORTHSEA", NS_NAME}, {"GEN", "Generated well G-1"}};
    for (const std::string cmd :
         {"backstrip WELL.PAR NORTHSEA.RUN GEN.RUN -o all --format both -q",
          "fit WELL.PAR NORTHSEA.LIT NORTHSEA.DPO -o all --format both -q",
          "thermal WELL.PAR NORTHSEA.RUN NORTHSEA_SOURCE.THM GEN.RUN GEN.THM -o all --format both -q "
          "--calibrate heat-flow --curve-points 5 --no-figures",
          "thermal WELL.PAR NORTHSEA.RUN NORTHSEA_SOURCE.THM GEN.RUN GEN.THM -o tr --format both -q --model transient "
          "--no-figures",
          // The ensemble leaves the source rocks out.
          "uncertainty WELL.PAR NORTHSEA.RUN NORTHSEA_SOURCE.THM -n 6 -o u-NORTHSEA --format both -q",
          "uncertainty WELL.PAR GEN.RUN GEN.THM -n 6 -o u-GEN --format both -q"}) {
        const Outcome o = f.run(cmd);
        ASSERT_EQ(o.exit, 0) << cmd << "\n" << o.err;
    }
    for (const schema::TableSpec& t : schema::tables()) {
        if (t.command == "uncertainty") {
            for (const auto& [well, name] : both)
                EXPECT_GT(check_table(f.path + "/u-" + well, t, {{well, name}}), 0u);
        } else if (t.name == "thermal-heat-flow" || t.name == "thermal-comparison") {
            EXPECT_GT(check_table(f.path + "/tr", t, both), 0u);
        } else if (t.command == "thermal" && t.name != "thermal-calibration") {
            // Both models write the steady model's tables.
            EXPECT_GT(check_table(f.path + "/all", t, both), 0u);
            EXPECT_GT(check_table(f.path + "/tr", t, both), 0u);
        } else if (t.command == "fit") {
            EXPECT_GT(check_table(f.path + "/all", t, {{"NORTHSEA", NS_NAME}}), 0u);
        } else {
            EXPECT_GT(check_table(f.path + "/all", t, both), 0u);
        }
    }
    // The quantities of the uncertainty tables are columns of the tables that
    // hold the same values.
    for (const auto& [table, of] : {std::pair<const char*, const char*>{"uncertainty-levels", "levels"},
                                    {"uncertainty-intervals", "intervals"},
                                    {"uncertainty-horizons", "horizons"}}) {
        const nlohmann::json j = nlohmann::json::parse(f.file(std::string("u-GEN/") + table + ".json"));
        for (const nlohmann::json& row : j) {
            const std::string q = row["quantity"].get<std::string>();
            const bool thermal = q == "temperature_C" || q == "ro_percent";
            EXPECT_TRUE(thermal || schema::table(of).index(q) >= 0) << table << ": " << q;
        }
    }
}

TEST(WellsuiteSchema, TablesCommandPrintsTheReference) {
    Folder f;
    const Outcome md = f.run("tables --markdown");
    EXPECT_EQ(md.exit, 0);
    EXPECT_EQ(md.out, schema::markdown_reference());
    const Outcome list = f.run("tables");
    EXPECT_EQ(list.exit, 0);
    EXPECT_NE(list.out.find("levels (wellsuite backstrip)"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("  tectonic_subsidence_km  float32, km, code YSS\n"), std::string::npos) << list.out;
}

// The parameter and run files swapped: the reader's records, then the hint,
// in the error file and on the summary line.
TEST(WellsuiteSchema, SwappedFilesAreNamedInTheErrorFileAndSummary) {
    Folder f;
    const std::string swapped = " This looks like a run file: were the parameter and run files swapped?";
    // uncertainty reads both files for its one well: the error file of the
    // well (named after the second file) holds the hint.
    const Outcome u = f.run("uncertainty NORTHSEA.RUN WELL.PAR -n 2 -o u -q");
    EXPECT_EQ(u.exit, 1);
    const std::string err = f.file("u/WELL.err");
    EXPECT_NE(err.find("\r\n" + swapped + "\r\n"), std::string::npos) << err;
    EXPECT_NE(u.err.find("wellsuite: WELL: "), std::string::npos) << u.err;
    EXPECT_NE(u.err.find(swapped.substr(1)), std::string::npos) << u.err;
    // A parameter file where a well's run file belongs fails that well alone.
    fs::copy_file(f.path + "/WELL.PAR", f.path + "/P.RUN");
    const Outcome b = f.run("backstrip WELL.PAR NORTHSEA.RUN P.RUN -o b -q");
    EXPECT_EQ(b.exit, 1);
    const std::string hint = " This looks like a parameter file: were the parameter and run files swapped?";
    EXPECT_NE(f.file("b/P.err").find("\r\n" + hint + "\r\n"), std::string::npos) << f.file("b/P.err");
    EXPECT_NE(b.err.find("wellsuite: P: "), std::string::npos) << b.err;
    EXPECT_NE(b.err.find(hint.substr(1)), std::string::npos) << b.err;
    EXPECT_NE(f.file("b/levels.csv").find("\nNORTHSEA,"), std::string::npos);
    // A parameter file that is a run file ends the command before any well,
    // the hint after its records on standard error.
    for (const char* cmd : {"backstrip NORTHSEA.RUN WELL.PAR -o c -q",
                            "thermal NORTHSEA.RUN NORTHSEA.RUN NORTHSEA.THM -o c -q"}) {
        const Outcome o = f.run(cmd);
        EXPECT_EQ(o.exit, 1) << cmd;
        EXPECT_NE(o.err.find("\n" + swapped.substr(1) + "\n"), std::string::npos) << cmd << "\n" << o.err;
    }
}

}  // namespace
