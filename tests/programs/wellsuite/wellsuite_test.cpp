// The wellsuite command as a user runs it: the built binary in a temporary
// folder, its files, standard error and exit status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "programs/wellsuite/wells.hpp"
#include "support/files.hpp"
#include "support/programs.hpp"

namespace {

using testsupport::slurp;
using testsupport::spit;

namespace fs = std::filesystem;

const std::string EXAMPLES = WELL_EXAMPLES_DIR;
const std::string GOLDEN = std::string(WELL_SOURCE_DIR) + "/tests/e2e/cases/";

using testsupport::Outcome;

// A folder of its own with the example files, removed at the end.
struct Folder : testsupport::Folder {
    Folder() : testsupport::Folder("wellsuite-test", {"WELL.PAR", "NORTHSEA.RUN", "NORTHSEA.LIT", "NORTHSEA.DPO"}) {}

    // Runs wellsuite with args (a shell word list) in the folder.
    Outcome run(const std::string& args) const {
        return shell("SOURCE_DATE_EPOCH=946684800 '" WELLSUITE_BIN "' " + args);
    }
};

// The CSV rows of a table as maps of column to cell.
std::vector<std::map<std::string, std::string>> csv(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> head = wellsuite_cli::csv_fields(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = wellsuite_cli::csv_fields(line);
        std::map<std::string, std::string> r;
        for (std::size_t i = 0; i < head.size() && i < f.size(); ++i) r[head[i]] = f[i];
        rows.push_back(r);
    }
    return rows;
}

// The number rows of the report page whose title holds title: the records
// after its column heading (starting with heading) up to the first empty one.
std::vector<std::vector<double>> page_rows(const std::string& report, const std::string& title,
                                           const std::string& heading) {
    std::istringstream in(report);
    std::string line;
    bool in_page = false, in_rows = false;
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find(title) != std::string::npos) in_page = true;
        else if (in_page && !in_rows && line.find(heading) != std::string::npos) in_rows = true;
        else if (in_rows) {
            if (line.find_first_not_of(' ') == std::string::npos) break;
            std::vector<double> v;
            // The interval's ages are written "AGE1 - AGE2".
            for (std::size_t at = line.find(" - "); at != std::string::npos; at = line.find(" - "))
                line.replace(at, 3, "   ");
            std::istringstream nums(line);
            double x;
            while (nums >> x) v.push_back(x);
            rows.push_back(v);
        }
    }
    return rows;
}

TEST(Wellsuite, BackstripTablesHoldTheReportNumbers) {
    Folder f;
    const Outcome r = f.run("backstrip WELL.PAR NORTHSEA.RUN -o out --format both");
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string report = slurp(GOLDEN + "sedhis_one_report_normal_end/expected/WELL1.REP");

    // Page 1: age, UDB, ZT, Y, YAX, YAM, YSS (F9.4) and PSM (F9.1) per level.
    const auto levels = csv(f.file("out/levels.csv"));
    const auto page1 = page_rows(report, "BURIAL AND TECTONIC SUBSIDENCE DEPTHS", "UDB");
    ASSERT_EQ(levels.size(), page1.size());
    const std::vector<std::pair<std::string, double>> level_cols = {
        {"age_Ma", 0.05}, {"uncorrected_burial_depth_km", 5e-5}, {"decompacted_burial_depth_km", 5e-5},
        {"water_loaded_subsidence_km", 5e-5}, {"tectonic_subsidence_max_sea_level_km", 5e-5},
        {"tectonic_subsidence_min_sea_level_km", 5e-5}, {"tectonic_subsidence_km", 5e-5},
        {"mean_sediment_density_kg_m3", 0.05}};
    for (std::size_t k = 0; k < levels.size(); ++k) {
        SCOPED_TRACE("level " + std::to_string(k));
        EXPECT_EQ(levels[k].at("well"), "NORTHSEA");
        ASSERT_EQ(page1[k].size(), level_cols.size());
        for (std::size_t c = 0; c < level_cols.size(); ++c)
            EXPECT_NEAR(std::stod(levels[k].at(level_cols[c].first)), page1[k][c], level_cols[c].second * 1.001)
                << level_cols[c].first;
    }

    // Page 2: the interval ages, S and RS in metres, then the eight rates.
    const auto intervals = csv(f.file("out/intervals.csv"));
    const auto page2 = page_rows(report, "SEDIMENTATION, BURIAL & TECTONIC", "UDBR");
    ASSERT_EQ(intervals.size(), page2.size());
    const std::vector<std::tuple<std::string, double, double>> interval_cols = {
        {"age_top_Ma", 1, 0.05}, {"age_base_Ma", 1, 0.05}, {"sediment_thickness_km", 1000, 0.05},
        {"restored_thickness_km", 1000, 0.005}, {"sedimentation_rate_cm_per_ka", 1, 0.005},
        {"restored_sedimentation_rate_cm_per_ka", 1, 0.005}, {"solids_accumulation_rate_cm_per_ka", 1, 0.005},
        {"uncorrected_burial_rate_cm_per_ka", 1, 0.005}, {"decompacted_burial_rate_cm_per_ka", 1, 0.005},
        {"subsidence_rate_max_sea_level_cm_per_ka", 1, 0.005},
        {"subsidence_rate_min_sea_level_cm_per_ka", 1, 0.005}, {"tectonic_subsidence_rate_cm_per_ka", 1, 0.005}};
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        SCOPED_TRACE("interval " + std::to_string(i + 1));
        ASSERT_EQ(page2[i].size(), interval_cols.size());
        for (std::size_t c = 0; c < interval_cols.size(); ++c) {
            const auto& [name, scale, tol] = interval_cols[c];
            EXPECT_NEAR(std::stod(intervals[i].at(name)) * scale, page2[i][c], tol * 1.001) << name;
        }
    }

    // The JSON twin holds the same numbers, read back to the same floats.
    const nlohmann::json j = nlohmann::json::parse(f.file("out/levels.json"));
    ASSERT_EQ(j.size(), levels.size());
    for (std::size_t k = 0; k < levels.size(); ++k)
        for (const auto& [col, text] : levels[k]) {
            if (col == "well" || col == "well_name") {
                EXPECT_EQ(j[k][col], text);
            } else {
                EXPECT_EQ(j[k][col].get<float>(), std::stof(text)) << col;
            }
        }
    // Numbers are the shortest decimals that read back to the float.
    for (const auto& row : levels) {
        const std::string& age = row.at("age_Ma");
        EXPECT_EQ(age.find("99999"), std::string::npos) << age;
    }
}

TEST(Wellsuite, OneBrokenWellLeavesTheOthersComplete) {
    Folder f;
    fs::create_directory(f.path + "/wells");
    const std::string good = f.file("NORTHSEA.RUN");
    spit(f.path + "/wells/A.RUN", good);
    // Horizon 3 deeper than horizon 4: "Decreasing value of depth".
    std::string bad = good;
    bad.replace(bad.find(" 23.0  1210"), 11, " 23.0  1900");
    spit(f.path + "/wells/B.RUN", bad);
    spit(f.path + "/wells/C.RUN", good);
    const Outcome r = f.run("backstrip WELL.PAR wells -o out -q");
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("B: Decreasing value of depth -- Subroutine RDDATA"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 of 3 wells failed"), std::string::npos) << r.err;
    const std::string log = f.file("out/B.err");
    EXPECT_EQ(log.substr(0, log.find("\r\n")), "0Decreasing value of depth -- Subroutine RDDATA");
    EXPECT_NE(log.find("Data record number:"), std::string::npos);
    const auto levels = csv(f.file("out/levels.csv"));
    ASSERT_EQ(levels.size(), 2u * 19u);  // 19 levels each
    EXPECT_EQ(levels.front().at("well"), "A");
    EXPECT_EQ(levels.back().at("well"), "C");
    EXPECT_FALSE(fs::exists(f.path + "/out/A.err"));
    // Mended, the well runs and its old error file goes.
    spit(f.path + "/wells/B.RUN", good);
    EXPECT_EQ(f.run("backstrip WELL.PAR wells -o out -q").exit, 0);
    EXPECT_FALSE(fs::exists(f.path + "/out/B.err"));
    EXPECT_EQ(csv(f.file("out/levels.csv")).size(), 3u * 19u);
}

TEST(Wellsuite, ThreadCountDoesNotChangeTheFiles) {
    Folder f;
    fs::create_directory(f.path + "/wells");
    const std::string good = f.file("NORTHSEA.RUN");
    for (int w = 0; w < 24; ++w) {
        std::string run = good;
        // Each well its own water depth at the sea floor.
        run.replace(run.find("  0.0   115    80"), 17, "  0.0   115   " + std::to_string(60 + w));
        spit(f.path + "/wells/W" + std::to_string(10 + w) + ".RUN", run);
    }
    // A failed well among them leaves no gap in the rows of the others.
    std::string bad = good;
    bad.replace(bad.find(" 23.0  1210"), 11, " 23.0  1900");
    spit(f.path + "/wells/W20B.RUN", bad);
    ASSERT_EQ(f.run("backstrip WELL.PAR wells -o one -j 1 --format both -q").exit, 1);
    ASSERT_EQ(f.run("backstrip WELL.PAR wells -o eight -j 8 --format both -q").exit, 1);
    for (const char* t : {"levels.csv", "intervals.csv", "horizons.csv", "levels.json"})
        EXPECT_EQ(f.file(std::string("one/") + t), f.file(std::string("eight/") + t)) << t;
    ASSERT_EQ(f.run("fit WELL.PAR NORTHSEA.LIT NORTHSEA.DPO NORTHSEA.LIT NORTHSEA.DPO -o fit1 -j 1").exit, 0);
    ASSERT_EQ(f.run("fit WELL.PAR NORTHSEA.LIT NORTHSEA.DPO NORTHSEA.LIT NORTHSEA.DPO -o fit8 -j 8").exit, 0);
    EXPECT_EQ(f.file("fit1/candidates.csv"), f.file("fit8/candidates.csv"));
}

TEST(Wellsuite, ReportsAreThoseOfTheInteractivePrograms) {
    Folder f;
    ASSERT_EQ(f.run("report sedhis WELL.PAR NORTHSEA.RUN --report well1.rep -o rep").exit, 0);
    EXPECT_EQ(f.file("rep/WELL1.REP"), slurp(GOLDEN + "sedhis_one_report_normal_end/expected/WELL1.REP"));
    ASSERT_EQ(f.run("report phidz WELL.PAR NORTHSEA.LIT NORTHSEA.DPO --report well1.rep -o rep").exit, 0);
    EXPECT_EQ(f.file("rep/WELL1.REP"), slurp(GOLDEN + "phidz_one_report_normal_end/expected/WELL1.REP"));
    // The fit table carries the report's verdicts.
    ASSERT_EQ(f.run("fit WELL.PAR NORTHSEA.LIT NORTHSEA.DPO --table types").exit, 0);
    EXPECT_NE(f.run("fit WELL.PAR NORTHSEA.LIT NORTHSEA.DPO --table types").out.find(
                  "NORTHSEA,\"Example well NS-1, Central North Sea (illustrative data)\",1,Shale,63,Exponential,Exponential,2.809"),
              std::string::npos);
}

TEST(Wellsuite, CommandLineTranscripts) {
    struct Case {
        const char* args;
        int exit;
        const char* err;   // first line of standard error, or "" for none
        const char* out;   // text standard output holds, or ""
    };
    const std::vector<Case> cases = {
        {"--help", 0, "", "Subcommands:"},
        {"backstrip --help", 0, "", "Usage: wellsuite backstrip"},
        {"--version", 0, "", "wellsuite "},
        {"", 2, "wellsuite: A subcommand is required (see wellsuite --help)", ""},
        {"frobnicate", 2, "wellsuite: unknown subcommand frobnicate (see wellsuite --help)", ""},
        {"backstrip WELL.PAR NORTHSEA.RUN --bogus", 2,
         "wellsuite: The following argument was not expected: --bogus (see wellsuite --help)", ""},
        {"backstrip WELL.PAR MISSING.RUN", 2, "wellsuite: cannot find the file MISSING.RUN", ""},
        {"backstrip NOPARAMS.PAR NORTHSEA.RUN", 2,
         "wellsuite: cannot open the parameter file NOPARAMS.PAR: No such file or directory", ""},
        {"backstrip WELL.PAR NORTHSEA.RUN -o NORTHSEA.RUN/out", 2,
         "wellsuite: cannot create the output folder NORTHSEA.RUN/out", ""},
        {"backstrip WELL.PAR NORTHSEA.RUN --table ages", 2, "", ""},
        {"fit WELL.PAR NORTHSEA.LIT", 2, "wellsuite: the file NORTHSEA.LIT has no partner file", ""},
        {"backstrip WELL.PAR NORTHSEA.RUN --table levels", 0, "", "NORTHSEA,\"Example well NS-1, Central North Sea (illustrative data)\",18,252.2,"},
        {"convert OLD.DAT", 2, "wellsuite: give pairs of old and new file, or -o DIR", ""},
        {"uncertainty WELL.PAR MISSING.RUN", 2, "wellsuite: cannot open the run file MISSING.RUN: No such file or directory", ""},
        {"backstrip WELL.PAR --manifest OPEN.csv", 2, "wellsuite: OPEN.csv, line 2: a quoted cell is not closed", ""},
        // Cells lose the blanks around them.
        {"backstrip WELL.PAR --manifest BLANKS.csv --table levels", 0, "", "\nNS1,\"Example well NS-1,"},
    };
    Folder f;
    std::ofstream(f.path + "/OPEN.csv") << "well,run_file\n\"NS1,NORTHSEA.RUN\n";
    std::ofstream(f.path + "/BLANKS.csv") << " well , run_file \r\n NS1 ,\tNORTHSEA.RUN \r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = f.run(c.args);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        if (c.exit == 2) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        if (*c.err) {
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
        }
        if (*c.out) {
            EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out.substr(0, 200);
        }
    }
}

}  // namespace
