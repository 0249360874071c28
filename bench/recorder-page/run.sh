#!/bin/sh
# Runs the recorder benchmark in real WebKit with a real audio server. Builds
# the application into build/ unless PELLOW_BINARY names one already built.
# Usage: [PELLOW_BINARY=/path/to/pellow-desk] bench/recorder-page/run.sh [cpu seconds] [presses]
set -e
cd "$(dirname "$0")/../.."
if [ -z "${PELLOW_BINARY:-}" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j4 --target pellow-desk >/dev/null
fi
exec node bench/recorder-page/recorder_bench.mjs "$@"
