#!/usr/bin/env bash
# Builds the Debian packages wellsuite and wellsuite-dev, installs them on
# this machine, runs the installed programs in an empty folder on the
# installed examples, builds the installed example program against the
# installed library (CMake package and pkg-config), and removes the packages
# again, also when a check fails.
set -euo pipefail

cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

if ! command -v dpkg >/dev/null 2>&1 || ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "dpkg not found: the Debian package is not built (not a Debian machine)"
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
for p in wellsuite-dev wellsuite; do
  # Removed packages keep their configuration ("rc"): only an installed one is in the way.
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q " installed$"; then
    echo "$p is installed on this machine already: remove it first (dpkg -r wellsuite-dev wellsuite)" >&2
    exit 1
  fi
done

echo "-- package (build-deb/)"
cmake -S . -B build-deb -DCMAKE_INSTALL_PREFIX=/usr -DWELL_BUILD_TESTS=OFF \
      -DWELL_BUILD_BENCHMARKS=OFF </dev/null
cmake --build build-deb -j"$jobs" </dev/null
rm -f build-deb/wellsuite_*.deb build-deb/wellsuite-dev_*.deb
(cd build-deb && cpack -G DEB </dev/null)
deb=$(ls build-deb/wellsuite_*.deb)
devdeb=$(ls build-deb/wellsuite-dev_*.deb)
fail() { echo "installed package: $*" >&2; exit 1; }
for d in "$deb" "$devdeb"; do
  dpkg-deb --info "$d"
  dpkg-deb --contents "$d"
done
# The description names every program.
description=$(dpkg-deb --field "$deb" Description)
for program in sedhis phidz newform sedplot wellsuite; do
  grep -qw "$program" <<<"$description" || fail "the description of $deb does not name $program"
done
dpkg-deb --field "$devdeb" Depends | grep -q "wellsuite (= " || fail "wellsuite-dev does not depend on wellsuite"

work=$(mktemp -d)
cleanup() {
  $sudo dpkg --purge wellsuite-dev wellsuite </dev/null >/dev/null || echo "dpkg --purge wellsuite-dev wellsuite failed" >&2
  rm -rf "$work"
}
trap cleanup EXIT

echo "-- install $deb $devdeb"
$sudo dpkg -i "$deb" "$devdeb" </dev/null
for p in wellsuite wellsuite-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fail "$p is not installed"
done

sedhis=/usr/bin/sedhis
share=/usr/share/wellsuite
for program in sedhis phidz newform sedplot wellsuite; do
  [ -x "/usr/bin/$program" ] || fail "no /usr/bin/$program"
done
for f in "$share/SEDHIS.HLP" "$share/PHIDZ.HLP" "$share/examples/WELL.PAR" \
         "$share/examples/NORTHSEA.RUN" /usr/share/man/man1/sedhis.1 /usr/share/man/man1/phidz.1 \
         /usr/share/man/man1/newform.1 /usr/share/man/man1/sedplot.1; do
  [ -f "$f" ] || fail "no $f"
done

echo "-- sedhis --version"
"$sedhis" --version | tee "$work/version"
grep -q "^sedhis (wellsuite) " "$work/version" || fail "unexpected --version output"

echo "-- wellsuite --version, wellsuite backstrip on the installed examples"
/usr/bin/wellsuite --version | tee "$work/wversion"
grep -q "^wellsuite [0-9]" "$work/wversion" || fail "unexpected wellsuite --version output"
(cd "$work" && /usr/bin/wellsuite backstrip "$share/examples/WELL.PAR" "$share/examples/NORTHSEA.RUN" \
   -o "$work/ns" --quiet </dev/null) || fail "wellsuite backstrip failed"
# Level 0 of the example well: age 0, tectonic subsidence 2.18133 km.
grep -q "^NORTHSEA,\".*\",0,0,.*,2.18133,2.18133,2.18133," "$work/ns/levels.csv" ||
  fail "unexpected levels.csv: $(head -n 2 "$work/ns/levels.csv")"

if command -v man >/dev/null 2>&1; then
  echo "-- man sedhis"
  MANWIDTH=80 man sedhis 2>&1 | grep -q "burial and subsidence analysis" || fail "man sedhis does not show the page"
fi

# An empty folder holding only the user's own input files: the help file
# comes from the installed folder (documentation asked for, menu left at
# once), the report is written here.
echo "-- scripted sedhis session in $work/well"
mkdir "$work/well"
cp "$share/examples/WELL.PAR" "$share/examples/NORTHSEA.RUN" "$work/well/"
status=0
(cd "$work/well" && printf 'Y\n0\nWELL.PAR\n\nwell1.rep\nNORTHSEA.RUN\nN\n' |
   LANG=C "$sedhis" >"$work/console" 2>"$work/stderr") || status=$?
[ "$status" -eq 0 ] || { tail -c 2000 "$work/console"; fail "sedhis ended with status $status"; }
grep -q "Cannot find help file" "$work/console" && fail "the installed help file was not found"
grep -q "Enter number of item to be displayed" "$work/console" || fail "no help menu"
grep -q "Output is ready for printing from file: WELL1.REP" "$work/console" || fail "no ready message"
grep -q "Normal end of program" "$work/console" || fail "no normal end"
[ -s "$work/well/WELL1.REP" ] || fail "no report WELL1.REP"
[ ! -e "$work/well/SEDHIS.ERR" ] || fail "error log kept after a normal end"
echo "report WELL1.REP: $(wc -l <"$work/well/WELL1.REP") records"

# The Python module, when the package holds it: Debian's python3 imports it
# from its package folder, outside the source tree, and backstrips the
# installed example.
# (The listing is taken whole: grep -q would stop reading early and the
# pipeline would fail on the broken pipe.)
contents=$(dpkg-deb --contents "$deb")
if grep -q "dist-packages/wellsuite/__init__.py" <<<"$contents"; then
  echo "-- import wellsuite"
  (cd "$work" && env -u PYTHONPATH /usr/bin/python3 -c "
import wellsuite
assert wellsuite.__file__.startswith('/usr/lib/python3/dist-packages/'), wellsuite.__file__
p = wellsuite.read_parameters('$share/examples/WELL.PAR')
h = wellsuite.backstrip(wellsuite.read_run_file('$share/examples/NORTHSEA.RUN', p), p)
print(wellsuite.__file__, h)
") || fail "python3 cannot import and run the installed module wellsuite"
fi

# wellsuite-dev: the installed example program built against the installed
# library, found by CMake and by pkg-config without any path given.
echo "-- example program against wellsuite-dev"
mkdir "$work/example"
cp "$share/examples/CMakeLists.txt" "$share/examples/tectonic_subsidence.cpp" "$work/example/"
cmake -S "$work/example" -B "$work/example/build" </dev/null >/dev/null || fail "find_package(wellsuite) failed"
cmake --build "$work/example/build" </dev/null >/dev/null || fail "the example does not build against wellsuite-dev"
"$work/example/build/tectonic_subsidence" "$share/examples/WELL.PAR" "$share/examples/NORTHSEA.RUN" \
  >"$work/example.csv" || fail "the example built against wellsuite-dev failed"
grep -q '^0,2.18133' "$work/example.csv" || fail "the example printed $(head -n 2 "$work/example.csv")"
g++ -std=c++20 "$share/examples/tectonic_subsidence.cpp" -o "$work/pc-example" \
    $(pkg-config --cflags --libs wellsuite) || fail "pkg-config wellsuite does not build the example"
"$work/pc-example" "$share/examples/WELL.PAR" "$share/examples/NORTHSEA.RUN" | cmp -s - "$work/example.csv" ||
  fail "the example built with pkg-config prints other numbers"
echo "-- the installed packages work"
