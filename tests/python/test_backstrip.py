"""The burial history from Python against the core, the report of sedhis and
the tables of wellsuite backstrip."""
import csv
import subprocess

import numpy as np
import pytest

import wellsuite

LEVELS = ["uncorrected_burial_depth_km", "decompacted_burial_depth_km", "water_loaded_subsidence_km",
          "tectonic_subsidence_max_sea_level_km", "tectonic_subsidence_min_sea_level_km",
          "tectonic_subsidence_km", "mean_sediment_density_kg_m3"]
INTERVALS = ["sediment_thickness_km", "restored_thickness_km", "solid_thickness_km",
             "sedimentation_rate_cm_per_ka", "restored_sedimentation_rate_cm_per_ka",
             "solids_accumulation_rate_cm_per_ka", "uncorrected_burial_rate_cm_per_ka",
             "decompacted_burial_rate_cm_per_ka", "subsidence_rate_max_sea_level_cm_per_ka",
             "subsidence_rate_min_sea_level_cm_per_ka", "tectonic_subsidence_rate_cm_per_ka"]
THIN_BEDS = ("Thin beds\nmetres metres\n0 0\n%%%\n"
             "0 0 0 0 0 0 1 0\n1 400 0 0 0 0 2 0\n2 402 0 0 0 0 1 0\n3 900 0 0 0 0 2 0\n"
             "4 902.5 0 0 0 0 1 0\n5 1500\n%%%\n")


def bits(a):
    return np.ascontiguousarray(a, dtype=np.float32).view(np.uint32)


def core_dump(build_dir, par, run):
    """The arrays as the C++ program python_backstrip_dump prints them."""
    out = subprocess.run([str(build_dir / "python" / "python_backstrip_dump"), str(par), str(run)],
                         check=True, capture_output=True, text=True).stdout
    return {name: np.array([int(v, 16) for v in values], dtype=np.uint32)
            for name, *values in (line.split() for line in out.splitlines())}


@pytest.fixture(params=["NORTHSEA.RUN", "thin beds", "22 units"])
def run_file(request, examples, tmp_path, bench_wells):
    if request.param == "NORTHSEA.RUN":
        return examples / "NORTHSEA.RUN"
    if request.param == "22 units":
        return bench_wells[0]
    path = tmp_path / "THIN.RUN"
    path.write_text(THIN_BEDS)
    return path


def test_arrays_are_the_bits_of_the_core(build_dir, examples, params, run_file):
    h = wellsuite.backstrip(wellsuite.read_run_file(run_file, params), params)
    core = core_dump(build_dir, examples / "WELL.PAR", run_file)
    n = h.unit_count
    assert h.age_Ma.dtype == np.float32 and h.depth_below_sea_floor_km.shape == (n + 1, n + 1)
    for name in ["age_Ma"] + LEVELS + INTERVALS:
        np.testing.assert_array_equal(bits(getattr(h, name)), core[name], err_msg=name)
    lower = np.tril_indices(n + 1)
    np.testing.assert_array_equal(bits(h.depth_below_sea_floor_km[lower]), core["decompacted_depth_km"])
    assert np.isnan(h.depth_below_sea_floor_km[np.triu_indices(n + 1, 1)]).all()


def test_an_array_is_made_once_whatever_the_order_of_use(params, bench_wells):
    # Arrays are made on first use: one read first, then all, gives the
    # same objects, the same keys in the same order and the same bits as
    # all at once.
    well = wellsuite.read_run_file(bench_wells[0], params)
    some, whole = wellsuite.backstrip(well, params), wellsuite.backstrip(well, params)
    a = some.tectonic_subsidence_rate_cm_per_ka
    b = some.depth_below_sea_level_km
    assert some.tectonic_subsidence_rate_cm_per_ka is a and some.depth_below_sea_level_km is b
    arrays, all_at_once = some.arrays, whole.arrays
    assert arrays["tectonic_subsidence_rate_cm_per_ka"] is a and arrays["depth_below_sea_level_km"] is b
    assert list(arrays) == list(all_at_once)
    for key, v in arrays.items():
        assert getattr(some, key) is v, key
        np.testing.assert_array_equal(v.view(np.uint8), all_at_once[key].view(np.uint8), err_msg=key)


def report_table(lines, head, columns):
    """The rows of numbers under the column head of a report page."""
    start = next(k for k, line in enumerate(lines) if line.split()[:len(head)] == head)
    rows = []
    for line in lines[start + 1:]:
        fields = line.replace(" - ", " ").split()
        if len(fields) != columns:
            break
        rows.append(fields)
    return rows


def test_numbers_of_the_sedhis_report(examples, params):
    h = wellsuite.backstrip(wellsuite.read_run_file(examples / "NORTHSEA.RUN", params), params)
    report = (examples.parent / "tests/e2e/cases/sedhis_one_report_normal_end/expected/WELL1.REP")
    lines = [line for line in report.read_bytes().decode("latin-1").splitlines() if line.strip()]

    def close(printed, values, scale=1.0):
        # Within half a unit of the last printed digit.
        for text, value in zip(printed, values):
            digits = len(text.split(".")[1]) if "." in text else 0
            assert abs(float(text) - float(value) * scale) <= 0.5 * 10.0 ** -digits + 1e-6, (text, value)

    levels = report_table(lines, ["A", "UDB", "ZT"], 8)
    assert len(levels) == h.unit_count + 1
    close([r[0] for r in levels], h.age_Ma)
    for c, name in enumerate(LEVELS, start=1):
        close([r[c] for r in levels], getattr(h, name))

    rates = report_table(lines, ["T", "S", "RS"], 12)
    assert len(rates) == h.unit_count
    close([r[2] for r in rates], h.sediment_thickness_km, 1000.0)        # metres on the page
    close([r[3] for r in rates], h.restored_thickness_km, 1000.0)
    page = ["sedimentation_rate_cm_per_ka", "restored_sedimentation_rate_cm_per_ka",
            "solids_accumulation_rate_cm_per_ka", "uncorrected_burial_rate_cm_per_ka",
            "decompacted_burial_rate_cm_per_ka", "subsidence_rate_max_sea_level_cm_per_ka",
            "subsidence_rate_min_sea_level_cm_per_ka", "tectonic_subsidence_rate_cm_per_ka"]
    for c, name in enumerate(page, start=4):
        close([r[c] for r in rates], getattr(h, name))


def test_levels_csv_of_wellsuite_backstrip(build_dir, examples, params, tmp_path):
    exe = build_dir / "programs" / "wellsuite" / "wellsuite"
    if not exe.exists():
        pytest.skip("no wellsuite binary in " + str(exe.parent))
    subprocess.run([str(exe), "backstrip", str(examples / "WELL.PAR"), str(examples / "NORTHSEA.RUN"),
                    "-q", "-o", str(tmp_path)], check=True, capture_output=True)
    with open(tmp_path / "levels.csv", newline="") as f:
        rows = list(csv.DictReader(f))
    h = wellsuite.backstrip(wellsuite.read_run_file(examples / "NORTHSEA.RUN", params), params)
    assert [int(r["level"]) for r in rows] == list(range(h.unit_count + 1))
    for name in ["age_Ma"] + LEVELS:
        column = np.array([np.float32(r[name]) for r in rows], dtype=np.float32)
        np.testing.assert_array_equal(bits(column), bits(getattr(h, name)), err_msg=name)
    # The interval table's rates are the same floats as the arrays.
    with open(tmp_path / "intervals.csv", newline="") as f:
        intervals = list(csv.DictReader(f))
    for name in ["sedimentation_rate_cm_per_ka", "tectonic_subsidence_rate_cm_per_ka"]:
        column = np.array([np.float32(r[name]) for r in intervals], dtype=np.float32)
        np.testing.assert_array_equal(bits(column), bits(getattr(h, name)), err_msg=name)


def test_tables_with_pandas(examples, params):
    pd = pytest.importorskip("pandas")
    h = wellsuite.backstrip(wellsuite.read_run_file(examples / "NORTHSEA.RUN", params), params)
    levels = h.to_dataframe("levels")
    assert list(levels.columns[:4]) == ["well", "well_name", "level", "age_Ma"]
    assert (levels["tectonic_subsidence_km"].to_numpy() == h.tectonic_subsidence_km).all()
    horizons = h.to_dataframe("horizons")
    assert len(horizons) == (h.unit_count + 1) * (h.unit_count + 2) // 2
    assert isinstance(h.to_dataframe("intervals"), pd.DataFrame)
