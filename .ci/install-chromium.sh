#!/usr/bin/env bash
# Headless Chromium and zlib for the browser test of the sedplot figures
# (ctest label "browser"). Installed only when missing; when they cannot be
# installed the browser test skips itself (or is not built), so this script
# never fails the run.
pkgs=()
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 || pkgs+=(chromium)
[ -f /usr/include/zlib.h ] || pkgs+=(zlib1g-dev)
if [ ${#pkgs[@]} -eq 0 ]; then
  echo "chromium and zlib are installed"
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo -n"; else
    echo "cannot install ${pkgs[*]} without root: the browser test will skip"
    exit 0
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${pkgs[@]}"; } </dev/null; then
  echo "installed ${pkgs[*]}"
else
  echo "${pkgs[*]} could not be installed: the browser test will skip"
fi
exit 0
