#include "programs/wellsuite/map_data.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>

#include "programs/wellsuite/options.hpp"
#include "programs/wellsuite/wells.hpp"

namespace wellsuite_cli {

namespace sc = wellsuite::schema;

namespace {

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

// A decimal number filling the whole of s (blanks around it allowed).
std::optional<double> number(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string joined(const std::vector<std::string>& names, std::size_t most = 20) {
    std::string s;
    for (std::size_t k = 0; k < names.size() && k < most; ++k) s += (k ? ", " : "") + names[k];
    if (names.size() > most) s += " and " + std::to_string(names.size() - most) + " more";
    return s;
}

// The header and rows of a CSV file; lines that are blank are skipped.
struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines;   // the line number of each row
};

Csv read_csv(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot find the file " + path);
    Csv c;
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (c.header.empty() && lineno == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        std::vector<std::string> f = csv_fields(line);
        if (c.header.empty()) {
            c.header = std::move(f);
        } else {
            c.rows.push_back(std::move(f));
            c.lines.push_back(lineno);
        }
    }
    if (c.header.empty()) throw UsageError(path + ": no header row");
    return c;
}

int find_column(const Csv& c, const std::string& name) {
    const auto it = std::find(c.header.begin(), c.header.end(), name);
    return it == c.header.end() ? -1 : static_cast<int>(it - c.header.begin());
}

const std::string& field(const std::vector<std::string>& row, int k) {
    static const std::string empty;
    return k >= 0 && static_cast<std::size_t>(k) < row.size() ? row[static_cast<std::size_t>(k)] : empty;
}

int epsg_code(const std::string& crs) {
    std::string s = crs;
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (s.rfind("EPSG:", 0) == 0) {
        int code = 0;
        const char* b = s.data() + 5;
        const char* e = s.data() + s.size();
        const auto [end, ec] = std::from_chars(b, e, code);
        if (ec == std::errc() && end == e && b != e && code > 0) return code;
    }
    throw UsageError("--crs: " + crs + " is not a coordinate system code of the form EPSG:N (e.g. EPSG:23031)");
}

}  // namespace

CLI::App* add_map_subcommand(CLI::App& app, MapOptions& o) {
    CLI::App* sub = app.add_subcommand(
        "map",
        "maps of a column of a result table over the wells of a manifest: GeoTIFF per slice, GeoPackage of "
        "the wells and contours, SVG");
    sub->add_option("quantity", o.quantity, "TABLE:COLUMN of a result table, e.g. levels:tectonic_subsidence_km")
        ->required();
    sub->add_option("--tables", o.tables, "folder of the tables written by the other commands (default: .)");
    sub->add_option("--manifest", o.manifest, "CSV file with a row per well: well, x and y (with --crs) or "
                                              "longitude and latitude")
        ->required();
    sub->add_option("--crs", o.crs, "coordinate system of the manifest's x and y, as EPSG:N");
    auto* age = sub->add_option("--age", o.age, "the age of one map (Ma)")->check(options::finite());
    sub->add_option("--ages", o.ages, "ages of the time slices (Ma): A,B,C or FIRST:LAST:STEP")->excludes(age);
    sub->add_option("--where", o.where, "keep the rows whose COLUMN has VALUE (COLUMN=VALUE, repeatable)");
    sub->add_option("--horizon", o.horizon, "keep the rows of horizon N (--where horizon=N)")
        ->check(options::integer(0, 100000));
    sub->add_option("--method", o.method, "invdist, linear (default), nearest or average")
        ->check(CLI::IsMember({"invdist", "linear", "nearest", "average"}));
    sub->add_option("--power", o.power, "invdist: the power of the distance (default 2)")
        ->check(options::finite_positive());
    sub->add_option("--smoothing", o.smoothing, "invdist: the smoothing distance (default 0)")
        ->check(options::finite());
    sub->add_option("--radius", o.radius,
                    "search radius (units of the CRS): invdist and nearest take the wells within it, average "
                    "needs it, linear takes the nearest well within it outside the triangles")
        ->check(options::finite_positive());
    sub->add_option("--max-points", o.max_points, "invdist (with --radius), average: the nearest wells taken")
        ->check(options::integer(0, 1000000));
    sub->add_option("--min-points", o.min_points, "invdist (with --radius), average: fewer wells give no value")
        ->check(options::integer(0, 1000000));
    sub->add_option("--cell-size", o.cell_size, "size of a grid cell (units of the CRS; default: 1/200 of the "
                                                "longer side of the extent)")
        ->check(options::finite_positive());
    sub->add_option("--extent", o.extent, "XMIN,YMIN,XMAX,YMAX of the grid (default: the wells' extent and "
                                          "the margin)");
    sub->add_option("--margin", o.margin, "around the wells' extent (default: a tenth of its longer side)")
        ->check(options::finite());
    sub->add_option("--max-distance", o.max_distance, "no value beyond this distance from the nearest well")
        ->check(options::finite_positive());
    sub->add_option("--contour-interval", o.contour_interval, "interval of the contour lines (default: a round "
                                                              "step giving about ten)")
        ->check(options::finite_positive());
    sub->add_option("--name", o.name, "stem of the output files (default: the column)")
        ->check(options::printable());
    sub->add_option("-o,--output", o.output, "folder of the output files (created when missing)");
    sub->add_option("-j,--jobs", o.jobs, "threads of the gridding (default: one per core)")
        ->check(options::positive(std::numeric_limits<unsigned>::max()));
    sub->add_flag("--png", o.png, "also a PNG of each SVG map, drawn by rsvg-convert (Debian package "
                                  "librsvg2-bin)");
    sub->add_flag("-q,--quiet", o.quiet, "no closing note of the maps written");
    return sub;
}

MapLocations read_locations(const std::string& manifest, const std::string& crs) {
    const Csv c = read_csv(manifest);
    const int well = find_column(c, "well");
    if (well < 0) throw UsageError(manifest + ", line 1: no column well");
    int cx = find_column(c, "x"), cy = find_column(c, "y");
    MapLocations loc;
    bool geographic = false;
    if (cx >= 0 && cy >= 0) {
        if (crs.empty())
            throw UsageError(manifest + ": the columns x and y need --crs EPSG:N naming their coordinate system");
        loc.epsg = epsg_code(crs);
    } else {
        cx = find_column(c, "longitude");
        cy = find_column(c, "latitude");
        if (cx < 0 || cy < 0)
            throw UsageError(manifest + ", line 1: no location columns (x and y, or longitude and latitude)");
        if (!crs.empty()) throw UsageError("--crs names the system of x and y; " + manifest +
                                           " gives longitude and latitude (EPSG:4326)");
        loc.epsg = 4326;
        geographic = true;
    }
    std::vector<std::string> unlocated;
    std::set<std::string> seen;
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
        const std::string& name = field(c.rows[r], well);
        if (name.empty()) throw UsageError(manifest + ", line " + std::to_string(c.lines[r]) + ": no well name");
        if (!seen.insert(name).second)
            throw UsageError(manifest + ", line " + std::to_string(c.lines[r]) + ": the well " + name +
                             " is named twice");
        const std::optional<double> x = number(field(c.rows[r], cx)), y = number(field(c.rows[r], cy));
        if (!x || !y || (geographic && (std::fabs(*y) > 90 || *x < -180 || *x > 360))) {
            unlocated.push_back(name);
            continue;
        }
        loc.wells.push_back({name, *x, *y});
    }
    if (!unlocated.empty())
        throw UsageError(manifest + ": wells without a location: " + joined(unlocated));
    if (loc.wells.empty()) throw UsageError(manifest + ": no wells");
    return loc;
}

std::vector<double> slice_ages(const MapOptions& o) {
    if (o.age) return {*o.age};
    if (o.ages.empty()) return {};
    std::vector<double> ages;
    const auto bad = [&]() { return UsageError("--ages: " + o.ages + " is not A,B,C or FIRST:LAST:STEP in Ma"); };
    if (o.ages.find(':') != std::string::npos) {
        std::vector<std::string> p(1);
        for (char ch : o.ages) {
            if (ch == ':') p.emplace_back();
            else p.back() += ch;
        }
        if (p.size() != 3) throw bad();
        const std::optional<double> a = number(p[0]), b = number(p[1]), s = number(p[2]);
        if (!a || !b || !s || *s <= 0 || *b < *a) throw bad();
        const double n = std::floor((*b - *a) / *s + 1e-9);
        if (n + 1 > static_cast<double>(MAX_SLICES))
            throw UsageError("--ages: more than " + std::to_string(MAX_SLICES) + " slices");
        // Each age from its index, so that no rounding accumulates.
        for (long long k = 0; k <= static_cast<long long>(n); ++k) ages.push_back(*a + static_cast<double>(k) * *s);
    } else {
        for (const std::string& f : csv_fields(o.ages)) {
            const std::optional<double> a = number(f);
            if (!a) throw bad();
            ages.push_back(*a);
        }
        if (ages.size() > MAX_SLICES) throw UsageError("--ages: more than " + std::to_string(MAX_SLICES) + " slices");
    }
    return ages;
}

std::string table_path(const std::string& dir, const std::string& table) {
    return (std::filesystem::path(dir) / (table + ".csv")).string();
}

MapValues read_values(const MapOptions& o, const MapLocations& loc) {
    MapValues v;
    const std::size_t colon = o.quantity.find(':');
    if (colon == std::string::npos)
        throw UsageError("the quantity " + o.quantity + " is not TABLE:COLUMN (e.g. levels:tectonic_subsidence_km)");
    const std::string tname = o.quantity.substr(0, colon), cname = o.quantity.substr(colon + 1);
    for (const sc::TableSpec& t : sc::tables())
        if (t.name == tname) v.table = &t;
    if (!v.table) {
        std::vector<std::string> known;
        for (const sc::TableSpec& t : sc::tables()) known.emplace_back(t.name);
        throw UsageError("no table " + tname + "; the tables: " + joined(known, 100));
    }
    const sc::TableSpec& spec = *v.table;
    if (spec.index(cname) < 0)
        throw UsageError("the table " + tname + " has no column " + cname + "; its columns: " +
                         joined(spec.names(), 100));
    v.column = &spec.column(cname);
    if (v.column->kind == sc::Kind::text)
        throw UsageError(tname + ":" + cname + " is a text column; a map needs numbers");

    // The age of a row: age_Ma, or the interval's top and base.
    // The tables whose age_Ma is the time of a row (a level, a time step);
    // in thermal-windows it is a result (when a threshold was reached).
    const bool series = (tname == "levels" || tname == "horizons" || tname == "thermal-history") &&
                        cname != "age_Ma";
    const bool intervals = spec.index("age_top_Ma") >= 0 && spec.index("age_base_Ma") >= 0 &&
                           cname != "age_top_Ma" && cname != "age_base_Ma";
    v.ages = slice_ages(o);
    const bool timed = !v.ages.empty();
    if (timed && !series && !intervals)
        throw UsageError("the table " + tname + " has no age for " + cname + ": leave out --age and --ages");

    // The filters, each checked against the schema.
    std::vector<std::pair<std::string, std::string>> filters;
    std::vector<std::string> where = o.where;
    if (o.horizon) where.push_back("horizon=" + std::to_string(*o.horizon));
    for (const std::string& w : where) {
        const std::size_t eq = w.find('=');
        if (eq == std::string::npos || eq == 0) throw UsageError("--where: " + w + " is not COLUMN=VALUE");
        const std::string col = w.substr(0, eq);
        if (spec.index(col) < 0)
            throw UsageError("--where: the table " + tname + " has no column " + col + "; its columns: " +
                             joined(spec.names(), 100));
        filters.emplace_back(col, w.substr(eq + 1));
    }

    v.table_file = table_path(o.tables, tname);
    const Csv c = read_csv(v.table_file);
    const int cw = find_column(c, "well"), cv = find_column(c, cname);
    if (cw < 0 || cv < 0)
        throw UsageError(v.table_file + ", line 1: no column " + (cw < 0 ? std::string("well") : cname));
    const int ca = series ? find_column(c, "age_Ma") : -1;
    const int ctop = intervals ? find_column(c, "age_top_Ma") : -1;
    const int cbase = intervals ? find_column(c, "age_base_Ma") : -1;
    std::vector<std::pair<int, std::string>> fcols;
    for (const auto& [col, val] : filters) {
        const int k = find_column(c, col);
        if (k < 0) throw UsageError(v.table_file + ", line 1: no column " + col);
        fcols.emplace_back(k, val);
    }

    // The rows of each well of the map, in the file's order.
    std::map<std::string, std::size_t> index;
    for (std::size_t w = 0; w < loc.wells.size(); ++w) index[loc.wells[w].name] = w;
    std::vector<std::vector<std::size_t>> rows(loc.wells.size());
    std::vector<bool> any_row(loc.wells.size(), false);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
        const auto it = index.find(field(c.rows[r], cw));
        if (it == index.end()) continue;
        any_row[it->second] = true;
        bool keep = true;
        for (const auto& [k, val] : fcols) {
            const std::string& f = field(c.rows[r], k);
            const std::optional<double> a = number(f), b = number(val);
            keep = keep && (a && b ? *a == *b : f == val);
        }
        if (keep) rows[it->second].push_back(r);
    }

    // The key columns that tell rows of one well apart, for the messages.
    std::vector<std::string> keys;
    for (const sc::Column& col : spec.columns)
        if (col.name != "well" && col.name != "well_name" && col.kind != sc::Kind::real32 &&
            col.kind != sc::Kind::real64)
            keys.emplace_back(col.name);
    const std::string select = keys.empty() ? "" : " (select with --where on " + joined(keys, 100) + ")";

    const std::size_t nslices = timed ? v.ages.size() : 1;
    v.values.assign(nslices, std::vector<double>(loc.wells.size(), NONE));
    v.absent.assign(loc.wells.size(), false);
    for (std::size_t w = 0; w < loc.wells.size(); ++w) {
        const std::string& name = loc.wells[w].name;
        if (!any_row[w]) {
            v.absent[w] = true;
            const std::string err = (std::filesystem::path(o.tables) / (name + ".err")).string();
            std::error_code ec;
            v.left_out.push_back(name + ": no rows in " + v.table_file +
                                 (std::filesystem::exists(err, ec) ? " (its run failed: " + err + ")" : ""));
            continue;
        }
        const std::vector<std::size_t>& rw = rows[w];
        const auto value = [&](std::size_t r) { return number(field(c.rows[r], cv)).value_or(NONE); };
        if (!timed) {
            if (rw.size() > 1)
                throw UsageError("the well " + name + " has " + std::to_string(rw.size()) + " rows in " +
                                 v.table_file + (series || intervals ? "; give --age or --ages" : "") + select);
            if (rw.size() == 1) v.values[0][w] = value(rw[0]);
            continue;
        }
        if (series) {
            // (age, value) in ascending age; two rows at one age are a usage error.
            std::vector<std::pair<double, double>> s;
            for (std::size_t r : rw)
                if (const std::optional<double> a = number(field(c.rows[r], ca))) s.emplace_back(*a, value(r));
            std::sort(s.begin(), s.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (std::size_t k = 1; k < s.size(); ++k)
                if (s[k].first == s[k - 1].first)
                    throw UsageError("the well " + name + " has two rows at " + std::to_string(s[k].first) +
                                     " Ma in " + v.table_file + select);
            for (std::size_t j = 0; j < v.ages.size(); ++j) {
                const double a = v.ages[j];
                const auto hi = std::lower_bound(s.begin(), s.end(), a,
                                                 [](const auto& p, double t) { return p.first < t; });
                if (hi == s.end()) continue;
                if (hi->first == a) {
                    v.values[j][w] = hi->second;
                } else if (hi != s.begin()) {
                    const auto lo = hi - 1;
                    const double f = (a - lo->first) / (hi->first - lo->first);
                    v.values[j][w] = lo->second + f * (hi->second - lo->second);
                }
            }
        } else {
            for (std::size_t j = 0; j < v.ages.size(); ++j) {
                const double a = v.ages[j];
                int found = 0;
                for (std::size_t r : rw) {
                    const std::optional<double> top = number(field(c.rows[r], ctop)),
                                                base = number(field(c.rows[r], cbase));
                    if (top && base && *top <= a && a <= *base) {
                        // The younger interval at a shared boundary: the first
                        // found in ascending top, so keep the one of least top.
                        if (found == 0 || *top < number(field(c.rows[static_cast<std::size_t>(found - 1)], ctop)).value_or(0))
                            found = static_cast<int>(r) + 1;
                    }
                }
                if (found) v.values[j][w] = value(static_cast<std::size_t>(found - 1));
            }
        }
    }
    return v;
}

}  // namespace wellsuite_cli
