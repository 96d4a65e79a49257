"""wellsuite: burial and subsidence analysis and depth-porosity fitting of a
well, the suite's own core with numpy arrays.

Backstripping (what sedhis computes)::

    import wellsuite
    params = wellsuite.read_parameters("WELL.PAR")
    well = wellsuite.read_run_file("NORTHSEA.RUN", params)
    h = wellsuite.backstrip(well, params)
    h.age_Ma, h.decompacted_depth_km, h.tectonic_subsidence_km
    h.to_dataframe("levels")              # with pandas installed

Depth-porosity fits (what phidz computes)::

    lith = wellsuite.read_lithology_file("NORTHSEA.LIT", params)
    pairs = wellsuite.read_depth_porosity_file("NORTHSEA.DPO", lith, params)
    f = wellsuite.fit(lith, pairs, params)
    f.best_fitted, f.fitted_parameters, f.f_statistic, f.runs_test

Thermal and maturity history of a backstripped well::

    data = wellsuite.read_thermal_file("NORTHSEA.THM", params)
    t = wellsuite.thermal(h, data)
    t.present["temperature_C"], t.windows
    c = wellsuite.calibrate(h, data, "heat-flow", target="ro")

Maps across a basin, gridded from the tables of many wells as `wellsuite
map` grids them (GDAL, loaded on the first call; see wellsuite.maps)::

    m = wellsuite.maps("levels:tectonic_subsidence_km", tables="basin/tables",
                       manifest="basin/wells.csv", crs="EPSG:23031", ages=[0, 66])
    m.grids, m.geotransform

Every result names its tables in .tables; .table(name) gives one as a dict
of read-only arrays and .to_dataframe(name) as a pandas DataFrame, with the
columns, names and values of the CSV of the wellsuite command
(docs/tables.md). Their first columns are well, the well's identifier (the
stem of the file read, or well= of the reader), and well_name, the name in
the file's header. The keywords are the command's options without dashes
(_ for -) and take its words; the spellings of earlier versions are refused
with a message naming the new one.

Every reader takes a path (str or os.PathLike; anything else, an open
file's descriptor among them, raises TypeError) or, with text=, the file's
contents (str or bytes); the make_* functions build the same objects from
Python values, through the suite's file writers and readers, so that they
equal the files typed with those numbers. Files are bytes: str text is
encoded as Latin-1, names come back decoded as Latin-1.

Units: depths in km below the sea floor unless a name says otherwise (header
values such as rotary_table stay in the unit of their file, metres or feet),
ages in Ma, densities in kg/m3, porosity a fraction, rates in cm/1000 y,
temperatures in deg C, heat flow in mW/m2. The backstripping and the fits
compute in single precision as the programs do: their arrays are float32,
equal bit for bit to what the programs print from. The thermal model
computes in double (float64).

Errors in the data raise wellsuite.Error: str(e) is the text of the suite's
error log (its records without the carriage-control character, one per
line), e.records the records themselves. A number that is NaN or infinite
(or, where the suite holds it in single precision, beyond the largest
float) raises wellsuite.Error naming the call and the field:
"make_run_file: horizons[2].depth must be a finite number (got nan)". A
file that cannot be read raises OSError. The core computations and readers
(backstrip, fit, thermal, calibrate, porosity, every reader) release the
GIL: wells run in parallel on threads. They bound their work by the limits
of the core. A Ctrl-C raises KeyboardInterrupt at once in thermal and
calibrate, which run on a thread of their own while the caller watches for
signals; elsewhere when the call returns.
"""

import collections as _collections
import os as _os

from . import _wellsuite
from ._wellsuite import (
    BurialHistory,
    Calibration,
    DepthPorosity,
    Error,
    Fit,
    LithologyFile,
    Parameters,
    RunFile,
    ThermalData,
    ThermalResult,
    backstrip,
    fit,
    porosity,
    thermal,
)

from ._mapping import Maps, maps

__version__ = _wellsuite.__version__

__all__ = [
    "BurialHistory", "Calibration", "DepthPorosity", "Error", "Fit", "LithologyFile",
    "Maps", "Parameters", "RunFile", "ThermalData", "ThermalResult",
    "backstrip", "calibrate", "fit", "import_las", "make_depth_porosity",
    "make_lithology_file", "make_parameters", "make_run_file", "maps", "porosity",
    "read_depth_porosity_file", "read_lithology_file", "read_parameters",
    "read_run_file", "read_thermal_file", "tables", "thermal",
]

# A value not given: the programs take the lithological type's default.
_NO_VALUE = 1.0e10


def _source(call, path, text):
    """The bytes and the name of a file given by path (str or os.PathLike),
    or of text (str or bytes-like). Anything else raises TypeError naming the
    argument: an int is not taken as a file descriptor (open would close the
    caller's file), nor an int text as a length (bytes(n) is n zero bytes)."""
    if (path is None) == (text is None):
        raise TypeError(call + ": give either a path or text=")
    if text is not None:
        if isinstance(text, str):
            return text.encode("latin-1"), ""
        if isinstance(text, (bytes, bytearray, memoryview)):
            return bytes(text), ""
        raise TypeError(call + ": text must be str or bytes, not " + type(text).__name__)
    if not isinstance(path, (str, _os.PathLike)):
        hint = " (the contents of a file go in text=)" if isinstance(path, (bytes, bytearray)) else ""
        raise TypeError(call + ": path must be str or os.PathLike, not " + type(path).__name__ + hint)
    with open(path, "rb") as f:
        return f.read(), _os.fspath(path)


def _value(x):
    return _NO_VALUE if x is None else float(x)


def _required(value, what):
    if value is None:
        raise TypeError(what + " is required")
    return value


def _well(well):
    """The well identifier given (str), or "" for the default."""
    if well is None:
        return ""
    if not isinstance(well, str) or not well:
        raise TypeError("well must be a non-empty str")
    return well


def _refuse_renamed(call, old, renamed):
    """Raises TypeError for keywords of earlier versions, naming the keyword
    that took their place (the command line's option without dashes);
    renamed maps an old keyword to its message."""
    for key in old:
        if key in renamed:
            raise TypeError(call + ": " + key + "= is now " + renamed[key])
    if old:
        raise TypeError(call + "() got an unexpected keyword argument " + repr(next(iter(old))))


def read_parameters(path=None, *, text=None, kind="sedhis"):
    """Reads a parameter file: the lithology table, the densities of water and
    mantle (kg/m3), printer codes and page width.

    kind "sedhis" (the default) needs the densities, as backstrip does; "phidz"
    reads a file without them (enough for fit). Returns Parameters; raises
    wellsuite.Error with the reader's records for a bad record or value.
    """
    data, _ = _source("read_parameters", path, text)
    return _wellsuite._read_parameters(data, kind)


def make_parameters(lithologies, water_density_kg_m3, mantle_density_kg_m3, *, page_width=132,
                    identification="Parameters made in Python", kind="sedhis"):
    """Builds Parameters from Python values, as read_parameters reads the file
    written with them.

    lithologies: one row per lithological type (type code = index + 1),
    either a mapping with the keys name, grain_density_kg_m3,
    default_function_type (1 linear, 2 exponential, 3 power-law,
    4 reciprocal) and parameters, or a tuple in that order. parameters: the
    default (ALPHA, BETA) of function types 1..4, four pairs (depths in km,
    porosity a fraction), or a mapping {function type: (ALPHA, BETA)}; None
    where not given. Densities in kg/m3. Raises wellsuite.Error for a table
    the writer or the reader refuses (more than 20 types, a blank or long
    name, densities not physical, ...).
    """
    names, densities, types, params = [], [], [], []
    for row in lithologies:
        if isinstance(row, dict):
            row = (row["name"], row.get("grain_density_kg_m3"), row.get("default_function_type", 2),
                   row.get("parameters"))
        name, density, ftype, pars = (tuple(row) + (None, None, None))[:4]
        if pars is None:
            pars = {}
        if isinstance(pars, dict):
            pars = [pars.get(t, (None, None)) for t in (1, 2, 3, 4)]
        pars = list(pars)
        if len(pars) != 4:
            raise ValueError("parameters: four pairs (ALPHA, BETA), one per function type")
        flat = []
        for pair in pars:
            alpha, beta = (None, None) if pair is None else pair
            flat += [_value(alpha), _value(beta)]
        names.append(str(name))
        densities.append(_value(density))
        types.append(float(2 if ftype is None else ftype))
        params.append(flat)
    return _wellsuite._make_parameters(names, densities, types, params, _value(water_density_kg_m3),
                                       _value(mantle_density_kg_m3), float(page_width),
                                       identification, kind)


def read_run_file(path=None, params=None, *, text=None, well=None):
    """Reads a run file of sedhis with the lithology table of params: header,
    section data and function records, checked and converted to km below the
    sea floor as sedhis reads them. well: the well's identifier, the first
    column of every table (default: the file's stem, as wellsuite gives it;
    for text=, the header's well name). Returns RunFile; raises
    wellsuite.Error with the reader's records (the record number and
    contents of a bad record). Releases the GIL while reading.
    """
    data, name = _source("read_run_file", path, text)
    return _wellsuite._read_run_file(data, _required(params, "params"), name, _well(well))


_HORIZON_KEYS = ("age_Ma", "depth", "water_depth_min", "water_depth_max", "sea_level_min",
                 "sea_level_max")


def _feet(call, option, unit):
    """True for "ft", False for "m": the words of --depth-unit, --sea-unit."""
    if unit not in ("m", "ft"):
        raise ValueError(call + ": " + option + " must be 'm' or 'ft', not " + repr(unit))
    return unit == "ft"


_FEET_RENAMED = {
    "depth_feet": 'depth_unit="ft" (as --depth-unit)',
    "sea_feet": 'sea_unit="ft" (as --sea-unit)',
    "feet": 'depth_unit="ft" (as --depth-unit)',
}


def make_run_file(params, well_name, horizons, units, functions=(), *, rotary_table=0.0,
                  water_depth=0.0, depth_unit="m", sea_unit="m", plot_scale=None, well=None, **old):
    """Builds a RunFile from Python values, as read_run_file reads the run file
    written with them (RunFile.text holds that file).

    horizons: from the sea floor down, rows (age_Ma, depth, water_depth_min,
    water_depth_max, sea_level_min, sea_level_max) or mappings with those
    keys: depth below the rotary table in depth_unit ("m" or "ft", as
    --depth-unit), paleo water depths and eustatic sea levels in sea_unit
    (as --sea-unit). units: one per interval between horizons, from the top:
    a lithological type code, or rows (type code, function number 0..20,
    grain density kg/m3 or None); function 0 takes the type's default.
    functions: rows (number 1..20, type 1..4, ALPHA or None, BETA or None).
    rotary_table, water_depth: in the depth unit. plot_scale: 8 limits as in
    RunFile.plot_scale (default none). well: the well's identifier (default
    well_name). Raises wellsuite.Error with the
    reader's messages for values it refuses, and for a record longer than 80
    columns.
    """
    _refuse_renamed("make_run_file", old, _FEET_RENAMED)
    depth_feet = _feet("make_run_file", "depth_unit", depth_unit)
    sea_feet = _feet("make_run_file", "sea_unit", sea_unit)
    rows = []
    for h in horizons:
        if isinstance(h, dict):
            h = [h.get(k, 0.0) for k in _HORIZON_KEYS]
        h = [float(x) for x in h]
        if len(h) == 2:
            h += [0.0] * 4
        if len(h) != 6:
            raise ValueError("a horizon: age_Ma, depth and optionally the four ranges")
        rows.append(h)
    unit_rows = []
    for u in units:
        if isinstance(u, dict):
            u = (u["lithology"], u.get("function", 0), u.get("grain_density_kg_m3"))
        elif not isinstance(u, (tuple, list)):
            u = (u,)
        u = tuple(u) + (0, None)[len(u) - 1:]
        unit_rows.append([float(u[0]), float(u[1] or 0), _value(u[2])])
    function_rows = []
    for f in functions:
        f = (tuple(f) + (None, None))[:4]
        function_rows.append([float(f[0]), float(f[1]), _value(f[2]), _value(f[3])])
    scale = [0.0] * 8 if plot_scale is None else [float(x) for x in plot_scale]
    return _wellsuite._make_run_file(params, str(well_name), rows, unit_rows, function_rows,
                                     float(rotary_table), float(water_depth), bool(depth_feet),
                                     bool(sea_feet), scale, _well(well))


def read_lithology_file(path=None, params=None, *, text=None, well=None):
    """Reads the lithology file of a well for phidz (horizon depths and the
    type code of each unit). With params, type codes are checked against its
    table; without, any code 1..20 is taken (fit checks them again). well:
    the well's identifier, as for read_run_file. Returns LithologyFile;
    raises wellsuite.Error with the reader's records.
    """
    data, name = _source("read_lithology_file", path, text)
    return _wellsuite._read_lithology_file(data, params, name, _well(well))


def make_lithology_file(well_name, depths, lithology, *, rotary_table=0.0, water_depth=0.0,
                        depth_unit="m", params=None, well=None, **old):
    """Builds a LithologyFile from Python values: horizon depths below the
    rotary table (in depth_unit, "m" or "ft"), the type code of each of the
    len(depths) - 1 units, the rotary table height and water depth in the same
    unit; well: the well's identifier (default well_name). Raises
    wellsuite.Error as the writer and the reader do.
    """
    _refuse_renamed("make_lithology_file", old, _FEET_RENAMED)
    feet = _feet("make_lithology_file", "depth_unit", depth_unit)
    return _wellsuite._make_lithology_file(str(well_name), [float(z) for z in depths],
                                           [float(c) for c in lithology], float(rotary_table),
                                           float(water_depth), feet, params, _well(well))


def read_depth_porosity_file(path=None, lithology=None, params=None, *, text=None):
    """Reads the depth-porosity file of a well whose lithology file is
    lithology (each pair is placed in its unit, the datum must agree).
    Returns DepthPorosity; raises wellsuite.Error with the reader's records.
    """
    data, name = _source("read_depth_porosity_file", path, text)
    return _wellsuite._read_depth_porosity_file(data, _required(lithology, "lithology"), params, name)


def make_depth_porosity(lithology, depths, porosity_percent, *, well_name=None, depth_unit="m",
                        rotary_table=None, water_depth=None, params=None, **old):
    """Builds DepthPorosity from Python values: depths below the rotary table
    (in depth_unit, "m" or "ft") in increasing order and porosities in per
    cent; the well name, rotary table height and water depth default to the
    lithology file's. Raises wellsuite.Error as the writer and the reader do.
    """
    _refuse_renamed("make_depth_porosity", old, _FEET_RENAMED)
    feet = _feet("make_depth_porosity", "depth_unit", depth_unit)
    depths = [float(z) for z in depths]
    porosity_percent = [float(p) for p in porosity_percent]
    return _wellsuite._make_depth_porosity(
        lithology, lithology.well_name if well_name is None else str(well_name), feet,
        float(lithology.rotary_table if rotary_table is None else rotary_table),
        float(lithology.water_depth if water_depth is None else water_depth), depths,
        porosity_percent, params)


_LAS_RENAMED = {
    "unit": "units= (as --units)",
    "matrix_density_kg_m3": "matrix_density= (as --matrix-density)",
    "fluid_density_kg_m3": "fluid_density= (as --fluid-density)",
    "from_depth": "from_= (as --from; from is a reserved word of Python)",
    "to_depth": "to= (as --to)",
}


def _density(call, value):
    """A density in kg/m3: a number, or text with its unit as the command
    line takes it ("2.65g/cm3", "2650kg/m3")."""
    if isinstance(value, str):
        v = value.strip()
        for unit, factor in (("g/cm3", 1000.0), ("kg/m3", 1.0)):
            if v.endswith(unit):
                try:
                    return float(v[:-len(unit)]) * factor
                except ValueError:
                    break
        raise ValueError(call + ": a density is a number in kg/m3 or text such as 2650kg/m3 or "
                         "2.65g/cm3, not " + repr(value))
    return float(value)


def import_las(path=None, lithology=None, *, text=None, curve="", units=None,
               density_porosity=False, density_curve="RHOB", density_unit="", matrix_density=2650.0,
               fluid_density=1000.0, from_=None, to=None, bin=None, params=None, **old):
    """The depth-porosity pairs of a LAS log (versions 1.2, 2.0) within the
    units of lithology, as wellsuite import las writes them for phidz; the
    keywords are its options.

    curve: the porosity curve (NPHI, PHIT, ...), units "fraction", "percent"
    or None (from the curve's unit); or density_porosity=True: the density
    porosity (rho_ma - rho_b) / (rho_ma - rho_f) of density_curve with the
    matrix and fluid densities (kg/m3, or text with a unit: "2.65g/cm3");
    density_unit: the density curve's unit where its ~Curve line gives none.
    from_, to, bin: lengths as text, a number with an optional unit ("10",
    "10 m", "32.8 ft"): the depth interval below the rotary table and the
    length of the bins averaged into one pair (from_ is --from: from is a
    reserved word of Python). Returns DepthPorosity; raises wellsuite.Error.
    """
    _refuse_renamed("import_las", old, _LAS_RENAMED)
    data, name = _source("import_las", path, text)
    if bool(curve) == bool(density_porosity):
        raise TypeError("import_las: give the porosity curve with curve=NAME, or density_porosity=True")
    return _wellsuite._import_las(
        data, name or "LAS text", _required(lithology, "lithology"), "" if density_porosity else curve,
        units or "", density_curve, density_unit, _density("import_las", matrix_density),
        _density("import_las", fluid_density),
        "" if from_ is None else str(from_), "" if to is None else str(to),
        "" if bin is None else str(bin), params)


def read_thermal_file(path=None, params=None, *, text=None):
    """Reads a thermal parameter file (docs/thermal.md) with the lithology
    names of params: types without a LITHOLOGY record take the published
    defaults of their name. The kinetics of its SOURCE-ROCK records are read
    from its KINETICS-FILE (docs/kinetics.md), relative to the thermal
    file's folder. Returns ThermalData; raises wellsuite.Error listing every
    bad record (of either file), OSError when the kinetics file cannot be
    read.
    """
    data, name = _source("read_thermal_file", path, text)
    thermal = _wellsuite._read_thermal_file(data, _required(params, "params"), name or "thermal text")
    # The kinetics of its source rocks: the KINETICS-FILE beside the thermal
    # file (beside the current folder for text=).
    if thermal.kinetics_path:
        with open(thermal.kinetics_path, "rb") as f:
            _wellsuite._attach_kinetics(thermal, f.read(), thermal.kinetics_path)
    return thermal


_CALIBRATE_RENAMED = {
    "mode": 'calibrate= (as --calibrate), with "heat-flow" or "heat-flow-scale"',
    "lower": "bounds=(LOWER, UPPER) (as --bounds)",
    "upper": "bounds=(LOWER, UPPER) (as --bounds)",
}


def calibrate(history, data, calibrate="heat-flow", *, target="ro", bounds=None, curve_points=27,
              time_step=None, tolerance=1.0e-3, sigma_ro_percent=0.1, sigma_temperature_C=5.0,
              maturity_model=None, **old):
    """The basal heat flow that fits the measurements best, as wellsuite
    thermal --calibrate finds it; the keywords are its options and take its
    words. calibrate: "heat-flow" (one constant basal heat flow, mW/m2) or
    "heat-flow-scale" (a factor on the heat flow history of data); target:
    the misfit minimised, "ro" (RMS of the %Ro residuals), "temperature"
    (deg C) or "combined" (both over sigma_ro_percent and
    sigma_temperature_C); bounds: (LOWER, UPPER) of the search, default
    (20, 150) mW/m2 or (0.25, 4) for the scale; curve_points: the misfit
    curve over the bounds, then a golden-section search to the tolerance;
    time_step: the longest time step (Ma; None: the thermal file's);
    maturity_model: "easy-ro" or "basin-ro" (None: the thermal file's).

    Returns Calibration; raises wellsuite.Error when the target has no
    samples, the bounds are not 0 < LOWER < UPPER or a number is not finite.
    Releases the GIL; a Ctrl-C raises KeyboardInterrupt at once.
    """
    _refuse_renamed("calibrate", old, _CALIBRATE_RENAMED)
    if bounds is not None:
        bounds = tuple(float(b) for b in bounds)
        if len(bounds) != 2:
            raise ValueError("calibrate: bounds is (LOWER, UPPER)")
    return _wellsuite._calibrate(history, data, calibrate, target, bounds, int(curve_points),
                                 None if time_step is None else float(time_step), float(tolerance),
                                 float(sigma_ro_percent), float(sigma_temperature_C),
                                 None if maturity_model is None else str(maturity_model))


# ---------------------------------------------------------------------------
# pandas tables, where pandas is installed

def _pandas():
    try:
        import pandas
    except ImportError as e:  # pragma: no cover - depends on the machine
        raise ImportError("to_dataframe needs pandas (Debian package python3-pandas)") from e
    return pandas


# Table names and attributes of earlier versions of the module, refused
# with the name that took their place.
_RENAMED_TABLES = {
    "depths": "horizons",
    "history": "thermal-history",
    "present": "thermal-present",
    "windows": "thermal-windows",
    "temperature_fit": "thermal-temperatures",
    "reflectance_fit": "thermal-reflectances",
    "misfit": "thermal-misfit",
    "calibration": "thermal-calibration",
}


def _to_dataframe(self, name=None):
    """One table of the result as a pandas DataFrame: the columns, names and
    values of the CSV that wellsuite writes for it (docs/tables.md); name is
    one of self.tables (default the first). An integer column with empty
    cells is pandas' nullable Int64."""
    if name is None:
        name = self.tables[0]
    if name not in self.tables and name in _RENAMED_TABLES:
        raise ValueError("the table " + repr(name) + " is now " + repr(_RENAMED_TABLES[name]))
    table = self.table(name)
    pd = _pandas()
    import numpy as np
    columns = {}
    for key, values in table.items():
        if isinstance(values, np.ma.MaskedArray):
            values = pd.array([None if m else int(v) for v, m in
                               zip(values.data, np.ma.getmaskarray(values))], dtype="Int64")
        columns[key] = values
    return pd.DataFrame(columns)


def _renamed(old, new):
    def refuse(self):
        raise AttributeError(type(self).__name__ + "." + old + " is now ." + new)
    return property(refuse, doc="Renamed: see " + new + ".")


class _RenamedKeys(dict):
    """A dict whose keys of earlier versions raise KeyError naming the new
    key."""
    renamed = {}

    def __missing__(self, key):
        if key in self.renamed:
            raise KeyError(repr(key) + " is now " + repr(self.renamed[key]))
        raise KeyError(key)


class _RunsTest(_RenamedKeys):
    renamed = {"normal": "normal_approximation", "mean": "expected_runs", "sd": "sd_runs",
               "deviate": "normal_deviate"}


_runs_test = Fit.runs_test
Fit.runs_test = property(lambda self: _RunsTest(_runs_test.fget(self)), doc=_runs_test.__doc__)


def tables():
    """The descriptions of every result table of the suite, by name: the
    table's command, what a row stands for and its columns (name with unit,
    kind "text" | "integer" | "float32" | "float64", unit, the reports'
    code, meaning and the axis label of the figures), as docs/tables.md
    lists them."""
    return {name: TableDescription(name, command, row, tuple(Column(*c) for c in columns))
            for name, command, row, columns in _wellsuite._tables()}


TableDescription = _collections.namedtuple("TableDescription", "name command row columns")
Column = _collections.namedtuple("Column", "name kind unit code meaning axis_label")


for _cls in (BurialHistory, Fit, ThermalResult, Calibration):
    _cls.to_dataframe = _to_dataframe
BurialHistory.decompacted_depth_km = _renamed("decompacted_depth_km", "depth_below_sea_floor_km")
ThermalResult.temperature_fit = _renamed("temperature_fit", "temperatures")
ThermalResult.reflectance_fit = _renamed("reflectance_fit", "reflectances")
del _cls
