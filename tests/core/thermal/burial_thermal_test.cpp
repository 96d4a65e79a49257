// The backstripped example well as the input of the thermal model: the
// decompacted depths and each unit's own depth-porosity function.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "records/io.hpp"
#include "wellsuite/backstrip.hpp"
#include "wellsuite/burial_thermal.hpp"
#include "wellsuite/params.hpp"
#include "wellsuite/runfile.hpp"

namespace {

std::string example(const std::string& name) {
    std::ifstream f(std::string(WELL_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

wellsuite::analysis::BurialHistory ns1() {
    records::TextReader par(example("WELL.PAR"));
    const wellsuite::Parameters prm = wellsuite::read_parameters(par, wellsuite::ParameterFile::sedhis);
    records::TextReader run(example("NORTHSEA.RUN"));
    records::NullWriter none;
    return wellsuite::analysis::backstrip(
        wellsuite::analysis::read_run_file(run, prm.lit, wellsuite::ReportContext{}, none, none), prm);
}

TEST(BurialThermalInput, GivesTheDecompactedDepthsOfEveryHorizonAtEveryLevel) {
    const wellsuite::analysis::BurialHistory b = ns1();
    const wellsuite::thermal::BurialPaths h = wellsuite::thermal::thermal_input(b);
    const int n = b.well.NU;
    ASSERT_EQ(n, 18);
    ASSERT_EQ(h.age_Ma.size(), 19u);
    EXPECT_EQ(h.age_Ma[18], static_cast<double>(252.2f));
    for (int i = 0; i <= n; ++i) {
        ASSERT_EQ(h.depth_km[i].size(), static_cast<std::size_t>(i + 1));
        for (int j = 0; j <= i; ++j) EXPECT_EQ(h.depth_km[i][j], b.well.ZDEC(i, j)) << i << " " << j;
        EXPECT_EQ(h.depth_km[i][i], 0.0);
    }
    // Today's depths are the run file's below the sea floor (RTH 25 m,
    // water 90 m); the section below horizon 10 was less compacted, so
    // thicker, when horizon 10 was the surface.
    EXPECT_NEAR(h.depth_km[18][0], (4650.0 - 115.0) / 1000.0, 1e-6);
    EXPECT_NEAR(h.depth_km[5][0], (2080.0 - 115.0) / 1000.0, 1e-6);
    EXPECT_GT(h.depth_km[18][10] - h.depth_km[10][10], h.depth_km[18][0] - h.depth_km[10][0]);
    const int lith[] = {6, 1, 3, 1, 1, 2, 5, 5, 5, 4, 4, 1, 1, 2, 2, 3, 6, 3};
    for (int i = 1; i <= n; ++i) EXPECT_EQ(h.lith[i], lith[i - 1]) << "unit " << i;
}

TEST(BurialThermalInput, PorosityIsEachUnitsOwnFunction) {
    const wellsuite::thermal::BurialPaths h = wellsuite::thermal::thermal_input(ns1());
    // h outlives the backstripped well it was made from. The functions of
    // NORTHSEA.RUN (its function numbers are renumbered in
    // the order of first use) and the defaults of WELL.PAR for a unit
    // without one, written out here from the formulas of the parameter file.
    struct Case {
        int unit;
        const char* what;
        double (*phi)(double z);
    } cases[] = {
        {1, "shaly sandstone default, exponential 0.56 0.39", [](double z) { return 0.56 * std::exp(-0.39 * z); }},
        {4, "function 1, power law 0.52 0.38", [](double z) { return 1.0 - 0.52 * std::pow(z, 0.38); }},
        {6, "function 3, reciprocal 1.90 0.70", [](double z) { return 1.0 / (1.90 + 0.70 * z); }},
        {10, "function 2, linear 0.40 0.08", [](double z) { return 0.40 - 0.08 * z; }},
        {12, "function 4, shale default exponential 0.63 0.51", [](double z) { return 0.63 * std::exp(-0.51 * z); }},
        {7, "chalk default, exponential 0.70 0.71", [](double z) { return 0.70 * std::exp(-0.71 * z); }},
    };
    for (const Case& c : cases)
        for (double z : {0.25, 1.0, 2.5, 4.0})
            EXPECT_NEAR(porosity_of(h, c.unit, z), c.phi(z), 2e-6) << c.what << " at " << z << " km";
}

}  // namespace
