#!/usr/bin/env bash
# Runs every benchmark: builds the native host in Release (build/bench), runs
# the engine and app benchmarks (Google Benchmark) and prints a summary with
# the cost per tracked material from 10 to 10,000 materials.
#   scripts/bench.sh                       all benchmarks, 3 repetitions, medians
#   scripts/bench.sh --benchmark_filter=Rebuild   any Google Benchmark option
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

fp_install g++ cmake make python3 pkg-config libbenchmark-dev libicu-dev nlohmann-json3-dev libjemalloc-dev

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DFP_SANITIZE=OFF -DCMAKE_CXX_FLAGS="" >/dev/null
cmake --build build/bench -j"$(nproc)" --target fp_bench

out=build/bench/native-results.json
build/bench/bench/fp_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@"
echo
python3 bench/summary.py "$out"
