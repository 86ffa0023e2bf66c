#!/usr/bin/env bash
# Installs what is missing, builds both hosts and runs every test: a check that
# nothing reads outside the repository, the data tool's checks, the native
# tests (CTest), the same under sanitizers with bounded fuzzing
# (scripts/reliability.sh), the web renderer's tests and the browser tests
# (Chromium).
# Every stage runs even when an earlier one failed (a browser run needs its
# build); the exit status is non-zero when any stage failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

fp_install g++ cmake make python3 pkg-config googletest libgtest-dev libbenchmark-dev libicu-dev libjemalloc-dev \
  nlohmann-json3-dev emscripten chromium nodejs npm

jobs="$(nproc)"
failed=()

# Runs a stage; its commands are chained with && because set -e does not
# apply inside a tested function.
stage() {
  local name="$1"
  shift
  echo "== $name"
  if "$@"; then return 0; fi
  echo "== $name: FAILED"
  failed+=("$name")
  return 1
}

native_tests() {
  cmake -S . -B build/native &&
    cmake --build build/native -j"$jobs" &&
    ctest --test-dir build/native --output-on-failure -j"$jobs"
}

renderer_tests() {
  cmake -S hosts/web/tests -B build/native-web-helper &&
    cmake --build build/native-web-helper -j"$jobs" &&
    ctest --test-dir build/native-web-helper --output-on-failure
}

browser_tests() {
  # npm ci only when the lock file changed since the last install.
  if ! cmp -s tests/browser/package-lock.json tests/browser/node_modules/.fp-installed-lock; then
    (cd tests/browser && npm ci --no-audit --no-fund) &&
      cp tests/browser/package-lock.json tests/browser/node_modules/.fp-installed-lock || return 1
  fi
  # One test file at a time where node can be told (each file starts a browser).
  local serial=()
  if node --help | grep -q -- '--test-concurrency'; then serial=(--test-concurrency=1); fi
  node --test "${serial[@]}" tests/browser/
}

# No file of the repository names a path outside it: a clone anywhere, with nothing
# beside it, builds and tests. The web host's home folder (/home/web) is a path of the
# wasm file system, not of this machine. The patterns are written so they do not match themselves.
self_contained() {
  local hits
  hits="$(git ls-files -z | xargs -0 grep -noIE '\.\./share[d]|(^|[^A-Za-z0-9_.~-])/(root|work|Users|home/[A-Za-z0-9_.-]+)/' |
    grep -vE ':.?/home/web/$' || true)"
  if [ -n "$hits" ]; then
    echo "these files name a path outside the repository (keep what they need inside it):"
    echo "$hits"
    return 1
  fi
}

# The data tool's fact checks, and the shipped data is what the tool makes of the facts.
data_tool() {
  python3 tools/fpdata/test_facts.py || return 1
  local tmp rc=0
  tmp="$(mktemp -d)"
  cp -r data "$tmp/" && python3 tools/build_data.py --data "$tmp/data" --no-sheet >/dev/null || rc=1
  if [ "$rc" -eq 0 ] && ! { diff -r data/catalogue "$tmp/data/catalogue" && diff -r data/pictures "$tmp/data/pictures"; } >/dev/null; then
    echo "data/ differs from what tools/build_data.py makes of the facts: run it and commit data/"
    rc=1
  fi
  rm -rf "$tmp"
  return "$rc"
}

stage "self-contained" self_contained || true
stage "data tool" data_tool || true
stage "native host" native_tests || true
# Sanitizers over every native test, then bounded fuzzing.
stage "reliability" bash scripts/reliability.sh || true
stage "web renderer" renderer_tests || true
if stage "web host build" fp_build_web; then
  stage "browser tests" browser_tests || true
fi

if [ "${#failed[@]}" -gt 0 ]; then
  echo "Failed: ${failed[*]}"
  exit 1
fi
echo "All tests passed."
