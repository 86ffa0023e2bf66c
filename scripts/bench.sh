#!/usr/bin/env bash
# Runs every benchmark: builds the native host in Release (build/bench), runs
# the engine and app benchmarks (Google Benchmark) and prints a summary with
# the cost per tracked material from 10 to 10,000 materials, and the schedule's
# figures beside their targets (the expected plan under 5 ms, the 1,000-player
# range under 100 ms; bench/summary.py TARGETS); then builds the
# web host (build/web) and measures it in Chromium (bench/web/web_bench.mjs,
# which ends with the shell on a first visit over the wire, brotli and gzip as
# a browser asks scripts/serve.mjs for them, against its 378 KB; then the catalogue screens with bench/web/catalogue_bench.mjs, then the board
# against its plain-page yardstick with bench/web/board_bench.mjs, then taps
# with bench/web/tap_bench.mjs: on a board of 1,000, and with ten goals on the
# board, the inventory and the plan screen, where the range of simulated
# players worked out after a change is timed too; each tap against 50 ms).
#   scripts/bench.sh                       all benchmarks, 3 repetitions, medians
#   scripts/bench.sh --benchmark_filter=Rebuild   any Google Benchmark option (native part)
#   scripts/bench.sh --benchmark_filter=Schedule  the schedule's figures alone (then the web part)
#   FP_WEB_RUNS=9 scripts/bench.sh         browser runs per figure (7, catalogue, board and taps 5, unless told)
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

# The web host in Chromium: start, rebuild, idle frames, heaps, the shell on a first visit over the wire.
fp_install emscripten chromium nodejs npm
fp_build_web
if ! cmp -s tests/browser/package-lock.json tests/browser/node_modules/.fp-installed-lock; then
  (cd tests/browser && npm ci --no-audit --no-fund)
  cp tests/browser/package-lock.json tests/browser/node_modules/.fp-installed-lock
fi
echo
node bench/web/web_bench.mjs --site build/web/site --runs "${FP_WEB_RUNS:-7}" --json build/web/web-results.json
echo
# The catalogue screens: first screenful and all cards, then search and filter as you type, at normal speed and with the CPU slowed 4x.
node bench/web/catalogue_bench.mjs --site build/web/site --runs "${FP_WEB_RUNS:-5}" --json build/web/catalogue-results.json
echo
# The board against the plain page that draws the same board: paints, pictures, interactive, both CPU speeds.
node bench/web/board_bench.mjs --site build/web/site --runs "${FP_WEB_RUNS:-5}" --json build/web/board-results.json
echo
# Taps, input to the next frame, both CPU speeds: with 1,000 tracked +, the edit screen, the add hub and back; with ten
# goals + on a goal panel and on an inventory row, the plan screen's Back, and the range worked out after a change.
node bench/web/tap_bench.mjs --site build/web/site --runs "${FP_WEB_RUNS:-5}" --json build/web/tap-results.json
