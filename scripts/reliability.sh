#!/usr/bin/env bash
# Reliability checks, run by scripts/test.sh and on their own:
#   1. every native test under AddressSanitizer and UndefinedBehaviorSanitizer
#      (build/asan), the seeded random walks through the real screens included;
#   2. the fuzz targets (tests/fuzz/run.sh), FP_FUZZ_SECONDS each (default 30).
# Both stages run; the exit status is non-zero when either failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

fp_install g++ cmake make python3 pkg-config googletest libgtest-dev libbenchmark-dev libicu-dev \
  nlohmann-json3-dev clang libclang-rt-14-dev

jobs="$(nproc)"
status=0

echo "== native tests with AddressSanitizer and UndefinedBehaviorSanitizer"
if cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DFP_SANITIZE=ON >/dev/null &&
  cmake --build build/asan -j"$jobs" --target fp_tests &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan --output-on-failure -j"$jobs"; then
  echo "== sanitizers: passed"
else
  echo "== sanitizers: FAILED"
  status=1
fi

echo "== fuzzing, ${FP_FUZZ_SECONDS:-30} s per target"
if tests/fuzz/run.sh "${FP_FUZZ_SECONDS:-30}"; then
  echo "== fuzzing: passed"
else
  echo "== fuzzing: FAILED"
  status=1
fi
exit "$status"
