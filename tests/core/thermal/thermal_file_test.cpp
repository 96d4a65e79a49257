// The thermal parameter file: good files, defaults by name, bad records.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "wellsuite/error.hpp"
#include "wellsuite/reactions.hpp"
#include "wellsuite/thermal.hpp"

namespace {

using namespace wellsuite::thermal;

const std::vector<std::string> NAMES = {"Shale", "Sandstone", "Siltstone", "Limestone", "Chalk",
                                        "Shaly sandstone", " DOLOMITE ", "Salt"};

ThermalData read(const std::string& text) {
    std::istringstream in(text);
    return read_thermal_file(in, "WELL.THM", NAMES);
}

TEST(ThermalFile, ReadsRecordsDefaultsAndUnits) {
    const ThermalData d = read(
        "! a comment\n"
        "\n"
        "heat-flow  140, 75   ! keywords in any case, commas or blanks\n"
        "HEAT-FLOW  0.0  62.0\r\n"
        "SURFACE-TEMPERATURE 0 6\n"
        "WATER-CONDUCTIVITY 0.65\n"
        "TIME-STEP 0.5\n"
        "DEPTH-UNIT feet\n"
        "LITHOLOGY 2 * 0.5\n"
        "LITHOLOGY 6 2.58 1.3\n"
        "TEMPERATURE 1000 52.5 bht\n"
        "VITRINITE 2000 0.55\n");
    const ThermalParameters& p = d.parameters;
    ASSERT_EQ(p.heat_flow_mW_m2.size(), 2u);
    EXPECT_EQ(p.heat_flow_mW_m2[0].age_Ma, 0.0);   // sorted by age
    EXPECT_EQ(p.heat_flow_mW_m2[1].value, 75.0);
    EXPECT_EQ(p.water_conductivity_W_mK, 0.65);
    EXPECT_EQ(p.time_step_Ma, 0.5);
    EXPECT_EQ(p.lith[1].conductivity_W_mK, 1.8);     // shale by name
    EXPECT_EQ(p.lith[2].conductivity_W_mK, 3.7);     // sandstone's "*"
    EXPECT_EQ(p.lith[2].heat_production_uW_m3, 0.5);
    EXPECT_EQ(p.lith[5].conductivity_W_mK, 2.8);     // chalk
    EXPECT_EQ(p.lith[6].conductivity_W_mK, 2.58);
    EXPECT_EQ(p.lith[7].conductivity_W_mK, 4.7);     // dolomite, name trimmed, any case
    EXPECT_EQ(p.lith[4].heat_production_uW_m3, 0.67);  // limestone
    EXPECT_EQ(p.lith[8].conductivity_W_mK, 5.5);      // salt: no published heat production
    EXPECT_TRUE(std::isnan(p.lith[8].heat_production_uW_m3));
    EXPECT_FALSE(p.lith[8].defined());
    EXPECT_FALSE(p.lith[9].defined());
    ASSERT_EQ(d.temperatures.size(), 1u);
    EXPECT_DOUBLE_EQ(d.temperatures[0].depth_km, 0.3048);
    EXPECT_EQ(d.temperatures[0].kind, "BHT");
    EXPECT_EQ(d.temperatures[0].record, 11);
    EXPECT_DOUBLE_EQ(d.reflectances[0].depth_km, 0.6096);
}

TEST(ThermalFile, BadRecordsGiveFileRecordAndMessage) {
    const std::string ok = "SURFACE-TEMPERATURE 0 6\nHEAT-FLOW 0 60\n";
    struct Case {
        std::string text;
        std::string message;   // first record
        std::string contents;
    } cases[] = {
        {ok + "HEATFLOW 0 60\n", "0WELL.THM, record 3: Unknown keyword HEATFLOW -- thermal file reader",
         "HEATFLOW 0 60"},
        {ok + "HEAT-FLOW 10\n",
         "0WELL.THM, record 3: HEAT-FLOW takes 2 values: age (Ma), heat flow (mW/m2); found 1 -- thermal file reader",
         "HEAT-FLOW 10"},
        {ok + "HEAT-FLOW 10 -5\n", "0WELL.THM, record 3: Heat flow must be positive -- thermal file reader",
         "HEAT-FLOW 10 -5"},
        {ok + "HEAT-FLOW 0 61\n", "0WELL.THM, record 3: Second HEAT-FLOW record for age 0 -- thermal file reader",
         "HEAT-FLOW 0 61"},
        {ok + "SURFACE-TEMPERATURE 5 -300\n",
         "0WELL.THM, record 3: Temperature at or below absolute zero -- thermal file reader",
         "SURFACE-TEMPERATURE 5 -300"},
        {ok + "TIME-STEP 0\n", "0WELL.THM, record 3: Time step 0 outside 0.0001 to 10000 Ma -- thermal file reader", "TIME-STEP 0"},
        {ok + "WATER-CONDUCTIVITY 0.6\nWATER-CONDUCTIVITY 0.7\n",
         "0WELL.THM, record 4: Second WATER-CONDUCTIVITY record (first in record 3) -- thermal file reader",
         "WATER-CONDUCTIVITY 0.7"},
        {ok + "LITHOLOGY 21 2 1\n",
         "0WELL.THM, record 3: Lithological type must be a whole number from 1 to 20 -- thermal file reader",
         "LITHOLOGY 21 2 1"},
        {ok + "LITHOLOGY 9 2 1\n",
         "0WELL.THM, record 3: Lithological type 9 is not in the parameter file (8 types) -- thermal file reader",
         "LITHOLOGY 9 2 1"},
        {ok + "LITHOLOGY 6 * 1\n",
         "0WELL.THM, record 3: No published default for lithological type 6 (Shaly sandstone): give its value "
         "instead of * -- thermal file reader",
         "LITHOLOGY 6 * 1"},
        {ok + "LITHOLOGY 8 * *\n",
         "0WELL.THM, record 3: No published default heat production for lithological type 8 (Salt): give its "
         "value instead of * -- thermal file reader",
         "LITHOLOGY 8 * *"},
        {ok + "LITHOLOGY 1 2,x\n",
         "0WELL.THM, record 3: Heat production is not a number: x -- thermal file reader", "LITHOLOGY 1 2,x"},
        {ok + "LITHOLOGY 1 2 1\nLITHOLOGY 1 2 1\n",
         "0WELL.THM, record 4: Second LITHOLOGY record for type 1 (first in record 3) -- thermal file reader",
         "LITHOLOGY 1 2 1"},
        {ok + "TEMPERATURE -10 50 BHT\n", "0WELL.THM, record 3: Depth is negative -- thermal file reader",
         "TEMPERATURE -10 50 BHT"},
        {ok + "TEMPERATURE 100 50 B.H.T\n",
         "0WELL.THM, record 3: Temperature kind must be a word of letters and digits: B.H.T -- thermal file reader",
         "TEMPERATURE 100 50 B.H.T"},
        {ok + "VITRINITE 100 0\n", "0WELL.THM, record 3: Reflectance must be positive -- thermal file reader",
         "VITRINITE 100 0"},
        {ok + "VITRINITE 100 nan\n", "0WELL.THM, record 3: Reflectance is not a number: nan -- thermal file reader",
         "VITRINITE 100 nan"},
        {ok + "DEPTH-UNIT fathoms\n",
         "0WELL.THM, record 3: Depth unit must be metres or feet: fathoms -- thermal file reader",
         "DEPTH-UNIT fathoms"},
        {ok + "DEPTH-REFERENCE kelly\n",
         "0WELL.THM, record 3: Depth reference must be sea-floor or rotary-table: kelly -- thermal file reader",
         "DEPTH-REFERENCE kelly"},
        {ok + "DEPTH-REFERENCE rotary-table\n",
         "0WELL.THM, record 3: DEPTH-REFERENCE takes 2 values: rotary-table, depth of the sea floor below the "
         "rotary table; found 1 -- thermal file reader",
         "DEPTH-REFERENCE rotary-table"},
        // Checked after the last record, reported at the measurement's.
        {ok + "VITRINITE 80 0.3\nDEPTH-REFERENCE rotary-table 105\n",
         "0WELL.THM, record 3: Depth above the sea floor (DEPTH-REFERENCE rotary-table 105) -- thermal file reader",
         "VITRINITE 80 0.3"},
        {ok + "BHT 2000 80 4 6\n",
         "0WELL.THM, record 3: The Horner correction needs BHT records of two or more shut-in times at depth "
         "2000 -- thermal file reader",
         "BHT 2000 80 4 6"},
        {ok + "BHT 2000 80 4 6\nBHT 2000 30 4 6.01\n",
         "0WELL.THM, record 3: Horner temperature -38283 deg C at depth 2000 outside -273.15 to 1000 deg C -- "
         "thermal file reader",
         "BHT 2000 80 4 6"},
        {ok + "BHT 2000 80 4 0\n", "0WELL.THM, record 3: Shut-in time must be positive -- thermal file reader",
         "BHT 2000 80 4 0"},
        {"SURFACE-TEMPERATURE 0 6\n! no heat flow\n",
         "0WELL.THM, record 3: No HEAT-FLOW record -- thermal file reader", "(end of file)"},
        {ok + "MATURITY-MODEL easy-rodl\n",
         "0WELL.THM, record 3: Maturity model must be easy-ro or basin-ro: easy-rodl -- thermal file reader",
         "MATURITY-MODEL easy-rodl"},
        {ok + "MATURITY-MODEL basin-ro\nMATURITY-MODEL easy-ro\n",
         "0WELL.THM, record 4: Second MATURITY-MODEL record (first in record 3) -- thermal file reader",
         "MATURITY-MODEL easy-ro"},
        {ok + "KINETICS-FILE A.KIN\nKINETICS-FILE B.KIN\n",
         "0WELL.THM, record 4: Second KINETICS-FILE record (first in record 3) -- thermal file reader",
         "KINETICS-FILE B.KIN"},
        {ok + "KINETICS-FILE A.KIN\nSOURCE-ROCK 3\n",
         "0WELL.THM, record 4: SOURCE-ROCK takes a horizon and the name of its kinetics; found 1 value -- "
         "thermal file reader",
         "SOURCE-ROCK 3"},
        {ok + "KINETICS-FILE A.KIN\nSOURCE-ROCK 2.5 Type II\n",
         "0WELL.THM, record 4: Horizon must be a whole number from 0 -- thermal file reader",
         "SOURCE-ROCK 2.5 Type II"},
        {ok + "KINETICS-FILE A.KIN\nSOURCE-ROCK 2 Type II\nSOURCE-ROCK 2 Type III\n",
         "0WELL.THM, record 5: Second SOURCE-ROCK record for horizon 2 (first in record 4) -- thermal file reader",
         "SOURCE-ROCK 2 Type III"},
        {ok + "SOURCE-ROCK 2 Type II\n",
         "0WELL.THM, record 4: SOURCE-ROCK records without a KINETICS-FILE record -- thermal file reader",
         "(end of file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            read(c.text);
            FAIL() << "no error";
        } catch (const wellsuite::Error& e) {
            EXPECT_EQ(e.records(), (std::vector<std::string>{c.message, "    Contents of record: " + c.contents}));
        }
    }
}

TEST(ThermalFile, DepthReferenceAndHornerCorrection) {
    // Readings at 2500 m below the rotary table after 4 h of circulation:
    // made as T = 110 - 20 ln((4 + ts) / ts), the Horner line through 110
    // deg C; one reading off the line at 2000 m with another on it. The
    // sea floor lies 125 m below the rotary table (air gap and water).
    auto line = [](double ts) { return 110.0 - 20.0 * std::log((4.0 + ts) / ts); };
    std::ostringstream f;
    f.precision(17);
    f << "SURFACE-TEMPERATURE 0 6\nHEAT-FLOW 0 60\nDEPTH-REFERENCE rotary-table 125\n"
      << "BHT 2500 " << line(6.0) << " 4 6\n"
      << "TEMPERATURE 1125 50 DST\n"
      << "BHT 2500 " << line(12.0) << " 4 12\n"
      << "BHT 2000 90 4 6\nBHT 2000 95 4 12\n"
      << "BHT 2500 " << line(24.0) << " 4 24\n"
      << "VITRINITE 1625 0.5\n";
    const ThermalData d = read(f.str());
    ASSERT_EQ(d.temperatures.size(), 3u);
    EXPECT_EQ(d.temperatures[0].kind, "DST");
    EXPECT_DOUBLE_EQ(d.temperatures[0].depth_km, 1.0);
    EXPECT_EQ(d.temperatures[1].kind, "BHT-HORNER");
    EXPECT_DOUBLE_EQ(d.temperatures[1].depth_km, 2.375);
    EXPECT_NEAR(d.temperatures[1].temperature_C, 110.0, 1e-12);
    EXPECT_EQ(d.temperatures[1].record, 4);
    // Two readings: the line through both, at x = ln(10/6) and ln(16/12).
    const double x1 = std::log(10.0 / 6.0), x2 = std::log(16.0 / 12.0);
    EXPECT_NEAR(d.temperatures[2].temperature_C, 95.0 - (95.0 - 90.0) / (x2 - x1) * x2, 1e-12);
    EXPECT_DOUBLE_EQ(d.reflectances[0].depth_km, 1.5);
    // Below the sea floor (the default) the depths stay as given.
    const ThermalData s = read("SURFACE-TEMPERATURE 0 6\nHEAT-FLOW 0 60\nDEPTH-REFERENCE sea-floor\n"
                               "VITRINITE 1625 0.5\n");
    EXPECT_DOUBLE_EQ(s.reflectances[0].depth_km, 1.625);
}

TEST(ThermalFile, ReflectanceModelAndSourceRocks) {
    const std::string ok = "SURFACE-TEMPERATURE 0 6\nHEAT-FLOW 0 60\n";
    EXPECT_EQ(read(ok).maturity_model, MaturityModel::easy_ro);
    EXPECT_TRUE(read(ok).source_rocks.empty());
    const ThermalData d = read(ok + "maturity-model BASIN-RO\n"
                                    "KINETICS-FILE kin/LAB.KIN   ! relative to the thermal file\n"
                                    "SOURCE-ROCK 7  Upper  Jurassic,shale  ! the name's fields joined by one blank\n"
                                    "SOURCE-ROCK 3 B\n");
    EXPECT_EQ(d.maturity_model, MaturityModel::basin_ro);
    EXPECT_EQ(d.kinetics_file, "kin/LAB.KIN");
    EXPECT_EQ(d.kinetics_file_record, 4);
    ASSERT_EQ(d.source_rocks.size(), 2u);
    EXPECT_EQ(d.source_rocks[0].horizon, 7);
    EXPECT_EQ(d.source_rocks[0].kinetics_name, "Upper Jurassic shale");
    EXPECT_EQ(d.source_rocks[0].record, 5);
    EXPECT_EQ(d.source_rocks[1].kinetics_name, "B");
    EXPECT_EQ(d.source_rocks[0].kinetics, nullptr);

    // The kinetics file's path beside the thermal file's, unless absolute.
    ThermalData p = d;
    p.file_name = "wells/north/WELL.THM";
    EXPECT_EQ(kinetics_file_path(p), "wells/north/kin/LAB.KIN");
    p.kinetics_file = "/data/LAB.KIN";
    EXPECT_EQ(kinetics_file_path(p), "/data/LAB.KIN");
    p.kinetics_file.clear();
    EXPECT_EQ(kinetics_file_path(p), "");

    // Sets by name, case ignored; every name the file lacks reported with
    // the names it holds.
    std::istringstream kin("KINETICS upper jurassic SHALE\nFREQUENCY 1e14\nREACTION 50 1\nEND\n"
                           "KINETICS Other\nFREQUENCY 1e14\nREACTION 52 1\nEND\n");
    const std::vector<Kinetics> sets = read_kinetics_file(kin, "LAB.KIN");
    ThermalData one = d;
    one.source_rocks.pop_back();
    attach_kinetics(one, sets, "LAB.KIN");
    ASSERT_NE(one.source_rocks[0].kinetics, nullptr);
    EXPECT_EQ(one.source_rocks[0].kinetics->reactions()[0].energy_kcal, 50.0);
    ThermalData both = d;
    try {
        attach_kinetics(both, sets, "LAB.KIN");
        FAIL() << "no error";
    } catch (const wellsuite::Error& e) {
        EXPECT_EQ(e.records(),
                  (std::vector<std::string>{
                      "0WELL.THM, record 6: Kinetics B not in kinetics file LAB.KIN -- thermal file reader",
                      "    Sets of the kinetics file: upper jurassic SHALE; Other"}));
    }
}

TEST(ThermalFile, EveryBadRecordIsReported) {
    try {
        read("HEAT-FLOW 0 60\nHEAT-FLOW x 1\nTIME-STEP -1\nSURFACE-TEMPERATURE 0 5\n");
        FAIL() << "no error";
    } catch (const wellsuite::Error& e) {
        EXPECT_EQ(e.records(), (std::vector<std::string>{
                                   "0WELL.THM, record 2: Age is not a number: x -- thermal file reader",
                                   "    Contents of record: HEAT-FLOW x 1",
                                   " WELL.THM, record 3: Time step -1 outside 0.0001 to 10000 Ma",
                                   "    Contents of record: TIME-STEP -1"}));
    }
}

TEST(ThermalFile, ExampleOfNs1Reads) {
    std::ifstream in(std::string(WELL_EXAMPLES_DIR) + "/NORTHSEA.THM");
    ASSERT_TRUE(in);
    const ThermalData d = read_thermal_file(
        in, "NORTHSEA.THM", {"Shale", "Sandstone", "Siltstone", "Limestone", "Chalk", "Shaly sandstone"});
    for (int t = 1; t <= 6; ++t) EXPECT_TRUE(d.parameters.lith[t].defined()) << t;
    EXPECT_EQ(d.temperatures.size(), 5u);
    EXPECT_EQ(d.reflectances.size(), 7u);
    EXPECT_EQ(d.parameters.heat_flow_mW_m2.size(), 5u);
}

}  // namespace
