"""The result tables in Python against the CSV and JSON of the wellsuite command: the
same tables, column names, units and values, the same well identifiers;
read-only arrays, a repr of every result, and the command line's words."""
import csv
import json
import re
import subprocess

import numpy as np
import pytest

import wellsuite

KINDS = {name: {c.name: c.kind for c in t.columns} for name, t in wellsuite.tables().items()}
DTYPES = {"float32": np.float32, "float64": np.float64, "integer": np.int64, "text": object}


def run_wellsuite(build_dir, folder, *args):
    exe = build_dir / "programs" / "wellsuite" / "wellsuite"
    if not exe.exists():
        pytest.skip("no wellsuite binary in " + str(exe.parent))
    subprocess.run([str(exe), *map(str, args), "-q", "--format", "both", "-o", str(folder)], check=True,
                   capture_output=True)


def json_records(path):
    """The header and the rows of a JSON table as text cells, numbers as
    written and null as an empty cell."""
    with open(path, encoding="utf-8") as f:
        objects = json.load(f, parse_float=str, parse_int=str)
    header = list(objects[0]) if objects else []
    assert all(list(o) == header for o in objects)
    return header, [["" if v is None else v for v in o.values()] for o in objects]


def same_table(path, table, name):
    """Asserts that the CSV file, and the JSON file beside it, hold the
    Python table: the columns in the same order, of the kinds of the
    table's description, the same values."""
    with open(path, newline="", encoding="utf-8") as f:
        header, *rows = list(csv.reader(f))
    same_cells(header, rows, table, name, "CSV")
    json_header, json_rows = json_records(path.with_suffix(".json"))
    same_cells(json_header or header, json_rows, table, name, "JSON")


def same_cells(header, rows, table, name, form):
    assert header == list(table), (form, name)
    assert list(KINDS[name]) == header, name
    for j, column in enumerate(header):
        values = table[column]
        kind = KINDS[name][column]
        assert values.dtype == DTYPES[kind], (name, column)
        assert len(values) == len(rows), (name, column)
        cells = [r[j] for r in rows]
        where = f"{form} {name}.{column}"
        if kind == "text":
            assert list(values) == cells, where
        elif kind == "integer":
            missing = np.ma.getmaskarray(values)
            assert list(missing) == [c == "" for c in cells], where
            assert [int(v) for v, m in zip(np.ma.getdata(values), missing) if not m] == \
                [int(c) for c in cells if c], where
        else:
            # The shortest text of the value in the column's precision reads
            # back to the very same bits; an empty cell is NaN.
            dtype = DTYPES[kind]
            read = np.array([dtype(c) if c else np.nan for c in cells], dtype=dtype)
            np.testing.assert_array_equal(read.view(np.uint32 if dtype is np.float32 else np.uint64),
                                          values.view(np.uint32 if dtype is np.float32 else np.uint64),
                                          err_msg=where)


@pytest.fixture(scope="module")
def results(examples, params):
    run = wellsuite.read_run_file(examples / "NORTHSEA.RUN", params)
    history = wellsuite.backstrip(run, params)
    lith = wellsuite.read_lithology_file(examples / "NORTHSEA.LIT", params)
    pairs = wellsuite.read_depth_porosity_file(examples / "NORTHSEA.DPO", lith, params)
    # With source rocks, so that every thermal table has rows.
    data = wellsuite.read_thermal_file(examples / "NORTHSEA_SOURCE.THM", params)
    calibration = wellsuite.calibrate(history, data, "heat-flow", target="ro", curve_points=5)
    return {"params": params, "history": history, "fit": wellsuite.fit(lith, pairs, params), "data": data,
            "thermal": wellsuite.thermal(history, data), "calibration": calibration}


def test_every_table_as_the_command_writes_it(build_dir, examples, params, results, tmp_path,
                                              bench_wells):
    e = examples
    run_wellsuite(build_dir, tmp_path / "b", "backstrip", e / "WELL.PAR", e / "NORTHSEA.RUN", bench_wells[0])
    run_wellsuite(build_dir, tmp_path / "f", "fit", e / "WELL.PAR", e / "NORTHSEA.LIT", e / "NORTHSEA.DPO")
    run_wellsuite(build_dir, tmp_path / "t", "thermal", e / "WELL.PAR", e / "NORTHSEA.RUN", e / "NORTHSEA_SOURCE.THM",
                  "--calibrate", "heat-flow", "--target", "ro", "--curve-points", "5", "--no-figures")
    # Two wells in the command's files: the example and a generated one.
    generated = wellsuite.backstrip(wellsuite.read_run_file(bench_wells[0], params), params)
    for name in results["history"].tables:
        a, b = results["history"].table(name), generated.table(name)
        both = {c: np.ma.concatenate([a[c], b[c]]) if isinstance(a[c], np.ma.MaskedArray)
                else np.concatenate([a[c], b[c]]) for c in a}
        same_table(tmp_path / "b" / (name + ".csv"), both, name)
    for name in results["fit"].tables:
        same_table(tmp_path / "f" / (name + ".csv"), results["fit"].table(name), name)
    # The arrays of a history are the columns of its tables, bit for bit.
    for h in (results["history"], generated):
        for name in ("levels", "intervals"):
            table = h.table(name)
            for column, kind in KINDS[name].items():
                if kind in ("float32", "float64"):
                    assert getattr(h, column).tobytes() == table[column].tobytes(), (name, column)
        t = h.table("horizons")
        for column in ("depth_below_sea_floor_km", "depth_below_sea_level_km"):
            matrix = getattr(h, column)
            assert matrix[t["horizon"], t["level"]].tobytes() == t[column].tobytes(), column
            assert np.isnan(matrix[np.triu_indices(h.unit_count + 1, 1)]).all()
    # The command writes the thermal tables of the calibrated model.
    for name in results["calibration"].result.tables:
        same_table(tmp_path / "t" / (name + ".csv"), results["calibration"].result.table(name), name)
    same_table(tmp_path / "t" / "thermal-calibration.csv", results["calibration"].table("thermal-calibration"),
               "thermal-calibration")
    # Every table Python gives is a table of the command, and the other way
    # round for backstrip, fit and thermal.
    written = {p.stem for p in tmp_path.glob("*/*.csv")}
    given = set(results["history"].tables + results["fit"].tables + results["thermal"].tables
                + results["calibration"].tables)
    assert given == written
    # The transient model's own tables (wellsuite thermal --model transient)
    # are not in the module.
    transient_only = {"thermal-heat-flow", "thermal-comparison"}
    assert given == {n for n, t in wellsuite.tables().items()
                     if t.command in ("backstrip", "fit", "thermal") and n not in transient_only}
    # The numbers of a dict are named as the columns of their one-row table.
    runs, misfit = results["fit"].runs_test, results["thermal"].misfit
    assert list(runs) == list(KINDS["runs"])[2:] and list(misfit) == list(KINDS["thermal-misfit"])[2:]
    table = results["fit"].table("runs")
    assert all(np.array_equal(table[k], [runs[k]], equal_nan=True) for k in runs if k != "normal_approximation")


def test_the_well_is_its_identifier_and_well_name_the_header(examples, params, results):
    header = "Example well NS-1, Central North Sea (illustrative data)"
    for key in ("history", "fit", "thermal", "calibration"):
        r = results[key]
        assert (r.well, r.well_name) == ("NORTHSEA", header), key
        for name in r.tables:
            t = r.table(name)
            assert set(t["well"]) <= {"NORTHSEA"} and set(t["well_name"]) <= {header}, (key, name)
    text = (examples / "NORTHSEA.RUN").read_bytes()
    named = wellsuite.read_run_file(examples / "NORTHSEA.RUN", params, well="NS-1")
    assert wellsuite.backstrip(named, params).table("levels")["well"][0] == "NS-1"
    # Without a file or a name, the identifier is the header's name.
    assert wellsuite.read_run_file(text=text, params=params).well == header
    lith = wellsuite.read_lithology_file(examples / "NORTHSEA.LIT", params, well="NS-1")
    pairs = wellsuite.read_depth_porosity_file(examples / "NORTHSEA.DPO", lith, params)
    assert wellsuite.fit(lith, pairs, params).table("runs")["well"][0] == "NS-1"
    assert wellsuite.make_lithology_file("W-2", [0, 100], [1]).well == "W-2"


def arrays_of(obj):
    """Every numpy array an object gives: its array properties and the
    columns of its tables and dicts."""
    for key in dir(obj):
        if key.startswith("_") or key in ("decompacted_depth_km", "temperature_fit", "reflectance_fit"):
            continue
        value = getattr(obj, key)
        if isinstance(value, np.ndarray):
            yield key, value
        elif isinstance(value, dict):
            yield from ((key + "." + k, v) for k, v in value.items() if isinstance(v, np.ndarray))
    for name in getattr(obj, "tables", ()):
        yield from ((name + "." + k, v) for k, v in obj.table(name).items())


def test_result_arrays_are_read_only(examples, params, results):
    run = wellsuite.read_run_file(examples / "NORTHSEA.RUN", params)
    objects = [params, run, results["data"], *(results[k] for k in ("history", "fit", "thermal", "calibration"))]
    seen = 0
    for obj in objects:
        for key, a in arrays_of(obj):
            with pytest.raises(ValueError, match="read-only"):
                a[(0,) * a.ndim] = a[(0,) * a.ndim]
            seen += 1
    assert seen > 100
    # The dict of a history is a copy: changing it changes nothing held.
    h = results["history"]
    h.arrays["tectonic_subsidence_km"] = None
    assert h.arrays["tectonic_subsidence_km"] is not None
    for r in (h, results["fit"], results["thermal"], results["calibration"]):
        name = r.tables[0]
        r.table(name).clear()
        assert r.table(name)["well"][0] == "NORTHSEA"
    results["thermal"].present.clear()
    assert len(results["thermal"].present["well"]) > 0


def test_every_result_object_has_a_repr(examples, params, results):
    lith = wellsuite.read_lithology_file(examples / "NORTHSEA.LIT", params)
    pairs = wellsuite.read_depth_porosity_file(examples / "NORTHSEA.DPO", lith, params)
    objects = [params, lith, pairs, wellsuite.read_run_file(examples / "NORTHSEA.RUN", params),
               *(v for k, v in results.items() if k != "params")]
    for obj in objects:
        text = repr(obj)
        assert re.match(r"<wellsuite\." + type(obj).__name__ + r"[ :].*>$", text), text
    for key in ("history", "fit", "thermal", "calibration"):
        assert "'NORTHSEA'" in repr(results[key])


def test_data_frames_are_the_tables(results):
    pd = pytest.importorskip("pandas")
    for key in ("history", "fit", "thermal", "calibration"):
        r = results[key]
        for name in r.tables:
            frame, table = r.to_dataframe(name), r.table(name)
            assert list(frame.columns) == list(table), name
            for column, values in table.items():
                if isinstance(values, np.ma.MaskedArray):
                    assert str(frame[column].dtype) == "Int64"
                    assert list(frame[column].isna()) == list(np.ma.getmaskarray(values))
                else:
                    assert frame[column].dtype == values.dtype, (name, column)
                    np.testing.assert_array_equal(frame[column].to_numpy(), values)
    fit = results["fit"].to_dataframe("candidates")
    assert set(fit["set"]) == {"default", "fitted"}


@pytest.mark.parametrize("call, message", [
    (lambda r: wellsuite.calibrate(r["history"], r["data"], mode="constant_heat_flow"),
     r"calibrate: mode= is now calibrate= .*\"heat-flow\""),
    (lambda r: wellsuite.calibrate(r["history"], r["data"], "constant_heat_flow"),
     r'calibrate="constant_heat_flow" is now calibrate="heat-flow"'),
    (lambda r: wellsuite.calibrate(r["history"], r["data"], "heat_flow_scale"),
     r'calibrate="heat_flow_scale" is now calibrate="heat-flow-scale"'),
    (lambda r: wellsuite.calibrate(r["history"], r["data"], target="reflectance"),
     r'target="reflectance" is now target="ro"'),
    (lambda r: wellsuite.calibrate(r["history"], r["data"], lower=30),
     r"lower= is now bounds=\(LOWER, UPPER\)"),
    (lambda r: wellsuite.import_las(text="", lithology=None, unit="percent"), r"unit= is now units="),
    (lambda r: wellsuite.import_las(text="", lithology=None, from_depth="10 m"), r"from_depth= is now from_="),
    (lambda r: wellsuite.import_las(text="", lithology=None, matrix_density_kg_m3=2650),
     r"matrix_density_kg_m3= is now matrix_density="),
    (lambda r: wellsuite.make_lithology_file("W", [0, 100], [1], feet=True), r'feet= is now depth_unit="ft"'),
    (lambda r: wellsuite.make_run_file(r["params"], "W", [(0, 0), (1, 100)], [1], sea_feet=True),
     r'sea_feet= is now sea_unit="ft"'),
    (lambda r: r["history"].to_dataframe("depths"), r"'depths' is now 'horizons'"),
    (lambda r: r["thermal"].to_dataframe("temperature_fit"), r"'temperature_fit' is now 'thermal-temperatures'"),
    (lambda r: r["history"].decompacted_depth_km, r"is now \.depth_below_sea_floor_km"),
    (lambda r: r["fit"].runs_test["deviate"], r"'deviate' is now 'normal_deviate'"),
    (lambda r: r["thermal"].reflectance_fit, r"is now \.reflectances"),
    (lambda r: r["fit"].table("levels"), r"the tables are 'candidates', 'types', 'runs'"),
])
def test_old_spellings_name_the_new_one(results, call, message):
    with pytest.raises((TypeError, ValueError, AttributeError, KeyError), match=message):
        call(results)


def test_the_command_line_words(results):
    h, d = results["history"], results["data"]
    scale = wellsuite.calibrate(h, d, "heat-flow-scale", target="temperature", curve_points=3)
    t = scale.table("thermal-calibration")
    assert (scale.calibrate, scale.target) == ("heat-flow-scale", "temperature")
    assert set(t["parameter"]) == {"heat_flow_scale"} and set(t["target"]) == {"temperature"}
    # The default bounds of --calibrate heat-flow-scale: 0.25 to 4.
    assert t["value"][0] == 0.25 and t["value"][2] == 4.0
    assert results["calibration"].target == "ro"
    # --time-step: a shorter longest step gives more steps.
    assert len(wellsuite.thermal(h, d, time_step=0.5).step_age_Ma) > len(results["thermal"].step_age_Ma)
    # --depth-unit and --sea-unit: "m" or "ft".
    p = results["params"]
    feet = wellsuite.make_run_file(p, "W", [(0, 0), (1, 1000)], [1], depth_unit="ft", sea_unit="ft")
    metres = wellsuite.make_run_file(p, "W", [(0, 0), (1, 304.8)], [1])
    assert (feet.depth_feet, feet.sea_feet, metres.depth_feet) == (True, True, False)
    assert feet.depth_km[1] == pytest.approx(metres.depth_km[1], rel=1e-6)
    with pytest.raises(ValueError, match="depth_unit must be 'm' or 'ft'"):
        wellsuite.make_lithology_file("W", [0, 100], [1], depth_unit="feet")
