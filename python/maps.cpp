// wellsuite._maps: the maps of `wellsuite map` as numpy arrays. A module of
// its own, because it links GDAL (through the maps library of the map
// program): `import wellsuite` stays free of GDAL's libraries, and
// wellsuite.maps imports this module on its first call. The values are read
// and gridded by the same code as the command (programs/wellsuite/map_data
// and maps/maps); no file is written.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cpl_conv.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "programs/wellsuite/command.hpp"
#include "programs/wellsuite/map_data.hpp"
#include "programs/wellsuite/maps/maps.hpp"
#include "programs/wellsuite/output.hpp"

namespace py = pybind11;
namespace wc = wellsuite_cli;
namespace wm = wellsuite_maps;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A number as the text the command line would give, read back exactly.
std::string exact(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

[[noreturn]] void refuse(const std::string& field, const std::string& what, const py::handle& got) {
    throw py::value_error("maps: " + field + " must be " + what + " (got " + py::repr(got).cast<std::string>() +
                          ")");
}

// A finite number (positive when asked), as the options' checks take it.
double number(const py::handle& x, const char* field, bool positive) {
    if (PyBool_Check(x.ptr()) || !PyNumber_Check(x.ptr()))
        throw py::type_error(std::string("maps: ") + field + " must be a number, not " +
                             py::str(py::type::handle_of(x).attr("__name__")).cast<std::string>());
    const double v = py::float_(py::reinterpret_borrow<py::object>(x)).cast<double>();
    if (!std::isfinite(v) || (positive && !(v > 0)))
        refuse(field, positive ? "a positive finite number" : "a finite number", x);
    return v;
}

std::optional<double> optional_number(const py::object& x, const char* field, bool positive) {
    if (x.is_none()) return std::nullopt;
    return number(x, field, positive);
}

long long whole(const py::handle& x, const char* field, long long lo, long long hi) {
    if (PyBool_Check(x.ptr()) || !PyLong_Check(x.ptr()))
        throw py::type_error(std::string("maps: ") + field + " must be an int");
    const long long v = x.cast<long long>();
    if (v < lo || v > hi) refuse(field, "from " + std::to_string(lo) + " to " + std::to_string(hi), x);
    return v;
}

// A list of numbers or a str ("0,10,20", "0:100:10") as the text of --ages
// or --extent.
std::string number_list(const py::object& x, const char* field) {
    if (py::isinstance<py::str>(x)) return x.cast<std::string>();
    if (!py::isinstance<py::sequence>(x) && !py::hasattr(x, "__iter__"))
        throw py::type_error(std::string("maps: ") + field + " must be a sequence of numbers or a str");
    std::string s;
    for (const py::handle& v : x) s += (s.empty() ? "" : ",") + exact(number(v, field, false));
    if (s.empty()) refuse(field, "a non-empty sequence", x);
    return s;
}

// The maps of one call, before they become Python objects.
struct Result {
    wc::MapLocations loc;
    wc::MapValues v;
    wm::Grid g;
    std::string wkt, method;
    std::vector<std::vector<float>> cells;   // [slice], NODATA where none
    std::vector<std::string> notes;
};

Result grid_all(const wc::MapOptions& o) {
    Result r;
    r.loc = wc::read_locations(o.manifest, o.crs);
    r.v = wc::read_values(o, r.loc);
    r.wkt = wm::crs_wkt(r.loc.epsg);
    r.g = wm::map_grid(o, r.loc.wells);
    r.method = wm::method_description(o);
    // GDAL's threads for this thread's calls only.
    const unsigned threads = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    CPLSetThreadLocalConfigOption("GDAL_NUM_THREADS", std::to_string(threads).c_str());
    r.cells.resize(r.v.values.size());
    for (std::size_t j = 0; j < r.v.values.size(); ++j) {
        const std::string label = r.v.ages.empty() ? "the map" : wc::shortest(r.v.ages[j]) + " Ma";
        const wm::SliceWells s = wm::slice_wells(r.loc, r.v, j);
        if (!s.without.empty())
            r.notes.push_back(label + ": no value at " + std::to_string(s.without.size()) + " well" +
                              (s.without.size() > 1 ? "s" : "") + " (outside the ages of their rows, or empty)");
        const std::string e = wm::grid_slice(o, r.g, s, r.cells[j]);
        if (!e.empty()) {
            r.notes.push_back(label + ": " + e);
            r.cells[j].assign(static_cast<std::size_t>(r.g.nx) * static_cast<std::size_t>(r.g.ny),
                              static_cast<float>(wm::NODATA));
        }
    }
    CPLSetThreadLocalConfigOption("GDAL_NUM_THREADS", nullptr);
    return r;
}

py::object maps(const std::string& quantity, const py::object& manifest, const py::object& tables,
                const py::object& crs, const py::object& age, const py::object& ages, const py::object& where,
                const py::object& horizon, const std::string& method, const py::object& power,
                const py::object& smoothing, const py::object& radius, const py::object& max_points,
                const py::object& min_points, const py::object& cell_size, const py::object& extent,
                const py::object& margin, const py::object& max_distance, const py::object& jobs) {
    py::module_ os = py::module_::import("os");
    wc::MapOptions o;
    o.quantity = quantity;
    o.manifest = os.attr("fspath")(manifest).cast<std::string>();
    o.tables = os.attr("fspath")(tables).cast<std::string>();
    if (!crs.is_none()) o.crs = crs.cast<std::string>();
    if (!age.is_none() && !ages.is_none()) throw py::value_error("maps: give age or ages, not both");
    o.age = optional_number(age, "age", false);
    if (!ages.is_none()) o.ages = number_list(ages, "ages");
    if (py::isinstance<py::dict>(where)) {
        for (const auto& [k, val] : where.cast<py::dict>())
            o.where.push_back(py::str(k).cast<std::string>() + "=" + py::str(val).cast<std::string>());
    } else if (!where.is_none()) {
        for (const py::handle& w : where) o.where.push_back(w.cast<std::string>());
    }
    if (!horizon.is_none()) o.horizon = whole(horizon, "horizon", 0, 100000);
    if (method != "invdist" && method != "linear" && method != "nearest" && method != "average")
        throw py::value_error("maps: method must be 'invdist', 'linear', 'nearest' or 'average', not '" + method +
                              "'");
    o.method = method;
    o.power = number(power, "power", true);
    o.smoothing = number(smoothing, "smoothing", false);
    o.radius = optional_number(radius, "radius", true);
    o.max_points = static_cast<unsigned>(whole(max_points, "max_points", 0, 1000000));
    o.min_points = static_cast<unsigned>(whole(min_points, "min_points", 0, 1000000));
    o.cell_size = optional_number(cell_size, "cell_size", true);
    if (!extent.is_none()) o.extent = number_list(extent, "extent");
    o.margin = optional_number(margin, "margin", false);
    o.max_distance = optional_number(max_distance, "max_distance", true);
    o.jobs = static_cast<unsigned>(whole(jobs, "jobs", 0, std::numeric_limits<unsigned>::max()));

    Result r;
    try {
        py::gil_scoped_release nogil;
        r = grid_all(o);
    } catch (const wc::UsageError& e) {
        const std::string m = e.what();
        // A file that is not there is the OSError of any reader.
        const std::string missing = "cannot find the file ";
        if (m.rfind(missing, 0) == 0) {
            PyErr_SetObject(PyExc_FileNotFoundError,
                            py::make_tuple(ENOENT, m, m.substr(missing.size())).ptr());
            throw py::error_already_set();
        }
        throw py::value_error("maps: " + m);
    }

    const std::size_t ns = r.v.values.size(), nw = r.loc.wells.size();
    const auto nx = static_cast<py::ssize_t>(r.g.nx), ny = static_cast<py::ssize_t>(r.g.ny);
    py::array_t<float> grids({static_cast<py::ssize_t>(ns), ny, nx});
    float* gp = grids.mutable_data();
    for (std::size_t j = 0; j < ns; ++j)
        for (std::size_t k = 0; k < r.cells[j].size(); ++k)
            *gp++ = r.cells[j][k] == static_cast<float>(wm::NODATA) ? std::numeric_limits<float>::quiet_NaN()
                                                                     : r.cells[j][k];
    py::array_t<double> values({static_cast<py::ssize_t>(ns), static_cast<py::ssize_t>(nw)});
    double* vp = values.mutable_data();
    for (std::size_t j = 0; j < ns; ++j)
        for (std::size_t w = 0; w < nw; ++w) *vp++ = r.v.absent[w] ? NaN : r.v.values[j][w];
    py::array_t<double> ages_a(static_cast<py::ssize_t>(r.v.ages.size()));
    std::copy(r.v.ages.begin(), r.v.ages.end(), ages_a.mutable_data());
    py::array_t<double> xs(static_cast<py::ssize_t>(nw)), ys(static_cast<py::ssize_t>(nw));
    py::list names;
    py::dict left_out;
    for (std::size_t w = 0, k = 0; w < nw; ++w) {
        xs.mutable_data()[w] = r.loc.wells[w].x;
        ys.mutable_data()[w] = r.loc.wells[w].y;
        names.append(r.loc.wells[w].name);
        if (r.v.absent[w]) left_out[py::str(r.loc.wells[w].name)] = r.v.left_out[k++];
    }
    py::dict d;
    d["quantity"] = std::string(r.v.table->name) + ":" + std::string(r.v.column->name);
    d["unit"] = std::string(r.v.column->unit);
    d["meaning"] = std::string(r.v.column->meaning);
    d["ages"] = ages_a;
    d["grids"] = grids;
    d["geotransform"] = py::make_tuple(r.g.xmin, r.g.cell, 0.0, r.g.ymax, 0.0, -r.g.cell);
    d["extent"] = py::make_tuple(r.g.xmin, r.g.ymin, r.g.xmax, r.g.ymax);
    d["cell_size"] = r.g.cell;
    d["crs"] = "EPSG:" + std::to_string(r.loc.epsg);
    d["wkt"] = r.wkt;
    d["method"] = r.method;
    d["wells"] = names;
    d["x"] = xs;
    d["y"] = ys;
    d["values"] = values;
    d["left_out"] = left_out;
    d["notes"] = r.notes;
    return d;
}

}  // namespace

PYBIND11_MODULE(_maps, m) {
    m.doc() = "The maps of wellsuite map as arrays (use wellsuite.maps); links GDAL.";
    m.def("maps", &maps, py::arg("quantity"), py::kw_only(), py::arg("manifest"), py::arg("tables") = ".",
          py::arg("crs") = py::none(), py::arg("age") = py::none(), py::arg("ages") = py::none(),
          py::arg("where") = py::none(), py::arg("horizon") = py::none(), py::arg("method") = "linear",
          py::arg("power") = 2.0, py::arg("smoothing") = 0.0, py::arg("radius") = py::none(),
          py::arg("max_points") = 0, py::arg("min_points") = 0, py::arg("cell_size") = py::none(),
          py::arg("extent") = py::none(), py::arg("margin") = py::none(), py::arg("max_distance") = py::none(),
          py::arg("jobs") = 0,
          "The grids of a column of a result table over the wells of a manifest, as a dict (see wellsuite.maps).");
}
