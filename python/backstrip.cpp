// Run files and their burial histories in Python.
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common.hpp"
#include "records/io.hpp"
#include "wellsuite/backstrip.hpp"
#include "wellsuite/import_runfile.hpp"
#include "wellsuite/levdat.hpp"
#include "wellsuite/runfile.hpp"

namespace wellsuite_python {

namespace {

namespace an = wellsuite::analysis;
namespace sc = wellsuite::schema;

std::shared_ptr<PyRunFile> read_run_text(const std::string& text, const PyParameters& p,
                                         const std::string& name, const std::string& well) {
    auto r = std::make_shared<PyRunFile>();
    records::TextReader in(text);
    records::VectorWriter notes;
    {
        py::gil_scoped_release nogil;
        r->file = an::read_run_file(in, p.prm.lit, notes);
    }
    r->text = text;
    r->name = name;
    r->well = well_id(well, name, r->file.header.WELLNM);
    r->warnings = std::move(notes.records);
    return r;
}

// A run file from values: written by the suite's run-file writer (the
// reader's checks and messages, values as the shortest text of their single
// precision) and read back by the run-file reader, so that it equals the
// file typed with those numbers.
std::shared_ptr<PyRunFile> make_run_file(const PyParameters& p, const std::string& well_name,
                                         const std::vector<std::array<double, 6>>& horizons,
                                         const std::vector<std::array<double, 3>>& units,
                                         const std::vector<std::array<double, 4>>& functions,
                                         double rotary_table, double water_depth, bool depth_feet,
                                         bool sea_feet, const std::array<double, 8>& plot_scale,
                                         const std::string& well) {
    const char* const CALL = "make_run_file";
    auto at = [](const char* list, std::size_t k, const char* field) {
        return std::string(list) + "[" + std::to_string(k) + "]." + field;
    };
    wellsuite::import::RunModel model;
    model.well_name = well_name;
    model.depth_feet = depth_feet;
    model.sea_feet = sea_feet;
    model.rotary_table = finite32(CALL, "rotary_table", rotary_table);
    model.water_depth = finite32(CALL, "water_depth", water_depth);
    for (std::size_t k = 0; k < plot_scale.size(); ++k)
        model.plot_scale[k] = finite32(CALL, "plot_scale[" + std::to_string(k) + "]", plot_scale[k]);
    for (std::size_t k = 0; k < horizons.size(); ++k) {
        const auto& h = horizons[k];
        wellsuite::import::RunHorizon x;
        x.age = finite32(CALL, at("horizons", k, "age_Ma"), h[0]);
        x.depth = finite32(CALL, at("horizons", k, "depth"), h[1]);
        x.water_min = finite32(CALL, at("horizons", k, "water_depth_min"), h[2]);
        x.water_max = finite32(CALL, at("horizons", k, "water_depth_max"), h[3]);
        x.sea_min = finite32(CALL, at("horizons", k, "sea_level_min"), h[4]);
        x.sea_max = finite32(CALL, at("horizons", k, "sea_level_max"), h[5]);
        model.horizons.push_back(x);
    }
    for (std::size_t k = 0; k < units.size(); ++k) {
        const auto& u = units[k];
        wellsuite::import::RunUnit x;
        x.lith = whole(CALL, at("units", k, "lithology"), u[0]);
        x.function = whole(CALL, at("units", k, "function"), u[1]);
        x.grain_density = finite32(CALL, at("units", k, "grain_density_kg_m3"), u[2]);
        model.units.push_back(x);
    }
    for (std::size_t k = 0; k < functions.size(); ++k) {
        const auto& f = functions[k];
        wellsuite::import::RunFunction x;
        x.number = whole(CALL, at("functions", k, "number"), f[0]);
        x.type = whole(CALL, at("functions", k, "type"), f[1]);
        x.alpha = finite32(CALL, at("functions", k, "alpha"), f[2]);
        x.beta = finite32(CALL, at("functions", k, "beta"), f[3]);
        model.functions.push_back(x);
    }
    std::ostringstream out;
    wellsuite::import::write_run_file(model, p.prm.lit.NLT, out);
    return read_run_text(out.str(), p, "", well);
}

// The level and interval fields of the core by the reports' code of their
// column in the tables levels and intervals.
constexpr std::pair<std::string_view, float an::LevelData::*> LEVEL_FIELDS[] = {
    {"UDB", &an::LevelData::UDB}, {"ZT", &an::LevelData::ZT},   {"Y", &an::LevelData::Y},
    {"YAX", &an::LevelData::YAX}, {"YAM", &an::LevelData::YAM}, {"YSS", &an::LevelData::YSS},
    {"PSM", &an::LevelData::PSM},
};
constexpr std::pair<std::string_view, float an::IntervalData::*> INTERVAL_FIELDS[] = {
    {"S", &an::IntervalData::S},       {"RS", &an::IntervalData::RS},     {"SA", &an::IntervalData::SA},
    {"SR", &an::IntervalData::SR},     {"RSR", &an::IntervalData::RSR},   {"SAR", &an::IntervalData::SAR},
    {"UDBR", &an::IntervalData::UDBR}, {"ZTR", &an::IntervalData::ZTR},   {"YAXR", &an::IntervalData::YAXR},
    {"YAMR", &an::IntervalData::YAMR}, {"YSSR", &an::IntervalData::YSSR},
};

template <class Field, std::size_t N>
Field field_of(const std::pair<std::string_view, Field> (&fields)[N], std::string_view code) {
    for (const auto& [c, f] : fields)
        if (!code.empty() && c == code) return f;
    return nullptr;
}

// The arrays of a burial history, each made from the core's records on its
// first use and kept (the call itself makes none: a caller that reads a few
// arrays pays for those; writing the tables costs several times the
// backstrip): the real columns of the tables levels and intervals by their
// names, the table horizons as two (n+1) x (n+1) matrices [horizon, level],
// and the well's units after the defaults. history_array gives None for a
// column whose field is not listed here: that one is read from its table
// (burial_array). tests/python/test_tables.py checks every array against
// the table's column, bit for bit.
py::object history_array(const an::BurialHistory& h, const std::string& key) {
    const an::RunData& d = h.well;
    const py::ssize_t n = d.NU;
    if (key == "age_Ma") return array1<float>(n + 1, [&](auto k) { return d.AGE[k]; });
    if (key == "age_top_Ma") return array1<float>(n, [&](auto l) { return d.AGE[l]; });
    if (key == "age_base_Ma") return array1<float>(n, [&](auto l) { return d.AGE[l + 1]; });
    if (key == "depth_km") return array1<float>(n + 1, [&](auto k) { return d.DEPTH[k]; });
    if (key == "depth_below_sea_floor_km" || key == "depth_below_sea_level_km") {
        const bool floor = key == "depth_below_sea_floor_km";
        py::array_t<float> a({n + 1, n + 1});
        float* z = a.mutable_data();
        for (py::ssize_t i = 0; i <= n; ++i)
            for (py::ssize_t k = 0; k <= n; ++k)
                z[i * (n + 1) + k] = k > i   ? NaN32
                                     : floor ? d.ZDEC(i, k)
                                             : an::burial_depth(d, static_cast<int>(i), static_cast<int>(k));
        return frozen(a);
    }
    if (key == "lithology") return array1<int16_t>(n, [&](auto i) { return d.LITH[i + 1]; });
    if (key == "grain_density_kg_m3") return array1<float>(n, [&](auto i) { return d.GDENS[i + 1]; });
    if (key == "function_type") return array1<int16_t>(n, [&](auto i) { return d.FTYPE[d.IFUNC[i + 1]]; });
    if (key == "function_alpha") return array1<float>(n, [&](auto i) { return d.FPAR(1, d.IFUNC[i + 1]); });
    if (key == "function_beta") return array1<float>(n, [&](auto i) { return d.FPAR(2, d.IFUNC[i + 1]); });
    for (const sc::Column& c : sc::table("levels").columns)
        if (c.name == key) {
            if (auto f = field_of(LEVEL_FIELDS, c.code))
                return array1<float>(n + 1, [&](auto k) { return h.levels[k].*f; });
            return py::none();
        }
    for (const sc::Column& c : sc::table("intervals").columns)
        if (c.name == key) {
            if (auto f = field_of(INTERVAL_FIELDS, c.code))
                return array1<float>(n, [&](auto l) { return h.intervals[l + 1].*f; });
            return py::none();
        }
    return py::none();
}

// The names of the arrays history_array makes, in the order of the dict
// arrays: the columns of levels, then of intervals, then the rest.
std::vector<std::string> history_keys() {
    std::vector<std::string> keys;
    for (const char* table : {"levels", "intervals"})
        for (const sc::Column& c : sc::table(table).columns) {
            const std::string key(c.name);
            const bool age = key == "age_Ma" || key == "age_top_Ma" || key == "age_base_Ma";
            const bool field = std::string_view(table) == "levels" ? field_of(LEVEL_FIELDS, c.code) != nullptr
                                                                   : field_of(INTERVAL_FIELDS, c.code) != nullptr;
            if ((age || field) && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
    for (const char* key : {"depth_km", "depth_below_sea_floor_km", "depth_below_sea_level_km", "lithology",
                            "grain_density_kg_m3", "function_type", "function_alpha", "function_beta"})
        keys.emplace_back(key);
    return keys;
}

const std::vector<std::string_view> BURIAL_TABLES = {"levels", "intervals", "horizons"};

py::dict burial_table(const PyBurialHistory& b, const std::string& name) {
    const std::size_t k = table_choice(name, BURIAL_TABLES);
    return cached_table(b.tables, name, [&] {
        sc::Rows levels(sc::table("levels")), intervals(sc::table("intervals")), horizons(sc::table("horizons"));
        sc::backstrip_rows(b.id, *b.history, levels, intervals, horizons);
        const sc::Rows* rows[] = {&levels, &intervals, &horizons};
        return table_dict(*rows[k]);
    });
}

std::shared_ptr<PyBurialHistory> backstrip(const PyRunFile& f, const PyParameters& p) {
    // Made where it stays: the run file's 45 KB of well arrays are copied
    // once, into the history the result holds.
    auto h = std::make_shared<an::BurialHistory>(f.file.header, f.file.data, std::vector<an::LevelData>{},
                                                 std::vector<an::IntervalData>{});
    {
        py::gil_scoped_release nogil;
        an::backstrip_in_place(*h, p.prm);
    }
    auto r = std::make_shared<PyBurialHistory>();
    r->id = {f.well, sc::header_name(h->header.WELLNM)};
    r->history = std::move(h);
    return r;
}

// An array of the history by name: kept from its first use, else made
// from the core's records (history_array), else the column of the table
// levels or intervals (table), kept for the next use.
py::object burial_array(const PyBurialHistory& b, const std::string& key, const char* table) {
    if (PyObject* kept = PyDict_GetItemString(b.arrays.ptr(), key.c_str()))
        return py::reinterpret_borrow<py::object>(kept);
    py::object a = history_array(*b.history, key);
    if (a.is_none()) {
        if (table == nullptr) throw std::logic_error("BurialHistory: no array " + key);
        a = burial_table(b, table)[key.c_str()];
    }
    // Kept unless another thread kept one first: every use gives one object.
    PyObject* kept = PyDict_SetDefault(b.arrays.ptr(), py::str(key).ptr(), a.ptr());
    if (kept == nullptr) throw py::error_already_set();
    return py::reinterpret_borrow<py::object>(kept);
}

// The doc of an array that is a column of a table: its meaning, the
// reports' code, kind and unit.
std::string column_doc(const sc::TableSpec& t, const sc::Column& c) {
    std::string doc(c.meaning);
    doc += " (";
    if (!c.code.empty()) doc += std::string(c.code) + ", ";
    doc += c.kind == sc::Kind::real32 ? "float32" : "float64";
    if (!c.unit.empty()) doc += ", " + std::string(c.unit);
    doc += "; column of the table " + std::string(t.name) + ": one value per row)";
    return doc;
}

// One read-only property per array, documented with its unit.
struct ArrayDoc {
    const char* name;
    const char* doc;
};

constexpr ArrayDoc BURIAL_ARRAYS[] = {
    {"depth_km", "Present depth of horizon k = 0..n below the sea floor (float32, km)."},
    {"depth_below_sea_floor_km",
     "Decompacted depths: [i, k] the depth of horizon i below the sea floor at level k (ZDEC, "
     "float32, km; (n+1) x (n+1), NaN above the diagonal k > i); the horizons table in a matrix."},
    {"depth_below_sea_level_km",
     "Depths of horizon i below sea level at level k (mean water depth and sea level; float32, km; "
     "(n+1) x (n+1), NaN for k > i); the horizons table in a matrix."},
    {"lithology", "Lithological type code of each unit (int16, 1..n of the parameter file)."},
    {"grain_density_kg_m3", "Grain density of each unit after the defaults (float32, kg/m3)."},
    {"function_type", "Depth-porosity function type of each unit after the defaults (int16, 1..4)."},
    {"function_alpha", "ALPHA of each unit's depth-porosity function (float32)."},
    {"function_beta", "BETA of each unit's depth-porosity function (float32, 1/km for types 1, 2, 4)."},
};

}  // namespace

void bind_backstrip(py::module_& m) {
    py::class_<PyRunFile, std::shared_ptr<PyRunFile>>(m, "RunFile", R"doc(
The stratigraphy of one well as the run-file reader gives it: header values
in the units of the file, horizons converted to km below the sea floor,
lithological units and depth-porosity functions. Values the file leaves to
the parameter file's defaults are NaN (floats) or 0 (function numbers).

Made by wellsuite.read_run_file or wellsuite.make_run_file; backstripped by
wellsuite.backstrip.)doc")
        .def_property_readonly("well", [](const PyRunFile& r) { return latin1(r.well); },
                               "The well's identifier (str): the name given, else the file's stem, else well_name.")
        .def_property_readonly("well_name", [](const PyRunFile& r) { return name_of(r.file.header.WELLNM); },
                               "Well name of the header (str).")
        .def_property_readonly("rotary_table", [](const PyRunFile& r) { return r.file.header.RTH; },
                               "Rotary table height, depth unit of the file (m or ft).")
        .def_property_readonly("water_depth", [](const PyRunFile& r) { return r.file.header.WDEPTH; },
                               "Present water depth, depth unit of the file (m or ft).")
        .def_property_readonly("depth_feet", [](const PyRunFile& r) { return r.file.header.depth_feet; },
                               "True: section depths, rotary table height and water depth in feet.")
        .def_property_readonly("sea_feet", [](const PyRunFile& r) { return r.file.header.sea_feet; },
                               "True: paleo water depths and sea levels in feet.")
        .def_property_readonly(
            "plot_scale",
            [](const PyRunFile& r) { return array1<float>(8, [&](auto k) { return r.file.header.PSCALE[k]; }); },
            "Plot scale limits (float32): age min, max (Ma), depth min, max (km), sedimentation rate\n"
            "min, max, subsidence or burial rate min, max (cm/1000 y); 0, 0 where none given.")
        .def_property_readonly("unit_count", [](const PyRunFile& r) { return r.file.data.NU; },
                               "Number n of units (n + 1 horizons).")
        .def_property_readonly(
            "age_Ma",
            [](const PyRunFile& r) { return array1<float>(r.file.data.NU + 1, [&](auto k) { return r.file.data.AGE[k]; }); },
            "Age of horizon k = 0..n (float32, Ma).")
        .def_property_readonly(
            "depth_km",
            [](const PyRunFile& r) { return array1<float>(r.file.data.NU + 1, [&](auto k) { return r.file.data.DEPTH[k]; }); },
            "Depth of horizon k below the sea floor (float32, km).")
        .def_property_readonly(
            "water_depth_km",
            [](const PyRunFile& r) {
                const an::RunData& d = r.file.data;
                py::array_t<float> a({static_cast<py::ssize_t>(d.NU + 1), py::ssize_t(2)});
                auto w = a.mutable_unchecked<2>();
                for (int k = 0; k <= d.NU; ++k) w(k, 0) = d.WMIN[k], w(k, 1) = d.WMAX[k];
                return frozen(a);
            },
            "Paleo water depth range of horizon k: [k, 0] minimum, [k, 1] maximum (float32, km).")
        .def_property_readonly(
            "sea_level_km",
            [](const PyRunFile& r) {
                const an::RunData& d = r.file.data;
                py::array_t<float> a({static_cast<py::ssize_t>(d.NU + 1), py::ssize_t(2)});
                auto w = a.mutable_unchecked<2>();
                for (int k = 0; k <= d.NU; ++k) w(k, 0) = d.SLMIN[k], w(k, 1) = d.SLMAX[k];
                return frozen(a);
            },
            "Eustatic sea level range at horizon k: [k, 0] minimum, [k, 1] maximum (float32, km).")
        .def_property_readonly(
            "lithology",
            [](const PyRunFile& r) { return array1<int16_t>(r.file.data.NU, [&](auto i) { return r.file.data.LITH[i + 1]; }); },
            "Lithological type code of unit i = 1..n at index i - 1 (int16).")
        .def_property_readonly(
            "function",
            [](const PyRunFile& r) {
                return array1<int16_t>(r.file.data.NU, [&](auto i) {
                    const int16_t f = r.file.data.IFUNC[i + 1];
                    return f == wellsuite::IUNDEF ? int16_t(0) : f;
                });
            },
            "Function of each unit (int16): 1..m numbered in the order of first use, 0 the type's default.")
        .def_property_readonly(
            "grain_density_kg_m3",
            [](const PyRunFile& r) {
                return array1<float>(r.file.data.NU, [&](auto i) { return defined_or_nan(r.file.data.GDENS[i + 1]); });
            },
            "Grain density of each unit (float32, kg/m3; NaN: the type's default).")
        .def_property_readonly(
            "functions",
            [](const PyRunFile& r) {
                const an::RunData& d = r.file.data;
                py::list l;
                for (int k = 1; k <= d.NF; ++k)
                    l.append(py::make_tuple(d.FTYPE[k], defined_or_nan(d.FPAR(1, k)), defined_or_nan(d.FPAR(2, k))));
                return l;
            },
            "The run file's functions 1..m as (type, ALPHA, BETA) tuples; NaN: the parameter file's default.")
        .def_property_readonly("text", [](const PyRunFile& r) { return py::bytes(r.text); },
                               "The run file's text (bytes): save it to run the well with the programs.")
        .def_property_readonly("name", [](const PyRunFile& r) { return latin1(r.name); },
                               "The file it was read from ('' for text or values).")
        .def_property_readonly(
            "warnings",
            [](const PyRunFile& r) {
                py::list l;
                for (const std::string& s : r.warnings) l.append(latin1(s));
                return l;
            },
            "The reader's warnings (list of str): an excess header record, a redundant function.")
        .def("__repr__", [](const PyRunFile& r) {
            return py::str("<wellsuite.RunFile {!r} ({!r}): {} units>")
                .format(latin1(r.well), name_of(r.file.header.WELLNM), r.file.data.NU);
        });

    auto cls = py::class_<PyBurialHistory, std::shared_ptr<PyBurialHistory>>(m, "BurialHistory", R"doc(
The burial history of a well: decompacted depths, burial and tectonic
subsidence of every level, thicknesses and rates of every interval, as the
result pages of sedhis show them, in single precision (numpy float32).

Levels k = 0..n: level 0 the present, level k the time age_Ma[k] when
horizon k was at the surface. Intervals and units l = 1..n at index l - 1:
the deposition of unit l, from age_Ma[l] to age_Ma[l - 1].

The tables of wellsuite backstrip, with the columns, names and values of
its CSV (docs/tables.md): table(name) as a dict of read-only arrays,
to_dataframe(name) as a pandas DataFrame where pandas is installed, for
name "levels", "intervals" or "horizons".)doc");
    for (const char* table : {"levels", "intervals"}) {
        const sc::TableSpec& t = sc::table(table);
        for (const sc::Column& c : t.columns) {
            if (c.kind != sc::Kind::real32 && c.kind != sc::Kind::real64) continue;
            const std::string key(c.name);
            if (py::hasattr(cls, key.c_str())) continue;  // age_Ma: the levels', the intervals' are age_top_Ma, ...
            cls.def_property_readonly(key.c_str(), [key, table](const PyBurialHistory& b) { return burial_array(b, key, table); },
                                      column_doc(t, c).c_str());
        }
    }
    for (const ArrayDoc& a : BURIAL_ARRAYS) {
        const std::string key = a.name;
        cls.def_property_readonly(a.name, [key](const PyBurialHistory& b) { return burial_array(b, key, nullptr); }, a.doc);
    }
    cls.def_property_readonly("well", [](const PyBurialHistory& b) { return latin1(b.id.well); },
                              "The well's identifier (str): the first column of every table.")
        .def_property_readonly("well_name", [](const PyBurialHistory& b) { return latin1(b.id.well_name); },
                               "The well name of the run file's header (str).")
        .def_property_readonly("unit_count", [](const PyBurialHistory& b) { return b.history->well.NU; },
                               "Number n of units.")
        .def_property_readonly("water_density_kg_m3", [](const PyBurialHistory& b) { return b.history->well.RHOW; },
                               "Water density used (kg/m3).")
        .def_property_readonly("mantle_density_kg_m3", [](const PyBurialHistory& b) { return b.history->well.RHOM; },
                               "Mantle density used (kg/m3).")
        .def_property_readonly("arrays",
                               [keys = history_keys()](const PyBurialHistory& b) {
                                   py::dict all;
                                   for (const std::string& key : keys) all[key.c_str()] = burial_array(b, key, nullptr);
                                   for (auto [key, a] : b.arrays)
                                       if (!all.contains(key)) all[key] = a;
                                   return all;
                               },
                               "Every array of the history by name (a new dict of the read-only arrays).")
        .def_property_readonly("tables", [](const PyBurialHistory&) { return table_names(BURIAL_TABLES); },
                               "Names of the tables of table() and to_dataframe(): levels, intervals, horizons.")
        .def("table", &burial_table, py::arg("name"),
             "One table (levels, intervals or horizons) as a dict of read-only arrays: the columns,\n"
             "names and values of the CSV of wellsuite backstrip (docs/tables.md).")
        .def("__repr__", [](const PyBurialHistory& b) {
            return py::str("<wellsuite.BurialHistory {!r} ({!r}): {} units>")
                .format(latin1(b.id.well), latin1(b.id.well_name), b.history->well.NU);
        });

    m.def("_read_run_file", &read_run_text, py::arg("text"), py::arg("params"), py::arg("name"), py::arg("well") = "");
    m.def("_make_run_file", &make_run_file, py::arg("params"), py::arg("well_name"), py::arg("horizons"),
          py::arg("units"), py::arg("functions"), py::arg("rotary_table"), py::arg("water_depth"),
          py::arg("depth_feet"), py::arg("sea_feet"), py::arg("plot_scale"), py::arg("well") = "");
    m.def("backstrip", &backstrip, py::arg("well"), py::arg("params"), R"doc(
backstrip(well, params) -> BurialHistory

The burial history of a run file: resolves what the file leaves to the
defaults of the parameter set's lithology table (grain densities, function
types and parameters), takes the densities of water and mantle from params,
decompacts every horizon at every level, corrects for the sediment load and
computes the level and interval quantities, exactly as sedhis does.

well: a RunFile (read_run_file, make_run_file); params: a Parameters
read for sedhis (with the densities). Raises wellsuite.Error with the
error-log records of the step that fails (a default not defined, a solid
volume below 0, ...). Releases the GIL: wells run in parallel on threads.)doc");
}

}  // namespace wellsuite_python
