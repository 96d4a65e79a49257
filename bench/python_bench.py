#!/usr/bin/env python3
"""Backstrip of a 22-unit well called from Python, beside pyBacktrack's
backstrip of the same well in the same run: medians of many calls.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [CALLS]

The well is the one bench/make_wells.py writes, read once. Timed:
wellsuite.backstrip(well, params) (median of CALLS calls, default 20000);
the same call followed by a first read of every array of the result (each
array is made on its first use); the read of the run file from text plus
the backstrip; the fit of the example well. Target: 15 us or less a call.

The other side: the well exported by `wellsuite export pybacktrack` (its
well file and lithology table) and backstripped in this process by
pybacktrack.backstrip_well, file reading included as that call does it.
pyBacktrack is not a Debian package and is not installed by the suite:
where it cannot be imported that side is skipped and the run says so; the
ratio is then not measured. Target: at least 50 times faster.
"""
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
BUILD = pathlib.Path(os.environ.get("WELLSUITE_BUILD_DIR", HERE.parent / "build"))
sys.path.insert(0, str(BUILD / "python"))

import wellsuite  # noqa: E402

TARGET_US = 15.0
TARGET_RATIO = 50.0


def median_us(call, calls):
    times = []
    for _ in range(calls):
        t0 = time.perf_counter_ns()
        call()
        times.append(time.perf_counter_ns() - t0)
    return statistics.median(times) / 1000.0


def every_array(well, params):
    h = wellsuite.backstrip(well, params)
    return h.arrays


def pybacktrack_side(folder, calls):
    """The median of pyBacktrack's backstrip of the exported well (us), or
    the reason there is none."""
    try:
        import pybacktrack
    except ImportError:
        return None, ("pyBacktrack is not installed (not a Debian package; the suite installs it "
                      "from no other index): its side is skipped, no ratio measured")
    wellsuite_cmd = BUILD / "programs" / "wellsuite" / "wellsuite"
    well_txt = pathlib.Path(folder, "W00001.txt")
    lith_txt = pathlib.Path(folder, "W00001_lithologies.txt")
    subprocess.run([str(wellsuite_cmd), "export", "pybacktrack", str(pathlib.Path(folder, "W00001.RUN")),
                    "--parameters", str(HERE.parent / "examples" / "WELL.PAR"), "-o", str(well_txt),
                    "--lithology-table", str(lith_txt)], check=True)

    def call():
        return pybacktrack.backstrip_well(str(well_txt), lithology_filenames=[str(lith_txt)])

    try:
        call()
    except Exception as e:  # the well as exported is not one its defaults take
        return None, f"pyBacktrack {getattr(pybacktrack, '__version__', '?')} refused the exported well ({e}): its side is skipped"
    return median_us(call, calls), f"pyBacktrack {getattr(pybacktrack, '__version__', '?')}"


def main():
    calls = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
    examples = HERE.parent / "examples"
    params = wellsuite.read_parameters(examples / "WELL.PAR")
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.executable, str(HERE / "make_wells.py"), "1", folder], check=True)
        text = pathlib.Path(folder, "W00001.RUN").read_bytes()
        well = wellsuite.read_run_file(text=text, params=params)
        assert well.unit_count == 22
        for _ in range(200):   # warm up
            wellsuite.backstrip(well, params)
        backstrip = median_us(lambda: wellsuite.backstrip(well, params), calls)
        with_arrays = median_us(lambda: every_array(well, params), calls // 4)
        with_read = median_us(lambda: wellsuite.backstrip(wellsuite.read_run_file(text=text, params=params),
                                                          params), calls // 4)
        lith = wellsuite.read_lithology_file(examples / "NORTHSEA.LIT", params)
        pairs = wellsuite.read_depth_porosity_file(examples / "NORTHSEA.DPO", lith, params)
        fit = median_us(lambda: wellsuite.fit(lith, pairs, params), calls // 10)
        other, other_note = pybacktrack_side(folder, max(calls // 100, 20))
    print(f"backstrip, 22-unit well:               {backstrip:8.1f} us median of {calls} calls; "
          f"target {TARGET_US:g} us: {'met' if backstrip <= TARGET_US else 'NOT met'}")
    print(f"backstrip and every array read once:   {with_arrays:8.1f} us")
    print(f"read_run_file + backstrip:             {with_read:8.1f} us")
    print(f"fit of the example well (150 pairs):   {fit:8.1f} us")
    if other is None:
        print(other_note)
    else:
        ratio = other / backstrip
        print(f"{other_note}, backstrip_well of the same well: {other:8.1f} us -> {ratio:.0f} times; "
              f"target {TARGET_RATIO:g} times: {'met' if ratio >= TARGET_RATIO else 'NOT met'}")


if __name__ == "__main__":
    main()
