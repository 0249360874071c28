#!/bin/sh
# Times the move of new streams to the chosen output (see route_latency.mjs).
# Builds the application and the watcher into build/ unless PELLOW_BINARY names
# an application already built.
# Usage: [PELLOW_BINARY=/path/to/pellow-desk] bench/audio_output/run.sh [trials]
set -e
cd "$(dirname "$0")/../.."
if [ -z "${PELLOW_BINARY:-}" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j4 --target pellow-desk stream_move_watch >/dev/null
fi
exec node bench/audio_output/route_latency.mjs "$@"
