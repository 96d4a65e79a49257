"""wellsuite.maps: the grids of `wellsuite map` as arrays. The same small
tables as the command's tests (tests/programs/wellsuite/map_test.cpp): five
wells at cell centres, a sixth in the manifest whose run failed. The
command's GeoTIFFs, turned into raw floats by gdal_translate, are the
reference."""
import os
import shutil
import subprocess
import sys

import numpy as np
import pytest

import wellsuite

MANIFEST = ("well,x,y\n"
            "W1,1050,2050\nW2,1450,2050\nW3,1050,2450\nW4,1450,2450\nW5,1250,2250\nW6,1350,2150\n")
LEVELS = ("well,well_name,level,age_Ma,tectonic_subsidence_km\n"
          "W1,One,0,0,1\nW1,One,1,10,2\nW1,One,2,20,3.5\n"
          "W2,Two,0,0,2\nW2,Two,1,10,4\nW2,Two,2,20,5\n"
          "W3,Three,0,0,0.5\nW3,Three,1,10,1\nW3,Three,2,20,2\n"
          "W4,Four,0,0,3\nW4,Four,1,10,3.5\nW4,Four,2,20,4.5\n"
          "W5,Five,0,0,1.25\nW5,Five,1,10,2.25\n")
# The wells' values at 0, 5 and 15 Ma (linear in age between levels; W5
# ends at 10 Ma, W6 has no rows).
AT = {"W1": [1, 1.5, 2.75], "W2": [2, 3, 4.5], "W3": [0.5, 0.75, 1.5], "W4": [3, 3.25, 4],
      "W5": [1.25, 1.75, np.nan], "W6": [np.nan] * 3}


@pytest.fixture
def basin(tmp_path):
    (tmp_path / "wells.csv").write_text(MANIFEST)
    (tmp_path / "t").mkdir()
    (tmp_path / "t" / "levels.csv").write_text(LEVELS)
    return tmp_path


def grid(basin, **kw):
    options = dict(tables=basin / "t", manifest=basin / "wells.csv", crs="EPSG:23031", ages=[0, 5, 15],
                   cell_size=100)
    options.update(kw)
    with pytest.warns(UserWarning, match=r"maps: 1 well left out \(no rows in the table\): W6"):
        return wellsuite.maps("levels:tectonic_subsidence_km", **options)


@pytest.mark.parametrize("method", ["linear", "nearest", "invdist"])
def test_exact_methods_give_the_wells_their_values(basin, method):
    m = grid(basin, method=method)
    assert m.geotransform == (1000.0, 100.0, 0.0, 2500.0, 0.0, -100.0)
    assert m.extent == (1000.0, 2000.0, 1500.0, 2500.0) and m.cell_size == 100
    assert m.grids.shape == (3, 5, 5) and m.grids.dtype == np.float32
    assert list(m.ages) == [0, 5, 15]
    assert m.crs == "EPSG:23031" and 'AUTHORITY["EPSG","23031"]]' in m.wkt
    assert (m.quantity, m.unit) == ("levels:tectonic_subsidence_km", "km")
    assert m.wells == ["W1", "W2", "W3", "W4", "W5", "W6"]
    assert set(m.left_out) == {"W6"} and "no rows in" in m.left_out["W6"]
    assert m.notes == ["15 Ma: no value at 1 well (outside the ages of their rows, or empty)"]
    np.testing.assert_array_equal(m.values, np.array([AT[w] for w in m.wells]).T)
    # The wells' table, as the GeoPackage layer: a row per well and slice
    # with a value (5 + 5 + 4), slices in order, wells as in the manifest.
    t = m.table("wells")
    assert list(t) == ["well", "x", "y", "slice_age_Ma", "tectonic_subsidence_km"]
    assert len(t["well"]) == 14 and list(t["well"][10:]) == ["W1", "W2", "W3", "W4"]
    assert list(t["slice_age_Ma"][9:11]) == [5, 15] and t["tectonic_subsidence_km"][11] == 4.5
    assert not t["x"].flags.writeable
    with pytest.raises(ValueError, match="no table 'levels'"):
        m.table("levels")
    # The cell of each well through the geotransform.
    x0, dx, _, y0, _, dy = m.geotransform
    cols = ((m.x - x0) / dx).astype(int)
    rows = ((m.y - y0) / dy).astype(int)
    for j in range(3):
        have = ~np.isnan(m.values[j])
        np.testing.assert_array_equal(m.grids[j][rows[have], cols[have]], m.values[j][have].astype(np.float32))


def test_wells_table_as_a_dataframe(basin):
    pd = pytest.importorskip("pandas")
    m = grid(basin, method="nearest", ages=None, age=5)
    df = m.to_dataframe()
    assert isinstance(df, pd.DataFrame)
    assert list(df.columns) == ["well", "x", "y", "slice_age_Ma", "tectonic_subsidence_km"]
    assert df.set_index("well")["tectonic_subsidence_km"].to_dict() == {w: AT[w][1] for w in AT if w != "W6"}


def test_the_grids_are_those_of_the_command(basin, build_dir, tmp_path):
    program = build_dir / "programs" / "wellsuite" / "wellsuite"
    if not os.access(str(program) + "-map", os.X_OK) or not shutil.which("gdal_translate"):
        pytest.skip("no wellsuite-map or gdal_translate")
    args = ["--tables", "t", "--manifest", "wells.csv", "--crs", "EPSG:23031", "--ages", "0,5,15",
            "--max-distance", "180", "--method", "invdist", "--radius", "500", "--max-points", "3", "-q"]
    done = subprocess.run([str(program), "map", "levels:tectonic_subsidence_km", *args, "-o", "m"], cwd=basin,
                          capture_output=True, text=True)
    assert done.returncode == 1, done.stderr   # W6 left out
    m = grid(basin, method="invdist", radius=500, max_points=3, max_distance=180, cell_size=None)
    assert m.cell_size == 5 and m.grids.shape == (3, 96, 96)
    for j, age in enumerate(["0", "5", "15"]):
        tif = basin / "m" / ("tectonic_subsidence_km_%sMa.tif" % age)
        raw = tmp_path / ("s%d.bin" % j)
        subprocess.run(["gdal_translate", "-q", "-of", "ENVI", str(tif), str(raw)], check=True)
        cells = np.fromfile(raw, dtype="<f4").reshape(m.grids.shape[1:])
        cells[cells == np.finfo(np.float32).min] = np.nan
        np.testing.assert_array_equal(m.grids[j], cells)
        assert np.isnan(m.grids[j]).any() and not np.isnan(m.grids[j]).all()


def test_usage_errors(basin):
    common = dict(tables=basin / "t", manifest=basin / "wells.csv", crs="EPSG:23031")
    cases = [
        (dict(), "levels:nothing", ValueError, "the table levels has no column nothing"),
        (dict(ages=[0], age=1), "levels:tectonic_subsidence_km", ValueError, "give age or ages, not both"),
        (dict(age=0, cell_size=-1), "levels:tectonic_subsidence_km", ValueError,
         r"cell_size must be a positive finite number \(got -1\)"),
        (dict(age=0, method="kriging"), "levels:tectonic_subsidence_km", ValueError, "method must be"),
        (dict(age=0, method="average"), "levels:tectonic_subsidence_km", ValueError, "needs --radius"),
        (dict(age=0, crs="EPSG:1"), "levels:tectonic_subsidence_km", ValueError, "EPSG:1 is not a coordinate"),
        (dict(age="0"), "levels:tectonic_subsidence_km", TypeError, "age must be a number"),
        (dict(age=0, tables=basin), "levels:tectonic_subsidence_km", FileNotFoundError, "levels.csv"),
    ]
    for kw, quantity, error, message in cases:
        options = dict(common)
        options.update(kw)
        with pytest.raises(error, match=message):
            wellsuite.maps(quantity, **options)
    (basin / "unlocated.csv").write_text("well,x,y\nW1,1050,2050\nW2,,2050\nW3,east,2450\n")
    with pytest.raises(ValueError, match="wells without a location: W2, W3"):
        wellsuite.maps("levels:tectonic_subsidence_km", tables=basin / "t", manifest=basin / "unlocated.csv",
                       crs="EPSG:23031", age=0)


def test_import_loads_no_gdal():
    code = ("import wellsuite\n"
            "maps = open('/proc/self/maps').read()\n"
            "assert 'libgdal' not in maps, 'GDAL loaded by import wellsuite'\n")
    subprocess.run([sys.executable, "-c", code], check=True, env=dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path)))
