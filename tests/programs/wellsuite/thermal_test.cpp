// wellsuite thermal end to end: the built program on the example well NS-1,
// its tables checked against each other, its figures parsed, a calibration,
// and a bad thermal file among good ones.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/thermal/fixture.hpp"
#include "support/files.hpp"

namespace {

using testsupport::slurp;
using testsupport::built_program;

struct Folder {
    std::string path;
    Folder() {
        char tmpl[] = "/tmp/thermal.XXXXXX";
        path = ::mkdtemp(tmpl);
        for (const char* f : {"WELL.PAR", "NORTHSEA.RUN", "NORTHSEA.THM", "NORTHSEA_SOURCE.THM", "NORTHSEA.KIN"})
            std::ofstream(path + "/" + f, std::ios::binary) << slurp(std::string(WELL_EXAMPLES_DIR) + "/" + f);
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const { return slurp(path + "/" + name); }
};

struct Outcome {
    int exit = -1;
    std::string out, err;
};

Outcome run(const Folder& f, const std::string& args) {
    const std::string cmd = "cd '" + f.path + "' && SOURCE_DATE_EPOCH=946684800 " + built_program("wellsuite") +
                            " thermal " + args + " >.stdout 2>.stderr";
    const int status = std::system(cmd.c_str());
    Outcome o;
    if (WIFEXITED(status)) o.exit = WEXITSTATUS(status);
    o.out = f.file(".stdout");
    o.err = f.file(".stderr");
    return o;
}

const std::string NS1 = "WELL.PAR NORTHSEA.RUN NORTHSEA.THM";

// A CSV table (quoted fields without line ends): rows as column -> text.
std::vector<std::map<std::string, std::string>> table(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> head;
    std::vector<std::map<std::string, std::string>> rows;
    auto split = [](const std::string& l) {
        std::vector<std::string> f(1);
        bool quoted = false;
        for (std::size_t k = 0; k < l.size(); ++k) {
            const char c = l[k];
            if (quoted && c == '"' && k + 1 < l.size() && l[k + 1] == '"') f.back() += c, ++k;
            else if (c == '"') quoted = !quoted;
            else if (c == ',' && !quoted) f.emplace_back();
            else f.back() += c;
        }
        return f;
    };
    while (std::getline(in, line)) {
        const std::vector<std::string> f = split(line);
        if (head.empty()) {
            head = f;
            continue;
        }
        EXPECT_EQ(f.size(), head.size()) << line;
        std::map<std::string, std::string> r;
        for (std::size_t k = 0; k < head.size() && k < f.size(); ++k) r[head[k]] = f[k];
        rows.push_back(r);
    }
    return rows;
}

double num(const std::map<std::string, std::string>& r, const std::string& c) { return std::stod(r.at(c)); }

// XML well-formedness as far as the figures use it: every element closed
// in order, attributes quoted, entities known, one root; returns the count
// of each element name.
std::map<std::string, int> parse_xml(const std::string& s, std::string& error) {
    std::map<std::string, int> count;
    std::vector<std::string> open;
    int roots = 0;
    std::size_t i = 0;
    auto fail = [&](const std::string& what) {
        if (error.empty()) error = what + " at byte " + std::to_string(i);
    };
    auto check_text = [&](const std::string& t) {
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (t[k] == '<') fail("'<' in text");
            if (t[k] != '&') continue;
            const std::size_t semi = t.find(';', k);
            const std::string ent = semi == std::string::npos ? "" : t.substr(k, semi - k + 1);
            if (ent != "&amp;" && ent != "&lt;" && ent != "&gt;" && ent != "&quot;" && ent != "&apos;" &&
                !(ent.size() > 3 && ent[1] == '#'))
                fail("unknown entity");
        }
    };
    if (s.compare(0, 5, "<?xml") == 0) i = s.find("?>") + 2;
    while (i < s.size() && error.empty()) {
        const std::size_t lt = s.find('<', i);
        check_text(s.substr(i, lt == std::string::npos ? std::string::npos : lt - i));
        if (lt == std::string::npos) break;
        if (open.empty() && s.find_first_not_of(" \n", i) < lt) fail("text outside the root");
        const std::size_t gt = s.find('>', lt);
        if (gt == std::string::npos) { fail("unclosed tag"); break; }
        std::string tag = s.substr(lt + 1, gt - lt - 1);
        i = gt + 1;
        if (tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1)) fail("mismatched </" + tag.substr(1) + ">");
            else open.pop_back();
            continue;
        }
        const bool empty = tag.back() == '/';
        if (empty) tag.pop_back();
        const std::string name = tag.substr(0, tag.find_first_of(" \n"));
        // Attributes: name="value" pairs, values without '<' and with known entities.
        std::size_t k = name.size();
        while (k < tag.size()) {
            k = tag.find_first_not_of(" \n", k);
            if (k == std::string::npos) break;
            const std::size_t eq = tag.find('=', k);
            if (eq == std::string::npos || eq + 1 >= tag.size() || tag[eq + 1] != '"') { fail("bad attribute"); break; }
            const std::size_t close = tag.find('"', eq + 2);
            if (close == std::string::npos) { fail("unquoted attribute"); break; }
            check_text(tag.substr(eq + 2, close - eq - 2));
            k = close + 1;
        }
        if (open.empty() && ++roots > 1) fail("second root");
        ++count[name];
        if (!empty) open.push_back(name);
    }
    if (error.empty() && !open.empty()) error = "unclosed <" + open.back() + ">";
    return count;
}

TEST(WellsuiteThermal, TablesOfTheExampleWellAreConsistent) {
    Folder f;
    const Outcome o = run(f, NS1 + " -o out --format both");
    ASSERT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.err, "");

    // One row per existing horizon and step; every level age is a step
    // boundary and no step is longer than the file's 1 Ma.
    std::vector<double> level_age = {0.0};
    for (const thermal_fixture::Unit& u : thermal_fixture::ns1_units()) level_age.push_back(u.age_Ma);
    const auto history = table(f.file("out/thermal-history.csv"));
    std::map<double, std::set<int>, std::greater<double>> horizons_at;
    std::map<std::pair<double, int>, std::map<std::string, std::string>> state;
    for (const auto& r : history) {
        EXPECT_EQ(r.at("well"), "NORTHSEA");
        horizons_at[num(r, "age_Ma")].insert(std::stoi(r.at("horizon")));
        state[{num(r, "age_Ma"), std::stoi(r.at("horizon"))}] = r;
    }
    double previous = 1e9;
    for (const auto& [age, set] : horizons_at) {
        std::set<int> existing;
        for (int i = 0; i < static_cast<int>(level_age.size()); ++i)
            if (level_age[i] >= age - 1e-4) existing.insert(i);
        EXPECT_EQ(set, existing) << "at " << age << " Ma";
        if (previous < 1e9) {
            EXPECT_LE(previous - age, 1.0 + 1e-9);
        }
        previous = age;
    }
    for (double a : level_age) {
        const auto it = horizons_at.lower_bound(a + 1e-4);
        ASSERT_NE(it, horizons_at.end());
        EXPECT_NEAR(it->first, a, 1e-4) << "no step boundary at level age " << a;
    }
    EXPECT_EQ(horizons_at.begin()->second.size(), 1u);   // the base alone at its deposition
    EXPECT_EQ(horizons_at.rbegin()->first, 0.0);

    // Present-day profile: the horizons as the history has them at 0 Ma,
    // temperatures increasing downwards, every measurement beside the
    // model, whose values the sample tables repeat.
    const auto present = table(f.file("out/thermal-present.csv"));
    const auto temps = table(f.file("out/thermal-temperatures.csv"));
    const auto ros = table(f.file("out/thermal-reflectances.csv"));
    ASSERT_EQ(temps.size(), 5u);
    ASSERT_EQ(ros.size(), 7u);
    double last_z = -1, last_t = -1e9, last_ro = 0;
    std::size_t measured_t = 0, measured_ro = 0;
    for (const auto& r : present) {
        EXPECT_GE(num(r, "depth_km"), last_z);
        EXPECT_GT(num(r, "temperature_C"), last_t);
        EXPECT_GE(num(r, "ro_percent"), last_ro);
        last_z = num(r, "depth_km"), last_t = num(r, "temperature_C"), last_ro = num(r, "ro_percent");
        if (!r.at("horizon").empty()) {
            const auto& h = state.at({0.0, std::stoi(r.at("horizon"))});
            EXPECT_EQ(r.at("depth_km"), h.at("depth_km"));
            EXPECT_EQ(r.at("temperature_C"), h.at("temperature_C"));
            EXPECT_EQ(r.at("ro_percent"), h.at("ro_percent"));
        }
        if (!r.at("measured_temperature_C").empty()) {
            const auto& s = temps.at(measured_t++);
            EXPECT_EQ(r.at("depth_km"), s.at("depth_km"));
            EXPECT_EQ(r.at("temperature_C"), s.at("modelled_temperature_C"));
            EXPECT_EQ(r.at("measured_temperature_C"), s.at("measured_temperature_C"));
            EXPECT_EQ(r.at("temperature_kind"), s.at("kind"));
        }
        if (!r.at("measured_ro_percent").empty()) {
            const auto& s = ros.at(measured_ro++);
            EXPECT_EQ(r.at("depth_km"), s.at("depth_km"));
            EXPECT_EQ(r.at("ro_percent"), s.at("modelled_ro_percent"));
        }
    }
    EXPECT_EQ(measured_t, 5u);
    EXPECT_EQ(measured_ro, 7u);
    EXPECT_NEAR(num(temps[0], "depth_km"), 1.385, 1e-12);   // metres of the file in km
    double sum_t = 0, sum_ro = 0;
    for (const auto& s : temps) {
        EXPECT_NEAR(num(s, "residual_C"), num(s, "modelled_temperature_C") - num(s, "measured_temperature_C"), 1e-12);
        sum_t += num(s, "residual_C") * num(s, "residual_C");
    }
    for (const auto& s : ros) sum_ro += num(s, "residual_ro_percent") * num(s, "residual_ro_percent");
    const auto misfit = table(f.file("out/thermal-misfit.csv"));
    ASSERT_EQ(misfit.size(), 1u);
    EXPECT_NEAR(num(misfit[0], "rms_temperature_C"), std::sqrt(sum_t / 5), 1e-9);
    EXPECT_NEAR(num(misfit[0], "rms_ro_percent"), std::sqrt(sum_ro / 7), 1e-12);

    // Windows: three per horizon, entered in order (oil before peak oil
    // before gas), and entered exactly by the horizons whose %Ro today has
    // passed the threshold.
    const auto windows = table(f.file("out/thermal-windows.csv"));
    ASSERT_EQ(windows.size(), 3 * level_age.size());
    int entered = 0;
    for (std::size_t k = 0; k < windows.size(); k += 3) {
        const int horizon = std::stoi(windows[k].at("horizon"));
        const double ro_today = num(state.at({0.0, horizon}), "ro_percent");
        double age_before = 1e9;
        for (std::size_t w = 0; w < 3; ++w) {
            const auto& r = windows[k + w];
            EXPECT_EQ(std::stoi(r.at("horizon")), horizon);
            EXPECT_EQ(r.at("window"), (std::vector<std::string>{"oil", "peak_oil", "gas"}[w]));
            const bool reached = !r.at("age_Ma").empty();
            EXPECT_EQ(reached, ro_today >= num(r, "ro_percent")) << "horizon " << horizon << " " << r.at("window");
            if (!reached) continue;
            ++entered;
            EXPECT_LE(num(r, "age_Ma"), age_before);
            EXPECT_LE(num(r, "age_Ma"), level_age[horizon]);
            age_before = num(r, "age_Ma");
        }
    }
    EXPECT_GE(entered, 10);   // the deep horizons of NS-1 reach the gas window

    // The JSON twin: the same rows, null where the CSV is empty.
    const std::string json = f.file("out/thermal-windows.json");
    EXPECT_EQ(json.compare(0, 2, "[\n"), 0);
    EXPECT_EQ(json.substr(json.size() - 4), "}\n]\n");
    std::size_t objects = 0, nulls = 0, empties = 0;
    for (std::size_t p = json.find('{'); p != std::string::npos; p = json.find('{', p + 1)) ++objects;
    for (std::size_t p = json.find("\"age_Ma\": null"); p != std::string::npos; p = json.find("\"age_Ma\": null", p + 1))
        ++nulls;
    for (const auto& r : windows) empties += r.at("age_Ma").empty();
    EXPECT_EQ(objects, windows.size());
    EXPECT_EQ(nulls, empties);

    // One table to standard output is the file's table.
    const Outcome one = run(f, NS1 + " --table thermal-windows");
    EXPECT_EQ(one.exit, 0);
    EXPECT_EQ(one.out, f.file("out/thermal-windows.csv"));
}

TEST(WellsuiteThermal, FiguresAreWellFormedSvg) {
    Folder f;
    ASSERT_EQ(run(f, NS1 + " -o out").exit, 0);
    for (const char* name : {"out/NORTHSEA-thermal-history.svg", "out/NORTHSEA-thermal-profile.svg"}) {
        const std::string svg = f.file(name);
        std::string error;
        const std::map<std::string, int> count = parse_xml(svg, error);
        EXPECT_EQ(error, "") << name;
        EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos) << name;
        EXPECT_NE(svg.find("<title>Example well NS-1"), std::string::npos) << name;
        EXPECT_GT(count.count("path") ? count.at("path") : 0, 3) << name;
    }
    // The history: an isotherm every 20 deg C from 20 up to the hottest
    // horizon (about 170 deg C at the base today), and all three windows.
    const std::string h = f.file("out/NORTHSEA-thermal-history.svg");
    for (int t = 20; t <= 160; t += 20)
        EXPECT_NE(h.find("class=\"isotherm\" data-temperature-C=\"" + std::to_string(t) + "\" d=\"M"),
                  std::string::npos)
            << t;
    EXPECT_EQ(h.find("data-temperature-C=\"200\""), std::string::npos);
    for (const char* band : {"window-oil", "window-peak-oil", "window-gas"})
        EXPECT_NE(h.find(std::string("class=\"") + band + "\" d=\"M"), std::string::npos) << band;
    // The profile: a marker for each of the 5 temperatures and 7 reflectances.
    const std::string p = f.file("out/NORTHSEA-thermal-profile.svg");
    std::size_t markers = 0;
    for (std::size_t k = p.find("class=\"measured\""); k != std::string::npos; k = p.find("class=\"measured\"", k + 1))
        ++markers;
    EXPECT_EQ(markers, 5u + 7u + 3u);   // and the legend's three: BHT, DST, %Ro
}

TEST(WellsuiteThermal, CalibrationRecoversTheHeatFlowOfTheExampleData) {
    // NORTHSEA.THM's measurements were made at a constant 55 mW/m2.
    Folder f;
    for (const char* target : {"ro", "temperature", "combined"}) {
        const Outcome o = run(f, NS1 + " -o out --no-figures --calibrate heat-flow --target " + target);
        ASSERT_EQ(o.exit, 0) << o.err;
        const auto c = table(f.file("out/thermal-calibration.csv"));
        const auto& best = c.back();
        ASSERT_EQ(best.at("point"), "best");
        EXPECT_EQ(best.at("parameter"), "heat_flow_mW_m2");
        EXPECT_EQ(best.at("target"), target);
        EXPECT_NEAR(num(best, "value"), 55.0, 0.5) << target;
        std::size_t curve = 0;
        for (const auto& r : c)
            if (r.at("point") == "curve") {
                ++curve;
                EXPECT_GE(num(r, "misfit"), num(best, "misfit"));
            }
        EXPECT_EQ(curve, 27u);
        EXPECT_NE(o.out.find("NORTHSEA: best constant heat flow 55."), std::string::npos) << o.out;
        // The other tables show the model at the best heat flow.
        const auto m = table(f.file("out/thermal-misfit.csv"));
        if (std::string(target) == "ro") {
            EXPECT_EQ(m[0].at("rms_ro_percent"), best.at("misfit"));
            // The line for people: four digits of the heat flow, three of the misfit.
            EXPECT_NE(o.out.find(" mW/m2, RMS misfit 0.0"), std::string::npos) << o.out;
            EXPECT_EQ(o.out.find("55.1569"), std::string::npos) << o.out;
        }
    }
}

TEST(WellsuiteThermal, ShorterTimeStepsOnRequest) {
    Folder f;
    const Outcome o = run(f, NS1 + " --table thermal-history --time-step 0.25");
    ASSERT_EQ(o.exit, 0) << o.err;
    std::set<double, std::greater<double>> ages;
    for (const auto& r : table(o.out)) ages.insert(num(r, "age_Ma"));
    EXPECT_GT(ages.size(), 4 * 252u);
    double previous = *ages.begin();
    for (double a : ages) {
        EXPECT_LE(previous - a, 0.25 + 1e-9);
        previous = a;
    }
}

TEST(WellsuiteThermal, BadThermalFileFailsItsWellAlone) {
    Folder f;
    std::string thm = f.file("NORTHSEA.THM");
    // Record 3 becomes a bad heat flow; the rest of the file stays.
    const std::size_t second = thm.find('\n', thm.find('\n') + 1) + 1;
    thm.insert(second, "HEAT-FLOW 300.0 -5\n");
    std::ofstream(f.path + "/BAD.THM", std::ios::binary) << thm;
    std::ofstream(f.path + "/wells.csv") << "well,run_file,thermal_file\n"
                                         << "good,NORTHSEA.RUN,NORTHSEA.THM\n"
                                         << "bad,NORTHSEA.RUN,BAD.THM\n"
                                         << "good2,NORTHSEA.RUN,NORTHSEA.THM\n";
    const Outcome o = run(f, "WELL.PAR --manifest wells.csv -o out -j 2");
    EXPECT_EQ(o.exit, 1);
    const std::string err = f.file("out/bad.err");
    EXPECT_EQ(err.substr(0, err.find("\r\n")),
              "0BAD.THM, record 3: Heat flow must be positive -- thermal file reader");
    EXPECT_NE(err.find("    Contents of record: HEAT-FLOW 300.0 -5\r\n"), std::string::npos) << err;
    EXPECT_NE(o.err.find("wellsuite: bad: BAD.THM, record 3: Heat flow must be positive"), std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("1 of 3 wells failed"), std::string::npos) << o.err;
    // The good wells, in input order, and nothing of the bad one.
    std::vector<std::string> wells;
    for (const auto& r : table(f.file("out/thermal-misfit.csv"))) wells.push_back(r.at("well"));
    EXPECT_EQ(wells, (std::vector<std::string>{"good", "good2"}));
    EXPECT_EQ(::access((f.path + "/out/bad-thermal-history.svg").c_str(), F_OK), -1);
    EXPECT_EQ(::access((f.path + "/out/good2-thermal-profile.svg").c_str(), F_OK), 0);
}

// NS-1 with its two source rocks under each reflectance model: the
// transformation ratio follows each horizon's temperatures of the history
// table, its windows fall where it crosses the thresholds, the kerogen does
// not depend on the vitrinite model, and the figures show it.
TEST(WellsuiteThermal, SourceRocksOfTheExampleWellWithEachReflectanceModel) {
    Folder f;
    std::map<std::string, std::string> history_of, generation_of;
    for (const std::string model : {"easy-ro", "basin-ro"}) {
        SCOPED_TRACE(model);
        const Outcome o = run(f, "WELL.PAR NORTHSEA.RUN NORTHSEA_SOURCE.THM --maturity-model " + model + " -o " + model);
        ASSERT_EQ(o.exit, 0) << o.err;
        history_of[model] = f.file(model + "/thermal-history.csv");
        generation_of[model] = f.file(model + "/generation.csv");
        EXPECT_EQ(table(f.file(model + "/thermal-misfit.csv")).at(0).at("maturity_model"), model);

        std::map<std::pair<std::string, int>, std::string> temperature;   // (age, horizon)
        for (const auto& r : table(history_of[model])) temperature[{r.at("age_Ma"), std::stoi(r.at("horizon"))}] = r.at("temperature_C");
        std::map<int, std::vector<std::map<std::string, std::string>>> rows;
        for (const auto& r : table(generation_of[model])) rows[std::stoi(r.at("horizon"))].push_back(r);
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(rows.count(12) + rows.count(14), 2u);
        const auto windows = table(f.file(model + "/generation-windows.csv"));
        ASSERT_EQ(windows.size(), 6u);
        for (const auto& [horizon, g] : rows) {
            SCOPED_TRACE(horizon);
            EXPECT_EQ(g.front().at("kinetics"), horizon == 12 ? "Marine shale (illustrative)" : "Coaly mudstone (illustrative)");
            EXPECT_EQ(num(g.front(), "age_Ma"), horizon == 12 ? 145.0 : 166.1);   // from its deposition
            EXPECT_EQ(num(g.front(), "transformation_ratio"), 0.0);
            std::size_t in_history = 0;
            for (std::size_t k = 0; k < g.size(); ++k) {
                in_history += temperature.count({g[k].at("age_Ma"), horizon});
                if (temperature.count({g[k].at("age_Ma"), horizon})) {
                    EXPECT_EQ(g[k].at("temperature_C"), (temperature[{g[k].at("age_Ma"), horizon}]));
                }
                if (k > 0) {
                    EXPECT_GE(num(g[k], "transformation_ratio"), num(g[k - 1], "transformation_ratio"));
                }
                EXPECT_LE(num(g[k], "transformation_ratio"), 1.0);
            }
            EXPECT_EQ(in_history, g.size());
            // Each window lies inside the step where the ratio crosses it.
            for (const auto& w : windows) {
                if (std::stoi(w.at("horizon")) != horizon) continue;
                const double t = num(w, "transformation_ratio");
                EXPECT_EQ(w.at("window"), t == 0.1 ? "tr10" : t == 0.5 ? "tr50" : "tr90");
                EXPECT_EQ(w.at("age_Ma").empty(), num(g.back(), "transformation_ratio") < t) << w.at("window");
                if (w.at("age_Ma").empty()) continue;
                std::size_t k = 1;
                while (num(g[k], "transformation_ratio") < t) ++k;
                EXPECT_LE(num(w, "age_Ma"), num(g[k - 1], "age_Ma"));
                EXPECT_GE(num(w, "age_Ma"), num(g[k], "age_Ma"));
            }
        }
        EXPECT_FALSE(windows[1].at("age_Ma").empty());   // both reach TR 0.5 in NS-1's Cenozoic
        EXPECT_FALSE(windows[4].at("age_Ma").empty());

        // The figures: the ratio along the source-rock horizons of the
        // burial history and against time.
        const std::string h = f.file(model + "/NORTHSEA-thermal-history.svg");
        for (const char* band : {"class=\"source-rock\" data-horizon=\"12\"", "class=\"source-rock\" data-horizon=\"14\""})
            EXPECT_NE(h.find(band), std::string::npos) << band;
        EXPECT_NE(h.find(model == "easy-ro" ? "Maturity (Easy%Ro)" : "Maturity (Basin%Ro)"), std::string::npos);
        const std::string gsvg = f.file(model + "/NORTHSEA-generation.svg");
        std::string error;
        const std::map<std::string, int> count = parse_xml(gsvg, error);
        EXPECT_EQ(error, "");
        EXPECT_NE(gsvg.find("class=\"transformation-ratio\" data-horizon=\"14\" d=\"M"), std::string::npos);
        EXPECT_EQ(count.at("circle"), 4 + 1);   // two windows of each rock reached, and the legend's
    }
    EXPECT_NE(history_of["easy-ro"], history_of["basin-ro"]);
    EXPECT_EQ(generation_of["easy-ro"], generation_of["basin-ro"]);

    // The thermal file's MATURITY-MODEL is the option's default.
    std::string thm = f.file("NORTHSEA_SOURCE.THM");
    const std::size_t at = thm.find("MATURITY-MODEL  easy-ro");
    ASSERT_NE(at, std::string::npos);
    thm.replace(at, 23, "MATURITY-MODEL  basin-ro");
    std::ofstream(f.path + "/BASIN.THM", std::ios::binary) << thm;
    ASSERT_EQ(run(f, "WELL.PAR NORTHSEA.RUN BASIN.THM -o file --no-figures").exit, 0);
    EXPECT_EQ(f.file("file/thermal-history.csv"), history_of["basin-ro"]);

    // Without source rocks the tables are there, empty, and no figure.
    ASSERT_EQ(run(f, NS1 + " -o none").exit, 0);
    EXPECT_EQ(f.file("none/generation.csv"), "well,well_name,horizon,kinetics,age_Ma,temperature_C,transformation_ratio\n");
    EXPECT_EQ(::access((f.path + "/none/NORTHSEA-generation.svg").c_str(), F_OK), -1);
}

// What can go wrong with the kinetics of the source rocks fails the well
// with a message naming the file and the record.
TEST(WellsuiteThermal, KineticsProblemsFailTheirWellWithTheirMessage) {
    Folder f;
    const std::string thm = f.file("NORTHSEA_SOURCE.THM");
    const std::string kin = f.file("NORTHSEA.KIN");
    auto record_of = [&](const std::string& text, const std::string& line) {
        return std::to_string(std::count(text.begin(), text.begin() + text.find(line), '\n') + 1);
    };
    struct Case {
        std::string from, to;   // in the thermal file
        std::string kinetics;   // the kinetics file BAD.KIN, if any
        std::string message;    // first record of the error file
    } cases[] = {
        {"KINETICS-FILE  NORTHSEA.KIN", "KINETICS-FILE  NONE.KIN", "",
         "wellsuite: NORTHSEA: opening NONE.KIN: No such file or directory"},
        {"SOURCE-ROCK  14  Coaly mudstone (illustrative)", "SOURCE-ROCK  14  Lacustrine", "",
         "0BAD.THM, record " + record_of(thm, "SOURCE-ROCK  14") +
             ": Kinetics Lacustrine not in kinetics file NORTHSEA.KIN -- thermal file reader"},
        {"SOURCE-ROCK  14", "SOURCE-ROCK  40", "",
         "0Source rock horizon not in the well -- thermal model"},
        {"KINETICS-FILE  NORTHSEA.KIN", "KINETICS-FILE  BAD.KIN", "REACTION  52  12",
         "0BAD.KIN, record " + record_of(kin, "REACTION  52  12") +
             ": Initial fraction is negative -- kinetics file reader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string t = thm;
        t.replace(t.find(c.from), c.from.size(), c.to);
        std::ofstream(f.path + "/BAD.THM", std::ios::binary) << t;
        if (!c.kinetics.empty()) {
            std::string k = kin;
            k.replace(k.find(c.kinetics), c.kinetics.size(), "REACTION  52  -12");
            std::ofstream(f.path + "/BAD.KIN", std::ios::binary) << k;
        }
        std::system(("rm -rf '" + f.path + "/out'").c_str());
        const Outcome o = run(f, "WELL.PAR NORTHSEA.RUN BAD.THM -o out -q");
        EXPECT_EQ(o.exit, 1);
        if (c.message.rfind("wellsuite:", 0) == 0) {
            EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        } else {
            const std::string err = f.file("out/NORTHSEA.err");
            EXPECT_EQ(err.substr(0, err.find("\r\n")), c.message) << err;
        }
    }
}

}  // namespace

namespace {

TEST(WellsuiteThermal, TransientModelOfTheExampleWell) {
    Folder f;
    ASSERT_EQ(run(f, NS1 + " -o steady --no-figures -q").exit, 0);
    const Outcome o = run(f, NS1 + " -o tr --model transient -q");
    ASSERT_EQ(o.exit, 0) << o.err;
    // The steady model's tables, with this model's values, and its own two.
    const auto present = table(f.file("tr/thermal-present.csv"));
    const auto steady = table(f.file("steady/thermal-present.csv"));
    const auto cmp = table(f.file("tr/thermal-comparison.csv"));
    ASSERT_EQ(cmp.size(), present.size());
    ASSERT_EQ(cmp.size(), steady.size());
    for (std::size_t k = 0; k < cmp.size(); ++k) {
        SCOPED_TRACE(cmp[k].at("depth_km"));
        EXPECT_EQ(cmp[k].at("depth_km"), present[k].at("depth_km"));
        EXPECT_EQ(cmp[k].at("transient_temperature_C"), present[k].at("temperature_C"));
        EXPECT_EQ(cmp[k].at("steady_temperature_C"), steady[k].at("temperature_C"));
        EXPECT_EQ(cmp[k].at("transient_ro_percent"), present[k].at("ro_percent"));
        EXPECT_DOUBLE_EQ(num(cmp[k], "difference_C"),
                         num(cmp[k], "transient_temperature_C") - num(cmp[k], "steady_temperature_C"));
        // NS-1's burial cools every depth below the surface, by 0.3 to
        // 1.1 deg C.
        if (k > 0) {
            EXPECT_LT(num(cmp[k], "difference_C"), -0.3);
            EXPECT_GT(num(cmp[k], "difference_C"), -1.2);
        }
    }
    // Heat flow at every step of the history: the file's at the base, and
    // out of the surface more than that by about the heat produced.
    std::set<std::string> steps;
    for (const auto& r : table(f.file("tr/thermal-history.csv"))) steps.insert(r.at("age_Ma"));
    const auto flow = table(f.file("tr/thermal-heat-flow.csv"));
    EXPECT_EQ(flow.size(), steps.size());
    EXPECT_EQ(flow.front().at("age_Ma"), "252.2");
    EXPECT_EQ(flow.back().at("age_Ma"), "0");
    EXPECT_EQ(flow.back().at("base_heat_flow_mW_m2"), "62");
    EXPECT_NEAR(num(flow.back(), "surface_heat_flow_mW_m2"), 65.0, 1.0);
    for (const char* name : {"tr/NORTHSEA-thermal-heat-flow.svg", "tr/NORTHSEA-thermal-profile.svg"}) {
        std::string error;
        const std::map<std::string, int> count = parse_xml(f.file(name), error);
        EXPECT_EQ(error, "") << name;
        EXPECT_GE(count.count("path") ? count.at("path") : 0, 2) << name;
    }
    EXPECT_NE(f.file("tr/NORTHSEA-thermal-profile.svg").find("Modelled (transient)"), std::string::npos);
}

TEST(WellsuiteThermal, TransientModelOverTheLithosphere) {
    // A rift from 252 to 240 Ma under NS-1: the heat flow into the
    // sediments rises while it lasts and decays after it; the thermal
    // file's heat flow is not used.
    Folder f;
    const Outcome o = run(f, NS1 + " -o lith --no-figures --model transient --base lithosphere --beta 1.6 1.3 "
                                   "--rift-start 252 --rift-end 240 --crust-heat-production 1");
    ASSERT_EQ(o.exit, 0) << o.err;
    const auto flow = table(f.file("lith/thermal-heat-flow.csv"));
    double at_end = 0.0;
    for (const auto& r : flow)
        if (num(r, "age_Ma") >= 239.9) at_end = std::max(at_end, num(r, "base_heat_flow_mW_m2"));
    EXPECT_GT(at_end, num(flow.front(), "base_heat_flow_mW_m2") + 5.0);
    EXPECT_LT(num(flow.back(), "base_heat_flow_mW_m2"), at_end - 10.0);
    EXPECT_NE(flow.back().at("base_heat_flow_mW_m2"), "62");
    // The steady model compared takes that heat flow: the two differ by the
    // sediments' transient alone, a little less than on the file's.
    for (const auto& r : table(f.file("lith/thermal-comparison.csv"))) {
        EXPECT_LE(num(r, "difference_C"), 0.0) << r.at("depth_km");
        EXPECT_GT(num(r, "difference_C"), -1.2) << r.at("depth_km");
    }
}

TEST(WellsuiteThermal, TransientCalibrationAndOptionErrors) {
    Folder f;
    // NORTHSEA.THM's measurements were made with the steady model at
    // 55 mW/m2; the transient model, slightly cooler, needs a little more.
    const Outcome c = run(f, NS1 + " -o cal --no-figures --model transient --calibrate heat-flow --curve-points 5");
    ASSERT_EQ(c.exit, 0) << c.err;
    const auto best = table(f.file("cal/thermal-calibration.csv")).back();
    EXPECT_GT(num(best, "value"), 55.0);
    EXPECT_LT(num(best, "value"), 56.0);
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--beta 2 --rift-start 100", "wellsuite: --beta is an option of the transient model: it needs --model transient\n"},
        {"--model transient --beta 2 --rift-start 100", "wellsuite: --beta is an option of the lithosphere: it needs --base lithosphere\n"},
        {"--model transient --base lithosphere --beta 2", "wellsuite: --beta needs --rift-start (Ma)\n"},
        {"--model transient --base lithosphere --rift-end 5", "wellsuite: --rift-start and --rift-end need --beta\n"},
        {"--table thermal-comparison", "wellsuite: the thermal-comparison table needs --model transient\n"},
        {"--model transient --base lithosphere --calibrate heat-flow",
         "wellsuite: --calibrate searches the basal heat flow: it needs --base heat-flow\n"},
    };
    for (const auto& k : cases) {
        const Outcome o = run(f, NS1 + " -o bad " + k.args);
        EXPECT_EQ(o.exit, 2) << k.args;
        EXPECT_EQ(o.err, k.message) << k.args;
    }
    // A rift out of range is the well's error, as the model gives it.
    const Outcome r = run(f, NS1 + " -o rift -q --no-figures --model transient --base lithosphere --beta 0.5 "
                                   "--rift-start 100");
    EXPECT_EQ(r.exit, 1);
}

}  // namespace
