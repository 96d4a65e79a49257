#!/bin/sh
# Map benchmark: N generated wells (bench/make_wells.py) backstripped, then
# `wellsuite map levels:tectonic_subsidence_km` at 50 ages (0 to 98 Ma) on a
# 500 x 500 grid with JOBS threads, the wells at random places of a 100 km
# square (fixed seed). The levels table is read once; each slice is gridded
# (linear on the triangulation), written as a GeoTIFF, contoured into the
# GeoPackage and drawn as an SVG. Prints the wall time and peak memory of the
# map command at one age (the baseline), at the 50 ages, and at the 50 ages
# with --png (when rsvg-convert is on the PATH). On a machine of more cores,
# taskset keeps it to the first JOBS cores (taskset -c 0,1 for 2).
#
#   bench/run_map.sh path/to/wellsuite [N] [JOBS]
set -eu
wellsuite=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
n=${2:-1000}
jobs=${3:-2}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_wells.py" "$n" "$work/wells"
cp "$here/../examples/WELL.PAR" "$work/WELL.PAR"
cd "$work"
"$wellsuite" backstrip -q -j "$jobs" -o tables WELL.PAR wells
python3 - "$n" <<'PY'
import os, random, sys
rng = random.Random(27)
names = sorted(os.path.splitext(f)[0] for f in os.listdir("wells"))
with open("wells.csv", "w") as f:
    f.write("well,x,y\n")
    for name in names:
        f.write("%s,%.1f,%.1f\n" % (name, rng.uniform(0, 100000), rng.uniform(0, 100000)))
PY
cpus=""
if command -v taskset >/dev/null 2>&1; then cpus="taskset -c 0-$((jobs - 1))"; fi
# run NAME OPTIONS...: the map command into maps-NAME; prints its wall time
# and peak memory.
run() {
    name=$1
    shift
    /usr/bin/time -v $cpus "$wellsuite" map levels:tectonic_subsidence_km --tables tables --manifest wells.csv \
        --crs EPSG:23031 --extent 0,0,100000,100000 --cell-size 200 -j "$jobs" -q -o "maps-$name" "$@" \
        2> "time-$name.txt" || { cat "time-$name.txt"; exit 1; }
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "time-$name.txt")
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "time-$name.txt")
    tifs=$(ls "maps-$name"/*.tif | wc -l)
    pngs=$(ls "maps-$name" | grep -c '\.png$' || true)
    echo "$name: wells: $n  grid: 500 x 500  jobs: $jobs  wall: $wall  peak memory: ${rss} kB  GeoTIFFs: $tifs  PNGs: $pngs"
}
# The baseline: one slice, the reading of the table and the start of GDAL
# included; then the 50 slices (the target: at most 10 s on 2 cores).
run one-age --age 0
run 50-ages --ages 0:98:2
# With the PNG maps, where the rasteriser is at hand.
if command -v rsvg-convert >/dev/null 2>&1; then run 50-ages-png --ages 0:98:2 --png; fi
# The table is read once for all slices: the opens of levels.csv counted.
if command -v strace >/dev/null 2>&1; then
    strace -f -e trace=open,openat -o opens.txt "$wellsuite" map levels:tectonic_subsidence_km --tables tables \
        --manifest wells.csv --crs EPSG:23031 --ages 0:98:2 --cell-size 1000 -q -o maps-opens
    echo "levels.csv opened $(grep -c 'levels\.csv' opens.txt) time(s) for 50 slices"
fi
