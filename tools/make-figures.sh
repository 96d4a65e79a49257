#!/bin/sh
# Draws the figures of README.md and docs/ anew from the built programs on
# the example files, so that they show what the programs draw today:
#
#   docs/sedplot-burial.png            sedplot burial WELL.PAR NORTHSEA.RUN
#   docs/sedplot-porosity.png          sedplot porosity WELL.PAR NORTHSEA.LIT NORTHSEA.DPO
#   docs/uncertainty-ns1-subsidence.svg, -maturity.svg
#                                      wellsuite uncertainty, NORTHSEA.UNC, 1,000 realisations, seed 1
#   docs/generation-ns1.svg, generation-ns1-history.png
#                                      wellsuite thermal WELL.PAR NORTHSEA.RUN NORTHSEA_SOURCE.THM
#   docs/maps-basin-subsidence-66Ma.svg, maps-basin-thickness-60Ma.svg
#                                      wellsuite map on the example basin (docs/maps.md)
#
# The PNGs (for figures whose SVG is large, or that the README shows as
# pictures) are drawn from the programs' SVGs by rsvg-convert (Debian
# package librsvg2-bin), as `wellsuite map --png` draws its maps; the
# SHA-256 of each PNG's SVG is kept in tools/figures.sha256. SOURCE_DATE_EPOCH
# is fixed (2027-01-01 UTC), so that the date a figure shows does not change
# a file.
#
#   tools/make-figures.sh [BUILD]           writes the figures into docs/
#   tools/make-figures.sh --check [BUILD]   draws the SVGs into a temporary
#       folder and fails, naming them, when an SVG differs from docs/ or the
#       SVG of a PNG from its recorded digest (the PNGs themselves are the
#       rasteriser's rendering and are not compared)
set -eu
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source/build}" && pwd)
sedplot=$build/programs/sedplot/sedplot
wellsuite=$build/programs/wellsuite/wellsuite
for p in "$sedplot" "$wellsuite"; do
    [ -x "$p" ] || { echo "make-figures: $p not built" >&2; exit 1; }
done
if [ $check -eq 0 ] && ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "make-figures: rsvg-convert not found (Debian package librsvg2-bin; tools/install-deps.sh installs it)" >&2
    exit 1
fi
SOURCE_DATE_EPOCH=1798761600
export SOURCE_DATE_EPOCH
python=/usr/bin/python3
[ -x "$python" ] || python=python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/figures
mkdir "$out"
cp -R "$source/examples" "$work/ex"
cd "$work/ex"

# The SVGs of the PNGs go into $src, the others into $out.
src=$work/sources
mkdir "$src"
"$sedplot" burial WELL.PAR NORTHSEA.RUN -o "$src/sedplot-burial.svg"
"$sedplot" porosity WELL.PAR NORTHSEA.LIT NORTHSEA.DPO -o "$src/sedplot-porosity.svg"

"$wellsuite" uncertainty WELL.PAR NORTHSEA.RUN NORTHSEA.THM --uncertainty NORTHSEA.UNC -n 1000 --seed 1 \
    -q -o ns1
cp ns1/NORTHSEA-uncertainty-subsidence.svg "$out/uncertainty-ns1-subsidence.svg"
cp ns1/NORTHSEA-uncertainty-maturity.svg "$out/uncertainty-ns1-maturity.svg"

"$wellsuite" thermal WELL.PAR NORTHSEA.RUN NORTHSEA_SOURCE.THM -q -o gen
cp gen/NORTHSEA-generation.svg "$out/generation-ns1.svg"
cp gen/NORTHSEA-thermal-history.svg "$src/generation-ns1-history.svg"

# The commands of docs/maps.md, the basin in area/.
"$python" basin/make_basin.py area >/dev/null
"$wellsuite" import tops area/tops --parameters WELL.PAR -o area/run >/dev/null
"$wellsuite" backstrip WELL.PAR --manifest area/wells.csv -q -o area/tables
"$wellsuite" map levels:tectonic_subsidence_km --tables area/tables --manifest area/wells.csv \
    --crs EPSG:23031 --ages 0,66,145 --max-distance 12000 -q -o area/maps
"$wellsuite" map intervals:sediment_thickness_km --tables area/tables --manifest area/wells.csv \
    --crs EPSG:23031 --age 60 -q -o area/maps
cp area/maps/tectonic_subsidence_km_66Ma.svg "$out/maps-basin-subsidence-66Ma.svg"
cp area/maps/sediment_thickness_km_60Ma.svg "$out/maps-basin-thickness-60Ma.svg"

digests=$source/tools/figures.sha256
if [ $check -eq 1 ]; then
    stale=""
    for f in "$out"/*.svg; do
        name=$(basename "$f")
        cmp -s "$f" "$source/docs/$name" || stale="$stale $name"
    done
    (cd "$src" && sha256sum *.svg) > "$work/digests"
    cmp -s "$work/digests" "$digests" || stale="$stale (the SVG of a PNG: $(cd "$src" && sha256sum *.svg |
        grep -v -x -F -f "$digests" | sed 's/^[0-9a-f]*  //' | tr '\n' ' '))"
    if [ -n "$stale" ]; then
        echo "make-figures: out of date in docs/:$stale; draw them anew with tools/make-figures.sh" >&2
        exit 1
    fi
    echo "make-figures: the figures of docs/ are current"
    exit 0
fi

# The PNGs at one pixel a unit of the SVG; the burial history with the
# source rocks 800 pixels wide (its SVG is 1120).
rsvg-convert "$src/sedplot-burial.svg" -o "$out/sedplot-burial.png"
rsvg-convert "$src/sedplot-porosity.svg" -o "$out/sedplot-porosity.png"
rsvg-convert -w 800 "$src/generation-ns1-history.svg" -o "$out/generation-ns1-history.png"
for f in "$out"/*; do
    cp "$f" "$source/docs/$(basename "$f").tmp"
    mv "$source/docs/$(basename "$f").tmp" "$source/docs/$(basename "$f")"
done
(cd "$src" && sha256sum *.svg) > "$digests.tmp"
mv "$digests.tmp" "$digests"
ls "$out" | sed 's,^,docs/,'
