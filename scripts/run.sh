#!/usr/bin/env bash
# Installs what is missing, builds the web host and serves it on the loopback
# address until stopped. PORT sets the port (default 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

fp_install cmake make python3 nodejs emscripten nlohmann-json3-dev
fp_build_web
exec node scripts/serve.mjs build/web/site "${PORT:-8080}"
