# Type stubs of the package wellsuite: the readers and the make_* builders
# written in Python (__init__.py) and the classes and computations of the
# compiled module, re-exported. A path is a str or os.PathLike; text= takes
# the file's contents instead.
import os
from collections.abc import Iterable, Mapping, Sequence
from typing import Any, NamedTuple

from ._mapping import Maps as Maps, maps as maps
from ._wellsuite import (
    BurialHistory as BurialHistory,
    Calibration as Calibration,
    DepthPorosity as DepthPorosity,
    Error as Error,
    Fit as Fit,
    LithologyFile as LithologyFile,
    Parameters as Parameters,
    RunFile as RunFile,
    ThermalData as ThermalData,
    ThermalResult as ThermalResult,
    backstrip as backstrip,
    fit as fit,
    porosity as porosity,
    thermal as thermal,
)

__version__: str
__all__: list[str]

_Path = str | os.PathLike[str]
_Text = str | bytes | bytearray | memoryview
_Number = float | int | None

def read_parameters(path: _Path | None = None, *, text: _Text | None = None,
                    kind: str = "sedhis") -> Parameters: ...
def make_parameters(lithologies: Iterable[Mapping[str, Any] | Sequence[Any]],
                    water_density_kg_m3: _Number, mantle_density_kg_m3: _Number, *,
                    page_width: int = 132, identification: str = "Parameters made in Python",
                    kind: str = "sedhis") -> Parameters: ...
def read_run_file(path: _Path | None = None, params: Parameters | None = None, *,
                  text: _Text | None = None, well: str | None = None) -> RunFile: ...
def make_run_file(params: Parameters, well_name: str,
                  horizons: Iterable[Mapping[str, float] | Sequence[float]],
                  units: Iterable[int | Mapping[str, Any] | Sequence[Any]],
                  functions: Iterable[Sequence[_Number]] = (), *, rotary_table: float = 0.0,
                  water_depth: float = 0.0, depth_unit: str = "m", sea_unit: str = "m",
                  plot_scale: Sequence[float] | None = None, well: str | None = None) -> RunFile: ...
def read_lithology_file(path: _Path | None = None, params: Parameters | None = None, *,
                        text: _Text | None = None, well: str | None = None) -> LithologyFile: ...
def make_lithology_file(well_name: str, depths: Iterable[float], lithology: Iterable[int], *,
                        rotary_table: float = 0.0, water_depth: float = 0.0, depth_unit: str = "m",
                        params: Parameters | None = None, well: str | None = None) -> LithologyFile: ...
def read_depth_porosity_file(path: _Path | None = None, lithology: LithologyFile | None = None,
                             params: Parameters | None = None, *,
                             text: _Text | None = None) -> DepthPorosity: ...
def make_depth_porosity(lithology: LithologyFile, depths: Iterable[float],
                        porosity_percent: Iterable[float], *, well_name: str | None = None,
                        depth_unit: str = "m", rotary_table: float | None = None,
                        water_depth: float | None = None,
                        params: Parameters | None = None) -> DepthPorosity: ...
# The keywords of wellsuite import las: --from is from_ (a reserved word).
def import_las(path: _Path | None = None, lithology: LithologyFile | None = None, *,
               text: _Text | None = None, curve: str = "", units: str | None = None,
               density_porosity: bool = False, density_curve: str = "RHOB", density_unit: str = "",
               matrix_density: float | str = 2650.0, fluid_density: float | str = 1000.0,
               from_: str | float | None = None, to: str | float | None = None,
               bin: str | float | None = None, params: Parameters | None = None) -> DepthPorosity: ...
def read_thermal_file(path: _Path | None = None, params: Parameters | None = None, *,
                      text: _Text | None = None) -> ThermalData: ...
# The keywords and words of wellsuite thermal --calibrate: calibrate
# "heat-flow" | "heat-flow-scale", target "ro" | "temperature" | "combined".
def calibrate(history: BurialHistory, data: ThermalData, calibrate: str = "heat-flow", *,
              target: str = "ro", bounds: tuple[float, float] | None = None,
              curve_points: int = 27, time_step: float | None = None, tolerance: float = 1.0e-3,
              sigma_ro_percent: float = 0.1, sigma_temperature_C: float = 5.0,
              maturity_model: str | None = None) -> Calibration: ...

class Column(NamedTuple):
    name: str
    kind: str          # "text", "integer", "float32" or "float64"
    unit: str
    code: str          # the reports' code (ZT, YSS, ...), "" if none
    meaning: str
    axis_label: str

class TableDescription(NamedTuple):
    name: str
    command: str
    row: str
    columns: tuple[Column, ...]

# The descriptions of every result table by name (docs/tables.md).
def tables() -> dict[str, TableDescription]: ...
