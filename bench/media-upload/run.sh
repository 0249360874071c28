#!/bin/sh
# Runs the media import benchmark in the real application. Builds the
# application into build/ unless PELLOW_BINARY names one already built.
# Usage: [PELLOW_BINARY=/path/to/pellow-desk] bench/media-upload/run.sh [rounds]
set -e
cd "$(dirname "$0")/../.."
if [ -z "${PELLOW_BINARY:-}" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j4 --target pellow-desk >/dev/null
fi
exec node bench/media-upload/import_bench.mjs "$@"
