#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build and the tests need
# and this machine lacks; does nothing when all are there. Needs root or sudo
# only when something is missing.
#   tools/install-deps.sh          build, tests, Python module, pip install, pkg-config
#   WELL_BUILD_BENCHMARKS=ON tools/install-deps.sh   also Google Benchmark
set -euo pipefail

packages=(cmake g++ make libgtest-dev libgmock-dev libcli11-dev nlohmann-json3-dev
          libgdal-dev gdal-bin
          # rsvg-convert: the PNG maps of wellsuite map --png and the figures
          # of docs/ (tools/make-figures.sh)
          librsvg2-bin
          pybind11-dev python3-dev python3-numpy python3-pytest python3-pandas
          # pip install . into a venv (setuptools backend), and pkg-config for
          # the installed library's test
          python3-setuptools python3-wheel python3-pip python3-venv pkgconf)
if [ "${WELL_BUILD_BENCHMARKS:-OFF}" = "ON" ]; then packages+=(libbenchmark-dev); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update </dev/null
$sudo apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
