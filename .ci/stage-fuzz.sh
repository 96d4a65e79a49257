#!/usr/bin/env bash
# Runs every fuzz target for 30 seconds on its corpus; a finding fails the
# run. Skips with a message where clang++ or its libFuzzer is missing.
set -uo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "stage-fuzz: skipped, clang++ is not installed"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  echo "stage-fuzz: skipped, clang++ cannot link libFuzzer programs (package libclang-rt or libclang-common missing)"
  exit 0
fi

FUZZ_JOBS=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)} fuzz/run.sh 30
