#!/bin/sh
# Runs a benchmark script that drives the real application, building the
# application into build/ first unless PELLOW_BINARY names one already built.
# Usage: [PELLOW_BINARY=/path/to/pellow-desk] bench/run-page-bench.sh bench/<folder>/<script>.mjs [arguments]
set -e
cd "$(dirname "$0")/.."
if [ -z "${PELLOW_BINARY:-}" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j"$(nproc)" --target pellow-desk >/dev/null
fi
exec node "$@"
