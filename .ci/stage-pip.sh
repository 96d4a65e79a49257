#!/usr/bin/env bash
# pip install . into a fresh virtual environment, with Debian's build tools
# and no package index (--no-build-isolation --no-index; numpy, pandas and
# pytest come from Debian through --system-site-packages), then the tests of
# tests/python against the installed module, run from outside the source
# tree. The C++ helpers the tests run come from the main build in build/.
set -euo pipefail

cd "$(dirname "$0")/.."
source=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)
build=${WELLSUITE_BUILD_DIR:-build}
fail() { echo "stage-pip: $*" >&2; exit 1; }

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DWELL_BUILD_PYTHON=ON </dev/null
fi
cmake --build "$build" --target python_backstrip_dump wellsuite wellsuite-map -j"$jobs" </dev/null
build=$(cd "$build" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
venv="$work/venv"
/usr/bin/python3 -m venv --system-site-packages "$venv"
python="$venv/bin/python"

echo "-- pip install --no-build-isolation --no-index ."
CMAKE_BUILD_PARALLEL_LEVEL=$jobs "$python" -m pip install --no-build-isolation --no-index \
  --no-cache-dir "$source" </dev/null || fail "pip install failed"

echo "-- the installed module"
(cd "$work" && "$python" - <<'PY') || fail "the installed module is not complete"
import importlib.metadata, pathlib, sys
import wellsuite
where = pathlib.Path(wellsuite.__file__).parent
assert str(where).startswith(sys.prefix), where
assert importlib.metadata.version("wellsuite") == wellsuite.__version__, (
    importlib.metadata.version("wellsuite"), wellsuite.__version__)
for f in ("py.typed", "__init__.pyi", "_wellsuite.pyi"):
    assert (where / f).is_file(), f
print(where, wellsuite.__version__)
PY
version=$(sed -n 's/^project(wellsuite VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
(cd "$work" && "$python" -c "import wellsuite; assert wellsuite.__version__ == '$version', wellsuite.__version__") ||
  fail "the module's version is not the project version $version"

echo "-- pytest tests/python against the installed module"
status=0
(cd "$work" && WELLSUITE_INSTALLED=1 WELLSUITE_BUILD_DIR="$build" \
   "$python" -m pytest -q -rs -p no:cacheprovider --rootdir "$source/tests/python" \
   "$source/tests/python" </dev/null) || status=$?
# Exit status 5: no tests were collected, which is a failure here too.
[ "$status" -ne 5 ] || fail "pytest collected no tests"
exit "$status"
