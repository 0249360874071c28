#!/bin/sh
# Runs the page-side store benchmark in real WebKit. Builds the application
# into build/ unless PELLOW_BINARY names one already built.
# Usage: [PELLOW_BINARY=/path/to/pellow-desk] bench/store-page/run.sh [rounds]
set -e
cd "$(dirname "$0")/../.."
if [ -z "${PELLOW_BINARY:-}" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j8 --target pellow-desk >/dev/null
fi
exec node bench/store-page/store_page_bench.mjs "$@"
