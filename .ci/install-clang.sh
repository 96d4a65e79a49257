#!/usr/bin/env bash
# Installs clang (with libFuzzer) for the fuzz stage when clang++ is missing.
# Never fails the run: without clang the fuzz stage skips with a message.
if command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is installed: $(clang++ --version | head -n1)"
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo -n"; else
    echo "install-clang: clang++ is missing and there is no sudo; the fuzz stage will skip"
    exit 0
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if $sudo apt-get update </dev/null && $sudo apt-get install -y --no-install-recommends clang </dev/null; then
  echo "install-clang: installed $(clang++ --version 2>/dev/null | head -n1)"
else
  echo "install-clang: could not install clang; the fuzz stage will skip"
fi
exit 0
