"""wellsuite.maps: a column of a result table gridded over the wells of a
basin, as `wellsuite map` grids it, returned as numpy arrays.

The compiled part, wellsuite._maps, links GDAL (its gridding and coordinate
systems); it is imported on the first call, so that `import wellsuite`
loads no GDAL. GDAL's Python binding is not needed.
"""

import warnings as _warnings
from typing import Any, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple, Union

import numpy as _np

Number = Union[int, float]


class Maps:
    """The maps of one call of wellsuite.maps.

    grids         float32 array (slices, rows, columns), row 0 the northern
                  edge; NaN where there is no value (beyond max_distance,
                  outside the triangulation, or a slice without wells)
    ages          float64 array of the slices' ages (Ma); empty for a
                  quantity without an age (then one slice)
    geotransform  GDAL's six numbers: (xmin, cell_size, 0, ymax, 0,
                  -cell_size); the centre of cell (row, col) is
                  xmin + (col + 0.5) * cell_size, ymax - (row + 0.5) * cell_size
    extent        (xmin, ymin, xmax, ymax), the outer edges of the grid
    cell_size     in the units of the coordinate system
    crs, wkt      "EPSG:N" and its WKT, the system of the manifest
    quantity      "TABLE:COLUMN"; unit and meaning from the table's description
    method        the gridding in words
    wells         the manifest's wells (list of str), x and y their locations
    values        float64 array (slices, wells): each well's value at each
                  slice as gridded; NaN where it has none
    left_out      {well: reason} for the wells without rows in the table
                  (their run failed, or was not made); they are named in a
                  warning too
    notes         what else the command's summary says (slices where wells
                  have no value, slices that could not be gridded)

    Like the other results, it names its tables in .tables: "wells", the
    wells' values as the GeoPackage layer wells holds them (a row per well
    and slice with a value: well, x, y, slice_age_Ma and the column),
    through .table("wells") as a dict of read-only arrays and
    .to_dataframe("wells") as a pandas DataFrame.
    """

    tables = ("wells",)

    __slots__ = ("grids", "ages", "geotransform", "extent", "cell_size", "crs", "wkt", "quantity", "unit",
                 "meaning", "method", "wells", "x", "y", "values", "left_out", "notes")

    grids: _np.ndarray
    ages: _np.ndarray
    geotransform: Tuple[float, float, float, float, float, float]
    extent: Tuple[float, float, float, float]
    cell_size: float
    crs: str
    wkt: str
    quantity: str
    unit: str
    meaning: str
    method: str
    wells: List[str]
    x: _np.ndarray
    y: _np.ndarray
    values: _np.ndarray
    left_out: Dict[str, str]
    notes: List[str]

    def __init__(self, fields: Mapping[str, Any]) -> None:
        for name in self.__slots__:
            setattr(self, name, fields[name])

    def table(self, name: str = "wells") -> Dict[str, _np.ndarray]:
        """The table name of self.tables as a dict of read-only arrays."""
        if name not in self.tables:
            raise ValueError("maps: no table %r; the tables: %s" % (name, ", ".join(self.tables)))
        column = self.quantity.split(":", 1)[1]
        slices, wells = _np.nonzero(~_np.isnan(self.values))
        table = {
            "well": _np.array(self.wells, dtype=object)[wells],
            "x": self.x[wells],
            "y": self.y[wells],
        }
        if len(self.ages):
            table["slice_age_Ma"] = self.ages[slices]
        table[column] = self.values[slices, wells]
        for values in table.values():
            values.setflags(write=False)
        return table

    def to_dataframe(self, name: Optional[str] = None) -> Any:
        """The table name of self.tables (default the first) as a pandas
        DataFrame."""
        try:
            import pandas
        except ImportError as e:  # pragma: no cover - depends on the machine
            raise ImportError("to_dataframe needs pandas (Debian package python3-pandas)") from e
        return pandas.DataFrame(self.table(self.tables[0] if name is None else name))

    def __repr__(self) -> str:
        return "<wellsuite.Maps %s: %d slice(s) of %d x %d cells of %s, %s>" % (
            self.quantity, self.grids.shape[0], self.grids.shape[1], self.grids.shape[2],
            repr(self.cell_size), self.crs)


def maps(quantity: str, *, manifest: Any, tables: Any = ".", crs: Optional[str] = None,
         age: Optional[Number] = None, ages: Union[None, str, Sequence[Number]] = None,
         where: Union[None, Mapping[str, Any], Iterable[str]] = None, horizon: Optional[int] = None,
         method: str = "linear", power: Number = 2, smoothing: Number = 0, radius: Optional[Number] = None,
         max_points: int = 0, min_points: int = 0, cell_size: Optional[Number] = None,
         extent: Union[None, str, Sequence[Number]] = None, margin: Optional[Number] = None,
         max_distance: Optional[Number] = None, jobs: int = 0) -> Maps:
    """Grids the column TABLE:COLUMN of the tables in the folder tables (as
    the other commands write them, tables/TABLE.csv) over the wells of the
    manifest, at one age or at each age of ages, as `wellsuite map` does;
    the keywords are its options (docs/maps.md). Returns a Maps; writes no
    file.

    manifest: CSV with well and x, y (in crs, "EPSG:N") or longitude,
    latitude. ages: a sequence of ages (Ma) or the command's text
    ("0:100:10"). where: {column: value} or ["column=value", ...]. extent:
    (xmin, ymin, xmax, ymax). jobs: GDAL's threads (0: one per core).

    A usage error of the command (an unknown table or column, a well without
    a location, ...) raises ValueError with its message; a missing manifest
    or table FileNotFoundError. Wells without rows in the table are left
    out, named in Maps.left_out and in a UserWarning.
    """
    from . import _maps  # loads GDAL

    fields = _maps.maps(quantity, manifest=manifest, tables=tables, crs=crs, age=age, ages=ages, where=where,
                        horizon=horizon, method=method, power=power, smoothing=smoothing, radius=radius,
                        max_points=max_points, min_points=min_points, cell_size=cell_size, extent=extent,
                        margin=margin, max_distance=max_distance, jobs=jobs)
    result = Maps(fields)
    if result.left_out:
        names = sorted(result.left_out)
        _warnings.warn("maps: %d well%s left out (no rows in the table): %s" % (
            len(names), "" if len(names) == 1 else "s", ", ".join(names)), UserWarning, stacklevel=2)
    return result
