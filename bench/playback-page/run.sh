#!/bin/sh
# Runs the page-side playback benchmark in real WebKit with a real audio
# server. Builds the application into build/ unless PELLOW_BINARY names one
# already built.
# Usage: [PELLOW_BINARY=/path/to/pellow-desk] bench/playback-page/run.sh [trials]
#        [PELLOW_BINARY=...] bench/playback-page/run.sh first-play [trials]
#        (first plays, long files, rapid fire and memory beside paplay)
#        [PELLOW_BINARY=...] bench/playback-page/run.sh idle-memory [rounds]
#        (idle memory against a minimal WebKitGTK window, each alone)
set -e
cd "$(dirname "$0")/../.."
if [ -z "${PELLOW_BINARY:-}" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j8 --target pellow-desk >/dev/null
fi
if [ "${1:-}" = first-play ]; then
  shift
  exec node bench/playback-page/first_play.mjs "$@"
fi
if [ "${1:-}" = idle-memory ]; then
  shift
  exec node bench/playback-page/idle_memory.mjs "$@"
fi
exec node bench/playback-page/input_to_sound.mjs "$@"
