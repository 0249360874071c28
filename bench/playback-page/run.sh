#!/bin/sh
# Runs the page-side playback benchmark in real WebKit with a real audio
# server. Builds the application into build/ unless PELLOW_BINARY names one
# already built.
# Usage: [PELLOW_BINARY=/path/to/pellow-desk] bench/playback-page/run.sh [trials]
set -e
cd "$(dirname "$0")/../.."
if [ -z "${PELLOW_BINARY:-}" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j8 --target pellow-desk >/dev/null
fi
exec node bench/playback-page/input_to_sound.mjs "$@"
