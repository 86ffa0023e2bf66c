#!/usr/bin/env bash
# Installs what is missing, builds both hosts and runs every test: the native
# tests (CTest), the web renderer's tests and the browser tests (Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

fp_install g++ cmake make python3 pkg-config googletest libgtest-dev libbenchmark-dev libicu-dev \
  nlohmann-json3-dev emscripten chromium nodejs npm

jobs="$(nproc)"

echo "== native host"
cmake -S . -B build/native
cmake --build build/native -j"$jobs"
ctest --test-dir build/native --output-on-failure -j"$jobs"

echo "== web renderer (native build)"
cmake -S hosts/web/tests -B build/native-web-helper
cmake --build build/native-web-helper -j"$jobs"
ctest --test-dir build/native-web-helper --output-on-failure

echo "== web host"
fp_build_web

echo "== browser tests"
# npm ci only when the lock file changed since the last install.
if ! cmp -s tests/browser/package-lock.json tests/browser/node_modules/.fp-installed-lock 2>/dev/null; then
  (cd tests/browser && npm ci --no-audit --no-fund)
  cp tests/browser/package-lock.json tests/browser/node_modules/.fp-installed-lock
fi
node --test --test-concurrency=1 tests/browser/
