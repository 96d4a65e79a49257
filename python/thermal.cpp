// The thermal and maturity history of a backstripped well in Python.
#include <pybind11/stl.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common.hpp"
#include "records/text.hpp"
#include "wellsuite/burial_thermal.hpp"
#include "wellsuite/reactions.hpp"
#include "wellsuite/thermal.hpp"

namespace wellsuite_python {

namespace {

namespace th = wellsuite::thermal;

struct PyThermalData {
    th::ThermalData data;
};

namespace sc = wellsuite::schema;

struct PyThermalResult {
    th::ThermalResult result;
    sc::WellId id;
    py::dict tables;  // by name, as made (cached_table)
};

struct PyCalibration {
    th::Calibration calibration;
    sc::WellId id;
    py::dict tables;
};

std::shared_ptr<PyThermalData> read_thermal_text(const std::string& text, const PyParameters& p,
                                                 const std::string& name) {
    std::vector<std::string> names;
    for (int t = 1; t <= p.prm.lit.NLT; ++t) names.emplace_back(records::trim_right(p.prm.lit.LITNAM[t]));
    auto r = std::make_shared<PyThermalData>();
    py::gil_scoped_release nogil;
    std::istringstream in(text);
    r->data = th::read_thermal_file(in, name, names);
    return r;
}

// Gives d's source rocks their sets from the text of its kinetics file
// (named name in messages).
void attach_kinetics_text(PyThermalData& d, const std::string& text, const std::string& name) {
    py::gil_scoped_release nogil;
    std::istringstream in(text);
    th::attach_kinetics(d.data, th::read_kinetics_file(in, name), name);
}

py::array_t<double> series(const th::AgeSeries& s) {
    py::array_t<double> a({static_cast<py::ssize_t>(s.size()), py::ssize_t(2)});
    auto r = a.mutable_unchecked<2>();
    for (std::size_t k = 0; k < s.size(); ++k) r(k, 0) = s[k].age_Ma, r(k, 1) = s[k].value;
    return frozen(a);
}

template <class T, class Row, class F>
py::array_t<T> column(const std::vector<Row>& rows, F get) {
    return array1<T>(static_cast<py::ssize_t>(rows.size()), [&](auto k) { return get(rows[k]); });
}

// The tables of a thermal result, named as wellsuite thermal's --table
// names them (the calibration's only on a Calibration).
const std::vector<std::string_view> THERMAL_TABLES = {"thermal-history", "thermal-present", "thermal-windows",
                                                      "thermal-temperatures", "thermal-reflectances",
                                                      "thermal-misfit", "generation", "generation-windows"};
const std::vector<std::string_view> CALIBRATION_TABLES = {"thermal-calibration"};

py::dict thermal_table(const py::dict& cache, const sc::WellId& id, sc::ThermalTable t, const th::ThermalResult& r,
                       const th::Calibration* c) {
    const std::string name(sc::thermal_table_name(t));
    return cached_table(cache, name, [&] {
        sc::Rows rows(sc::table(name));
        sc::thermal_rows(id, t, r, c, rows);
        return table_dict(rows);
    });
}

// The words of wellsuite thermal's --calibrate and --target; the spellings
// of earlier versions of the module are refused with the word that took
// their place.
th::CalibrationMode mode_of(const std::string& s) {
    if (s == "heat-flow") return th::CalibrationMode::constant_heat_flow;
    if (s == "heat-flow-scale") return th::CalibrationMode::heat_flow_scale;
    if (s == "constant_heat_flow") throw py::value_error("calibrate=\"constant_heat_flow\" is now calibrate=\"heat-flow\"");
    if (s == "heat_flow_scale") throw py::value_error("calibrate=\"heat_flow_scale\" is now calibrate=\"heat-flow-scale\"");
    throw py::value_error("calibrate must be 'heat-flow' or 'heat-flow-scale', not '" + s + "'");
}

th::MisfitTarget target_of(const std::string& s) {
    if (s == "ro") return th::MisfitTarget::reflectance;
    if (s == "temperature") return th::MisfitTarget::temperature;
    if (s == "combined") return th::MisfitTarget::combined;
    if (s == "reflectance") throw py::value_error("target=\"reflectance\" is now target=\"ro\"");
    throw py::value_error("target must be 'ro', 'temperature' or 'combined', not '" + s + "'");
}

// The reflectance model of a name as --maturity-model takes it.
th::MaturityModel maturity_model_of(const std::string& s) {
    if (const auto m = th::maturity_model_from_name(s)) return *m;
    std::string names;
    for (th::MaturityModel m : th::MATURITY_MODELS)
        names += (names.empty() ? "'" : "' or '") + std::string(th::maturity_model_name(m));
    throw py::value_error("maturity_model must be " + names + "', not '" + s + "'");
}

// The thermal data with the longest time step of time_step (Ma; None keeps
// the file's), as --time-step gives it, and the reflectance model of
// maturity_model (None keeps the file's), as --maturity-model gives it.
std::shared_ptr<const th::ThermalData> with_time_step(const char* call, std::shared_ptr<PyThermalData> d,
                                                      const std::optional<double>& time_step,
                                                      const std::optional<std::string>& maturity_model) {
    if (!time_step && !maturity_model) return {d, &d->data};
    auto copy = std::make_shared<th::ThermalData>(d->data);
    if (time_step) copy->parameters.time_step_Ma = finite(call, "time_step", *time_step);
    if (maturity_model) copy->maturity_model = maturity_model_of(*maturity_model);
    return copy;
}

const char* const THERMAL_RESULT_DOC = R"doc(
The thermal and maturity history of a well (double precision).

step_age_Ma: the step boundaries, oldest first. The tables of wellsuite
thermal, with the same columns, names and values as its CSV
(docs/tables.md): table(name) as a dict of read-only numpy arrays,
to_dataframe(name) as a pandas DataFrame, for name in tables
("thermal-history", "thermal-present", "thermal-windows",
"thermal-temperatures", "thermal-reflectances", "thermal-misfit",
"generation", "generation-windows"). The properties history, present,
windows, temperatures and reflectances are the first five of these,
generation and generation_windows the last two (the transformation ratio
of every source rock at every step from its deposition, and the ages at
which it reaches 0.1, 0.5 and 0.9); misfit the RMS misfits as numbers;
maturity_model the reflectance model of every %Ro ("easy-ro" or
"basin-ro").)doc";

}  // namespace

void bind_thermal(py::module_& m) {
    py::class_<PyThermalData, std::shared_ptr<PyThermalData>>(m, "ThermalData", R"doc(
A thermal parameter file: surface temperature and basal heat flow through
time, thermal properties of the lithological types, measured temperatures
and vitrinite reflectances. Made by wellsuite.read_thermal_file.)doc")
        .def_property_readonly("surface_temperature_C", [](const PyThermalData& d) { return series(d.data.parameters.surface_temperature_C); },
                               "Points (age Ma, deg C) of the surface temperature history (float64, n x 2).")
        .def_property_readonly("heat_flow_mW_m2", [](const PyThermalData& d) { return series(d.data.parameters.heat_flow_mW_m2); },
                               "Points (age Ma, mW/m2) of the basal heat flow history (float64, n x 2).")
        .def_property_readonly(
            "conductivity_W_mK",
            [](const PyThermalData& d) {
                return array1<double>(th::THERMAL_LITH_MAX, [&](auto i) { return d.data.parameters.lith[i + 1].conductivity_W_mK; });
            },
            "Matrix conductivity of types 1..20 (float64, W/m/K; NaN where not defined).")
        .def_property_readonly(
            "heat_production_uW_m3",
            [](const PyThermalData& d) {
                return array1<double>(th::THERMAL_LITH_MAX, [&](auto i) { return d.data.parameters.lith[i + 1].heat_production_uW_m3; });
            },
            "Heat production of the grains of types 1..20 (float64, uW/m3; NaN where not defined).")
        .def_property_readonly("water_conductivity_W_mK", [](const PyThermalData& d) { return d.data.parameters.water_conductivity_W_mK; },
                               "Pore water conductivity (W/m/K).")
        .def_property_readonly("time_step_Ma", [](const PyThermalData& d) { return d.data.parameters.time_step_Ma; },
                               "Longest time step (Ma).")
        .def("__repr__", [](const PyThermalData& d) {
            return py::str("<wellsuite.ThermalData: {} temperatures, {} reflectances>")
                .format(d.data.temperatures.size(), d.data.reflectances.size());
        })
        .def_property_readonly(
            "temperatures",
            [](const PyThermalData& d) {
                const auto& s = d.data.temperatures;
                py::dict t;
                t["depth_km"] = column<double>(s, [](const th::TemperatureSample& x) { return x.depth_km; });
                t["temperature_C"] = column<double>(s, [](const th::TemperatureSample& x) { return x.temperature_C; });
                py::list kinds;
                for (const auto& x : s) kinds.append(latin1(x.kind));
                t["kind"] = kinds;
                return t;
            },
            "Measured temperatures (dict: depth_km below the sea floor, temperature_C, kind).")
        .def_property_readonly(
            "reflectances",
            [](const PyThermalData& d) {
                const auto& s = d.data.reflectances;
                py::dict t;
                t["depth_km"] = column<double>(s, [](const th::ReflectanceSample& x) { return x.depth_km; });
                t["ro_percent"] = column<double>(s, [](const th::ReflectanceSample& x) { return x.ro_percent; });
                return t;
            },
            "Measured vitrinite reflectances (dict: depth_km, ro_percent).")
        .def_property_readonly("maturity_model",
                               [](const PyThermalData& d) { return std::string(th::maturity_model_name(d.data.maturity_model)); },
                               "Reflectance model of the file's MATURITY-MODEL record: 'easy-ro' (default) or 'basin-ro'.")
        .def_property_readonly(
            "source_rocks",
            [](const PyThermalData& d) {
                py::list l;
                for (const th::SourceRock& r : d.data.source_rocks) {
                    py::dict x;
                    x["horizon"] = r.horizon;
                    x["kinetics"] = latin1(r.kinetics_name);
                    x["reactions"] = r.kinetics ? r.kinetics->size() : 0;
                    l.append(x);
                }
                return l;
            },
            "The SOURCE-ROCK records: list of dicts (horizon, kinetics name, reactions of its set: 0 until "
            "the kinetics file is read).")
        .def_property_readonly("kinetics_path", [](const PyThermalData& d) { return th::kinetics_file_path(d.data); },
                               "Path of the KINETICS-FILE (relative to the thermal file's folder), '' without one.");

    py::class_<PyThermalResult, std::shared_ptr<PyThermalResult>>(m, "ThermalResult", THERMAL_RESULT_DOC)
        .def_property_readonly("step_age_Ma",
                               [](const PyThermalResult& r) { return column<double>(r.result.step_age_Ma, [](double a) { return a; }); },
                               "Step boundaries (float64, Ma), oldest first.")
        .def_property_readonly("well", [](const PyThermalResult& r) { return latin1(r.id.well); },
                               "The well's identifier (str): the first column of every table.")
        .def_property_readonly("well_name", [](const PyThermalResult& r) { return latin1(r.id.well_name); },
                               "The well name of the run file's header.")
        .def_property_readonly("tables", [](const PyThermalResult&) { return table_names(THERMAL_TABLES); },
                               "Names of the tables of table() and to_dataframe().")
        .def(
            "table",
            [](const PyThermalResult& r, const std::string& name) {
                return thermal_table(r.tables, r.id, static_cast<sc::ThermalTable>(table_choice(name, THERMAL_TABLES)), r.result, nullptr);
            },
            py::arg("name"), "One table of wellsuite thermal as a dict of read-only arrays (its CSV's columns and values).")
        .def_property_readonly("history", [](const PyThermalResult& r) { return thermal_table(r.tables, r.id, sc::ThermalTable::history, r.result, nullptr); },
                               "Every existing horizon at every step boundary, oldest step first (table thermal-history).")
        .def_property_readonly("present", [](const PyThermalResult& r) { return thermal_table(r.tables, r.id, sc::ThermalTable::present, r.result, nullptr); },
                               "The present-day profile at the horizons and the sample depths, by depth (table thermal-present).")
        .def_property_readonly("windows", [](const PyThermalResult& r) { return thermal_table(r.tables, r.id, sc::ThermalTable::windows, r.result, nullptr); },
                               "Ages (Ma) at which every horizon reaches 0.6, 1.0 and 1.3 %Ro (table thermal-windows).")
        .def_property_readonly("temperatures", [](const PyThermalResult& r) { return thermal_table(r.tables, r.id, sc::ThermalTable::temperatures, r.result, nullptr); },
                               "Measured against modelled temperatures, deg C (table thermal-temperatures).")
        .def_property_readonly("reflectances", [](const PyThermalResult& r) { return thermal_table(r.tables, r.id, sc::ThermalTable::reflectances, r.result, nullptr); },
                               "Measured against modelled reflectances, %Ro (table thermal-reflectances).")
        .def_property_readonly("generation", [](const PyThermalResult& r) { return thermal_table(r.tables, r.id, sc::ThermalTable::generation, r.result, nullptr); },
                               "Transformation ratio of every source rock at every step from its deposition (table generation).")
        .def_property_readonly("generation_windows", [](const PyThermalResult& r) { return thermal_table(r.tables, r.id, sc::ThermalTable::generation_windows, r.result, nullptr); },
                               "Ages (Ma) at which every source rock reaches TR 0.1, 0.5 and 0.9 (table generation-windows).")
        .def_property_readonly("maturity_model",
                               [](const PyThermalResult& r) { return std::string(th::maturity_model_name(r.result.maturity_model)); },
                               "Reflectance model of every %Ro of the result: 'easy-ro' or 'basin-ro'.")
        .def_property_readonly(
            "misfit",
            [](const PyThermalResult& r) {
                const th::Misfit& x = r.result.misfit;
                py::dict d;
                d["temperature_samples"] = x.temperature_samples;
                d["rms_temperature_C"] = x.rms_temperature_C;
                d["reflectance_samples"] = x.reflectance_samples;
                d["rms_ro_percent"] = x.rms_ro_percent;
                d["maturity_model"] = std::string(th::maturity_model_name(r.result.maturity_model));
                return d;
            },
            "RMS misfits (dict named as the columns of thermal-misfit: numbers, NaN without samples, and the "
            "reflectance model).")
        .def("__repr__", [](const PyThermalResult& r) {
            return py::str("<wellsuite.ThermalResult {!r} ({!r}): {} steps, {} horizon states>")
                .format(latin1(r.id.well), latin1(r.id.well_name), r.result.step_age_Ma.size() ? r.result.step_age_Ma.size() - 1 : 0,
                        r.result.history.size());
        });

    py::class_<PyCalibration, std::shared_ptr<PyCalibration>>(m, "Calibration", R"doc(
The calibration of the basal heat flow: best (mW/m2, or the scale of the
heat flow history), misfit there, the misfit curve over the bounds and the
golden-section evaluations (value, misfit: float64 n x 2), and the thermal
result at the best value.)doc")
        .def_property_readonly("best", [](const PyCalibration& c) { return c.calibration.best; }, "The parameter at the minimum.")
        .def_property_readonly("misfit", [](const PyCalibration& c) { return c.calibration.misfit; }, "The misfit at best.")
        .def_property_readonly(
            "curve",
            [](const PyCalibration& c) {
                th::AgeSeries s;
                for (const auto& p : c.calibration.curve) s.push_back({p.value, p.misfit});
                return series(s);
            },
            "The misfit curve: rows (value, misfit), evenly spaced over the bounds.")
        .def_property_readonly(
            "search",
            [](const PyCalibration& c) {
                th::AgeSeries s;
                for (const auto& p : c.calibration.search) s.push_back({p.value, p.misfit});
                return series(s);
            },
            "The golden-section evaluations: rows (value, misfit).")
        .def_property_readonly("result", [](const PyCalibration& c) { return PyThermalResult{c.calibration.result, c.id, py::dict()}; },
                               "The thermal result at best (ThermalResult).")
        .def_property_readonly("calibrate", [](const PyCalibration& c) {
                                   return c.calibration.settings.mode == th::CalibrationMode::constant_heat_flow ? "heat-flow" : "heat-flow-scale";
                               }, "What was calibrated, as calibrate= names it: heat-flow or heat-flow-scale.")
        .def_property_readonly("target", [](const PyCalibration& c) {
                                   const th::MisfitTarget t = c.calibration.settings.target;
                                   return t == th::MisfitTarget::reflectance ? "ro" : t == th::MisfitTarget::temperature ? "temperature" : "combined";
                               }, "The misfit minimised, as target= names it: ro, temperature or combined.")
        .def_property_readonly("well", [](const PyCalibration& c) { return latin1(c.id.well); },
                               "The well's identifier (str): the first column of every table.")
        .def_property_readonly("well_name", [](const PyCalibration& c) { return latin1(c.id.well_name); },
                               "The well name of the run file's header.")
        .def_property_readonly("tables", [](const PyCalibration&) { return table_names(CALIBRATION_TABLES); },
                               "Names of the tables of table() and to_dataframe(): thermal-calibration.")
        .def(
            "table",
            [](const PyCalibration& c, const std::string& name) {
                table_choice(name, CALIBRATION_TABLES);
                return thermal_table(c.tables, c.id, sc::ThermalTable::calibration, c.calibration.result, &c.calibration);
            },
            py::arg("name"), "The table thermal-calibration of wellsuite thermal --calibrate as a dict of read-only arrays.")
        .def("__repr__", [](const PyCalibration& c) {
            return py::str("<wellsuite.Calibration {!r} ({!r}): best {} = {!r}, misfit {!r}>")
                .format(latin1(c.id.well), latin1(c.id.well_name),
                        c.calibration.settings.mode == th::CalibrationMode::constant_heat_flow ? "heat_flow_mW_m2" : "heat_flow_scale",
                        c.calibration.best, c.calibration.misfit);
        });

    m.def("_read_thermal_file", &read_thermal_text, py::arg("text"), py::arg("params"), py::arg("name"));
    m.def("_attach_kinetics", &attach_kinetics_text, py::arg("data"), py::arg("text"), py::arg("name"));
    m.def(
        "thermal",
        [](const PyBurialHistory& b, std::shared_ptr<PyThermalData> d, std::optional<double> time_step, double max_piece_km,
           std::optional<std::string> maturity_model) {
            th::ModelOptions o;
            o.max_piece_km = finite("thermal", "max_piece_km", max_piece_km);
            auto data = with_time_step("thermal", d, time_step, maturity_model);
            auto r = std::make_shared<PyThermalResult>();
            r->id = b.id;
            r->result = interruptible([history = b.history, data, o] {
                return th::run_thermal(th::thermal_input(*history), *data, o);
            });
            return r;
        },
        py::arg("history"), py::arg("data").none(false), py::kw_only(), py::arg("time_step") = py::none(),
        py::arg("max_piece_km") = 0.1, py::arg("maturity_model") = py::none(), R"doc(
thermal(history, data, *, time_step=None, max_piece_km=0.1, maturity_model=None) -> ThermalResult

The thermal and maturity history of a backstripped well, as wellsuite
thermal computes it: steady conductive geotherms at every step boundary
through its burial history (ages, the decompacted depths and each unit's
porosity from its depth-porosity function), temperatures and vitrinite
reflectance of every horizon and sample depth, the maturity window ages, the
misfit to the measurements of data and the transformation ratio of data's
source rocks.

history: BurialHistory (wellsuite.backstrip); data: ThermalData
(wellsuite.read_thermal_file); time_step: the longest time step in Ma
(--time-step; None: the thermal file's TIME-STEP); max_piece_km: longest
quadrature piece (km); maturity_model: "easy-ro" or "basin-ro"
(--maturity-model; None: the thermal file's MATURITY-MODEL, else easy-ro). Raises wellsuite.Error for a type without thermal
properties, a sample outside the section, a max_piece_km that is not a
positive finite number, ... Releases the GIL; a Ctrl-C raises
KeyboardInterrupt at once.)doc");
    m.def(
        "_calibrate",
        [](const PyBurialHistory& b, std::shared_ptr<PyThermalData> d, const std::string& calibrate, const std::string& target,
           std::optional<std::pair<double, double>> bounds, int curve_points, std::optional<double> time_step, double tolerance,
           double sigma_ro_percent, double sigma_temperature_C, std::optional<std::string> maturity_model) {
            const char* const CALL = "calibrate";
            th::CalibrationSettings s;
            s.mode = mode_of(calibrate);
            s.target = target_of(target);
            // The bounds of wellsuite thermal --calibrate without --bounds.
            if (s.mode == th::CalibrationMode::heat_flow_scale) s.lower = 0.25, s.upper = 4.0;
            if (bounds) {
                s.lower = finite(CALL, "bounds[0]", bounds->first);
                s.upper = finite(CALL, "bounds[1]", bounds->second);
            }
            s.curve_points = curve_points;
            s.tolerance = finite(CALL, "tolerance", tolerance);
            s.sigma_ro_percent = finite(CALL, "sigma_ro_percent", sigma_ro_percent);
            s.sigma_temperature_C = finite(CALL, "sigma_temperature_C", sigma_temperature_C);
            auto data = with_time_step(CALL, d, time_step, maturity_model);
            auto r = std::make_shared<PyCalibration>();
            r->id = b.id;
            r->calibration = interruptible([history = b.history, data, s] {
                return th::calibrate(th::thermal_input(*history), *data, s);
            });
            return r;
        },
        py::arg("history"), py::arg("data").none(false), py::arg("calibrate"), py::arg("target"), py::arg("bounds").none(true),
        py::arg("curve_points"), py::arg("time_step").none(true), py::arg("tolerance"), py::arg("sigma_ro_percent"),
        py::arg("sigma_temperature_C"), py::arg("maturity_model").none(true));
}

}  // namespace wellsuite_python
