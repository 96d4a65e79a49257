// The thermal parameter file: keyword records, "!" comments.
#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/fields.hpp"
#include "records/io.hpp"
#include "records/text.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/reactions.hpp"
#include "wellsuite/thermal.hpp"

namespace wellsuite::thermal {

namespace {

constexpr const char* TAG = " -- thermal file reader";

struct Published {
    const char* name;
    double conductivity_W_mK;
    double heat_production_uW_m3;
};

// Published defaults by lithology name; NaN where no published value is at
// hand.
// Matrix conductivity (W/m/K): the median of the matrix conductivities that
// Beardsmore, G.R. and Cull, J.P. (2001), Crustal Heat Flow: a Guide to
// Measurement and Modelling, Cambridge University Press, compile from eleven
// published sources (Beardsmore 1996, Majorowicz and Jessop 1981, Beach,
// Jones and Majorowicz 1987, Raznjevic 1976, Reiter and Jessop 1985, Taylor,
// Judge and Allen 1986, Roy et al. 1981, Reiter and Tovar 1982, Touloukian et
// al. 1970, Drury 1986, Barker 1996) for each lithology: shale 1.4 to 2.9
// (seven values), sandstone 2.8 to 7.1 (seven), siltstone 2.7 to 3.2 (six),
// limestone 2.21 to 3.4 (eight), dolomite 3.1 to 5.0 (six), halite 5.4 to
// 5.9 (five). Chalk has the calcite matrix of limestone and takes its value;
// its low bulk conductivity comes from its porosity.
// Heat production (uW/m3): shale 1.7 and sandstone 0.9 as tabulated in
// Wangen, M. (2010), Physical Principles of Sedimentary Basin Analysis,
// Cambridge University Press, table 6.2 (from Turcotte, D.L. and Schubert,
// G., 1982, Geodynamics, Wiley: U 3.1 and 1.7 ppm, Th 9.5 and 5.5 ppm, K 2.2
// and 1.07 %). Siltstone takes their mean. Limestone, chalk and dolomite:
// 0.67, from the uranium and thorium of carbonate rocks, U 2.2 ppm and Th
// 1.2 ppm (National Research Council, 2012, Uranium Mining in Virginia,
// National Academies Press, table 3.1, compiled from Rogers and Adams 1969
// and others), by Wangen's (2010) equation 6.40, S = 0.267 C_U + 0.070 C_Th
// + 0.091 C_K uW/m3 (ppm, ppm, %; density 2700 kg/m3); that table gives no
// potassium, so the value leaves it out (a lower bound for clean carbonate).
// Salt: no published value at hand; its heat production must be given.
constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();
constexpr std::array<Published, 9> PUBLISHED = {{
    {"shale", 1.8, 1.7},
    {"sandstone", 3.7, 0.9},
    {"siltstone", 2.7, 1.3},
    {"limestone", 2.8, 0.67},
    {"chalk", 2.8, 0.67},
    {"dolomite", 4.7, 0.67},
    {"salt", 5.5, NO_VALUE},
    {"rock salt", 5.5, NO_VALUE},
    {"halite", 5.5, NO_VALUE},
}};

// s without the blanks and tabs around it, in lower case.
std::string lower_trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    std::string out(s);
    records::to_lower(out);
    return out;
}

std::string shortest(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", x);
    return buf;
}

struct Bad {
    int record;
    std::string message;
    std::string contents;
};

// A number field of a record, checked against a range; false (and a bad
// record) when it is not a number or out of range.
class RecordCheck {
public:
    RecordCheck(std::vector<Bad>& bad, int record, const std::string& text)
        : bad_(bad), record_(record), text_(text) {}

    bool number(std::string_view field, const char* what, double& x) {
        if (!records::parse_real(field, x)) return fail(std::string(what) + " is not a number: " + std::string(field));
        return true;
    }
    // x within [lo, hi] (unit for the message).
    bool range(double x, const char* what, double lo, double hi, const char* unit) {
        if (x >= lo && x <= hi) return true;
        return fail(std::string(what) + " " + shortest(x) + " outside " + shortest(lo) + " to " + shortest(hi) +
                    " " + unit);
    }
    bool fail(std::string message) {
        if (!failed_) bad_.push_back({record_, std::move(message), text_});
        failed_ = true;
        return false;
    }
    bool failed() const { return failed_; }

private:
    std::vector<Bad>& bad_;
    int record_;
    const std::string& text_;
    bool failed_ = false;
};

struct Raw {
    double depth;
    double value;
    std::string kind;
    int record;
};

// Highest formation temperature a Horner extrapolation may give (deg C):
// far above any sedimentary well, so that only a line through readings too
// close in Horner time to fix it is refused.
constexpr double HORNER_MAX_C = 1000.0;

// A bottom-hole temperature read t_shut_h after circulation stopped, the
// mud having circulated t_circ_h at that depth.
struct BhtReading {
    double depth;
    double value;
    double t_circ_h, t_shut_h;
    int record;
};

// The formation temperature at the depth of readings (two or more, in the
// order of the file) by the Horner plot: T against ln((t_circ + t_shut) /
// t_shut) is a line whose value at 0 (an infinite shut-in time) is the
// formation temperature (Horner, D.R., 1951, Pressure build-up in wells,
// Proceedings of the Third World Petroleum Congress, Section II, 503-521;
// for bottom-hole temperatures Dowdle, W.L. and Cobb, W.M., 1975, Static
// formation temperature from well logs - an empirical method, Journal of
// Petroleum Technology 27, 1326-1330). Least squares over the readings; NaN
// when all have the same Horner time.
double horner_temperature(const std::vector<const BhtReading*>& r) {
    double sx = 0.0, sy = 0.0;
    for (const BhtReading* b : r) {
        sx += std::log((b->t_circ_h + b->t_shut_h) / b->t_shut_h);
        sy += b->value;
    }
    const double n = static_cast<double>(r.size()), mx = sx / n, my = sy / n;
    double sxx = 0.0, sxy = 0.0;
    for (const BhtReading* b : r) {
        const double dx = std::log((b->t_circ_h + b->t_shut_h) / b->t_shut_h) - mx;
        sxx += dx * dx;
        sxy += dx * (b->value - my);
    }
    if (!(sxx > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    return my - sxy / sxx * mx;
}

}  // namespace

std::optional<LithologyThermal> published_lithology(std::string_view name) {
    const std::string key = lower_trimmed(name);
    for (const Published& p : PUBLISHED)
        if (key == p.name) return LithologyThermal{p.conductivity_W_mK, p.heat_production_uW_m3};
    return std::nullopt;
}

ThermalData read_thermal_file(std::istream& in, const std::string& file_name,
                              const std::vector<std::string>& lith_names) {
    ThermalData d;
    d.file_name = file_name;
    ThermalParameters& p = d.parameters;
    const int ntypes = static_cast<int>(std::min<std::size_t>(lith_names.size(), THERMAL_LITH_MAX));
    for (int t = 1; t <= ntypes; ++t) p.lith_name[t] = lith_names[t - 1];

    std::vector<Bad> bad;
    std::array<int, THERMAL_LITH_MAX + 1> lith_record{};
    int water_record = 0, step_record = 0, unit_record = 0, reference_record = 0, model_record = 0;
    double depth_factor = 1.0e-3;   // metres to km unless DEPTH-UNIT says feet
    // Depth of the sea floor below the measurements' depth reference, in
    // the depth unit (0: depths below the sea floor).
    double reference_depth = 0.0;
    std::vector<Raw> temps, ros;
    std::vector<BhtReading> bhts;
    std::vector<std::string> texts;   // of every record, for the checks after the last

    std::string text;
    int record = 0;
    records::LineSource lines(in);
    for (;;) {
        const records::LineSource::Status got = lines.next(text);
        if (got == records::LineSource::Status::end || got == records::LineSource::Status::error) break;
        ++record;
        texts.push_back(text);
        if (got == records::LineSource::Status::too_long)
            throw Error({"0" + file_name + ", record " + std::to_string(record) + ": Record longer than " +
                             std::to_string(lines.max_bytes()) + " bytes (LINE_BYTES_MAX)" + TAG,
                         "    Contents of record: " + records::printable(text)});
        const std::vector<std::string_view> f = records::keyword_fields(text);
        if (f.empty()) continue;
        RecordCheck c(bad, record, text);
        const std::string key = records::upper_case(f[0]);
        const std::size_t nv = f.size() - 1;
        auto count = [&](std::size_t want, const char* layout) {
            if (nv == want) return true;
            return c.fail(key + " takes " + std::to_string(want) + (want == 1 ? " value: " : " values: ") +
                          layout + "; found " + std::to_string(nv));
        };

        if (key == "SURFACE-TEMPERATURE" || key == "HEAT-FLOW") {
            const bool surface = key == "SURFACE-TEMPERATURE";
            if (!count(2, surface ? "age (Ma), temperature (deg C)" : "age (Ma), heat flow (mW/m2)"))
                continue;
            double age = 0.0, v = 0.0;
            if (!c.number(f[1], "Age", age) ||
                !c.number(f[2], surface ? "Temperature" : "Heat flow", v))
                continue;
            if (age < 0.0) { c.fail("Age is negative"); continue; }
            if (surface && !(v > -KELVIN_AT_0C)) { c.fail("Temperature at or below absolute zero"); continue; }
            if (!surface && !(v > 0.0)) { c.fail("Heat flow must be positive"); continue; }
            AgeSeries& s = surface ? p.surface_temperature_C : p.heat_flow_mW_m2;
            if (std::any_of(s.begin(), s.end(), [&](const AgePoint& a) { return a.age_Ma == age; })) {
                c.fail("Second " + key + " record for age " + std::string(f[1]));
                continue;
            }
            s.push_back({age, v});
        } else if (key == "WATER-CONDUCTIVITY" || key == "TIME-STEP") {
            const bool water = key == "WATER-CONDUCTIVITY";
            if (!count(1, water ? "conductivity (W/m/K)" : "longest time step (Ma)")) continue;
            int& seen = water ? water_record : step_record;
            if (seen) { c.fail("Second " + key + " record (first in record " + std::to_string(seen) + ")"); continue; }
            double v = 0.0;
            if (!c.number(f[1], water ? "Conductivity" : "Time step", v)) continue;
            if (water && !c.range(v, "Water conductivity", CONDUCTIVITY_MIN_W_mK, CONDUCTIVITY_MAX_W_mK, "W/m/K"))
                continue;
            if (!water && !c.range(v, "Time step", TIME_STEP_MIN_Ma, TIME_STEP_MAX_Ma, "Ma")) continue;
            seen = record;
            (water ? p.water_conductivity_W_mK : p.time_step_Ma) = v;
        } else if (key == "DEPTH-UNIT") {
            if (!count(1, "metres or feet")) continue;
            if (unit_record) { c.fail("Second DEPTH-UNIT record (first in record " + std::to_string(unit_record) + ")"); continue; }
            const std::string u = lower_trimmed(f[1]);
            if (u == "metres" || u == "meters" || u == "m")
                depth_factor = 1.0e-3;
            else if (u == "feet" || u == "ft")
                depth_factor = 0.3048e-3;   // international foot, exact
            else { c.fail("Depth unit must be metres or feet: " + std::string(f[1])); continue; }
            unit_record = record;
        } else if (key == "DEPTH-REFERENCE") {
            if (reference_record) {
                c.fail("Second DEPTH-REFERENCE record (first in record " + std::to_string(reference_record) + ")");
                continue;
            }
            const std::string r = nv >= 1 ? lower_trimmed(f[1]) : std::string();
            if (r == "sea-floor") {
                if (!count(1, "sea-floor, or rotary-table and the depth of the sea floor below it")) continue;
                reference_depth = 0.0;
            } else if (r == "rotary-table") {
                if (!count(2, "rotary-table, depth of the sea floor below the rotary table")) continue;
                if (!c.number(f[2], "Depth of the sea floor", reference_depth)) continue;
                if (!(reference_depth >= 0.0)) { c.fail("Depth of the sea floor below the rotary table is negative"); continue; }
            } else {
                c.fail("Depth reference must be sea-floor or rotary-table: " + (nv >= 1 ? std::string(f[1]) : std::string()));
                continue;
            }
            reference_record = record;
        } else if (key == "BHT") {
            if (!count(4, "depth, temperature (deg C), circulation time (h), shut-in time (h)")) continue;
            BhtReading b{0.0, 0.0, 0.0, 0.0, record};
            if (!c.number(f[1], "Depth", b.depth) || !c.number(f[2], "Temperature", b.value) ||
                !c.number(f[3], "Circulation time", b.t_circ_h) || !c.number(f[4], "Shut-in time", b.t_shut_h))
                continue;
            if (b.depth < 0.0) { c.fail("Depth is negative"); continue; }
            if (!(b.value > -KELVIN_AT_0C)) { c.fail("Temperature at or below absolute zero"); continue; }
            if (!(b.t_circ_h >= 0.0)) { c.fail("Circulation time is negative"); continue; }
            if (!(b.t_shut_h > 0.0)) { c.fail("Shut-in time must be positive"); continue; }
            bhts.push_back(b);
        } else if (key == "LITHOLOGY") {
            if (!count(3, "type, matrix conductivity (W/m/K) or *, heat production (uW/m3) or *"))
                continue;
            double code = 0.0;
            if (!c.number(f[1], "Lithological type", code)) continue;
            if (code != std::floor(code) || code < 1 || code > THERMAL_LITH_MAX) {
                c.fail("Lithological type must be a whole number from 1 to " + std::to_string(THERMAL_LITH_MAX));
                continue;
            }
            const int t = static_cast<int>(code);
            if (ntypes > 0 && t > ntypes) {
                c.fail("Lithological type " + std::to_string(t) + " is not in the parameter file (" +
                       std::to_string(ntypes) + " types)");
                continue;
            }
            if (lith_record[t]) {
                c.fail("Second LITHOLOGY record for type " + std::to_string(t) + " (first in record " +
                       std::to_string(lith_record[t]) + ")");
                continue;
            }
            const std::optional<LithologyThermal> def = published_lithology(p.lith_name[t]);
            LithologyThermal v;
            const bool star_k = f[2] == "*", star_a = f[3] == "*";
            if ((star_k || star_a) && !def) {
                c.fail("No published default for lithological type " + std::to_string(t) +
                       (p.lith_name[t].empty() ? std::string() : " (" + p.lith_name[t] + ")") +
                       ": give its value instead of *");
                continue;
            }
            if (star_k) v.conductivity_W_mK = def->conductivity_W_mK;
            else if (!c.number(f[2], "Matrix conductivity", v.conductivity_W_mK)) continue;
            if (star_a && std::isnan(def->heat_production_uW_m3)) {
                c.fail("No published default heat production for lithological type " + std::to_string(t) +
                       " (" + p.lith_name[t] + "): give its value instead of *");
                continue;
            }
            if (star_a) v.heat_production_uW_m3 = def->heat_production_uW_m3;
            else if (!c.number(f[3], "Heat production", v.heat_production_uW_m3)) continue;
            if (!c.range(v.conductivity_W_mK, "Matrix conductivity", CONDUCTIVITY_MIN_W_mK, CONDUCTIVITY_MAX_W_mK,
                         "W/m/K") ||
                !c.range(v.heat_production_uW_m3, "Heat production", HEAT_PRODUCTION_MIN_uW_m3,
                         HEAT_PRODUCTION_MAX_uW_m3, "uW/m3"))
                continue;
            lith_record[t] = record;
            p.lith[t] = v;
        } else if (key == "TEMPERATURE") {
            if (!count(3, "depth, temperature (deg C), kind (BHT, DST, ...)")) continue;
            double z = 0.0, v = 0.0;
            if (!c.number(f[1], "Depth", z) || !c.number(f[2], "Temperature", v)) continue;
            if (z < 0.0) { c.fail("Depth is negative"); continue; }
            if (!(v > -KELVIN_AT_0C)) { c.fail("Temperature at or below absolute zero"); continue; }
            const std::string kind = records::upper_case(f[3]);
            if (!std::all_of(kind.begin(), kind.end(), [](char ch) {
                    return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
                })) {
                c.fail("Temperature kind must be a word of letters and digits: " + std::string(f[3]));
                continue;
            }
            temps.push_back({z, v, kind, record});
        } else if (key == "VITRINITE") {
            if (!count(2, "depth, reflectance (%Ro)")) continue;
            double z = 0.0, v = 0.0;
            if (!c.number(f[1], "Depth", z) || !c.number(f[2], "Reflectance", v)) continue;
            if (z < 0.0) { c.fail("Depth is negative"); continue; }
            if (!(v > 0.0)) { c.fail("Reflectance must be positive"); continue; }
            ros.push_back({z, v, "", record});
        } else if (key == "MATURITY-MODEL") {
            if (!count(1, "easy-ro or basin-ro")) continue;
            if (model_record) { c.fail("Second MATURITY-MODEL record (first in record " + std::to_string(model_record) + ")"); continue; }
            const std::optional<MaturityModel> m = maturity_model_from_name(f[1]);
            if (!m) { c.fail("Maturity model must be easy-ro or basin-ro: " + std::string(f[1])); continue; }
            d.maturity_model = *m;
            model_record = record;
        } else if (key == "KINETICS-FILE") {
            if (!count(1, "path of the kinetics file, relative to this file")) continue;
            if (d.kinetics_file_record) {
                c.fail("Second KINETICS-FILE record (first in record " + std::to_string(d.kinetics_file_record) + ")");
                continue;
            }
            d.kinetics_file = std::string(f[1]);
            d.kinetics_file_record = record;
        } else if (key == "SOURCE-ROCK") {
            if (nv < 2) {
                c.fail("SOURCE-ROCK takes a horizon and the name of its kinetics; found " + std::to_string(nv) +
                       (nv == 1 ? " value" : " values"));
                continue;
            }
            double h = 0.0;
            if (!c.number(f[1], "Horizon", h)) continue;
            if (h != std::floor(h) || h < 0.0 || h > 32767.0) {
                c.fail("Horizon must be a whole number from 0");
                continue;
            }
            // The name is the rest of the record, its fields joined by one
            // blank, as the kinetics file reader joins a set's name.
            std::string name(f[2]);
            for (std::size_t k = 3; k < f.size(); ++k) name += " " + std::string(f[k]);
            const int horizon = static_cast<int>(h);
            const auto same = std::find_if(d.source_rocks.begin(), d.source_rocks.end(),
                                           [&](const SourceRock& r) { return r.horizon == horizon; });
            if (same != d.source_rocks.end()) {
                c.fail("Second SOURCE-ROCK record for horizon " + std::to_string(horizon) + " (first in record " +
                       std::to_string(same->record) + ")");
                continue;
            }
            d.source_rocks.push_back({horizon, name, nullptr, record});
        } else {
            c.fail("Unknown keyword " + std::string(f[0]));
        }
    }
    if (in.bad())
        throw Error({"0Read error in thermal file " + file_name + " after record " +
                     std::to_string(record) + TAG});

    auto text_of_record = [&](int r) { return texts[static_cast<std::size_t>(r - 1)]; };
    // The Horner plot of each depth of BHT records, reported at the depth's
    // first record.
    std::vector<const BhtReading*> done;
    for (const BhtReading& b : bhts) {
        if (std::any_of(done.begin(), done.end(), [&](const BhtReading* d) { return d->depth == b.depth; })) continue;
        done.push_back(&b);
        std::vector<const BhtReading*> at;
        for (const BhtReading& o : bhts)
            if (o.depth == b.depth) at.push_back(&o);
        const double t = horner_temperature(at);
        if (std::isnan(t)) {
            bad.push_back({b.record,
                           "The Horner correction needs BHT records of two or more shut-in times at depth " +
                               shortest(b.depth),
                           text_of_record(b.record)});
            continue;
        }
        if (!(t > -KELVIN_AT_0C && t < HORNER_MAX_C)) {
            bad.push_back({b.record,
                           "Horner temperature " + shortest(t) + " deg C at depth " + shortest(b.depth) +
                               " outside " + shortest(-KELVIN_AT_0C) + " to " + shortest(HORNER_MAX_C) + " deg C",
                           text_of_record(b.record)});
            continue;
        }
        temps.push_back({b.depth, t, "BHT-HORNER", b.record});
    }
    // Depths below the reference to depths below the sea floor.
    for (std::vector<Raw>* list : {&temps, &ros})
        for (Raw& r : *list) {
            r.depth -= reference_depth;
            if (r.depth < 0.0)
                bad.push_back({r.record, "Depth above the sea floor (DEPTH-REFERENCE rotary-table " +
                                             shortest(reference_depth) + ")",
                               text_of_record(r.record)});
        }
    std::stable_sort(bad.begin(), bad.end(), [](const Bad& a, const Bad& b) { return a.record < b.record; });

    const int end = record + 1;
    if (p.surface_temperature_C.empty())
        bad.push_back({end, "No SURFACE-TEMPERATURE record", "(end of file)"});
    if (p.heat_flow_mW_m2.empty()) bad.push_back({end, "No HEAT-FLOW record", "(end of file)"});
    if (!d.source_rocks.empty() && d.kinetics_file.empty())
        bad.push_back({end, "SOURCE-ROCK records without a KINETICS-FILE record", "(end of file)"});

    if (!bad.empty()) {
        std::vector<std::string> recs;
        for (const Bad& b : bad) {
            recs.push_back((recs.empty() ? "0" : " ") + file_name + ", record " + std::to_string(b.record) +
                           ": " + records::printable(b.message, records::LINE_BYTES_MAX) +
                           (recs.empty() ? TAG : ""));
            recs.push_back("    Contents of record: " + records::printable(b.contents));
        }
        throw Error(std::move(recs));
    }

    auto by_age = [](const AgePoint& a, const AgePoint& b) { return a.age_Ma < b.age_Ma; };
    std::sort(p.surface_temperature_C.begin(), p.surface_temperature_C.end(), by_age);
    std::sort(p.heat_flow_mW_m2.begin(), p.heat_flow_mW_m2.end(), by_age);
    for (int t = 1; t <= ntypes; ++t)
        if (!lith_record[t])
            if (const std::optional<LithologyThermal> def = published_lithology(p.lith_name[t]))
                p.lith[t] = *def;
    for (const Raw& r : temps)
        d.temperatures.push_back({r.depth * depth_factor, r.value, r.kind, r.record});
    for (const Raw& r : ros) d.reflectances.push_back({r.depth * depth_factor, r.value, r.record});
    return d;
}

}  // namespace wellsuite::thermal
