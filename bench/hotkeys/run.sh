#!/bin/sh
# Builds the hotkey latency benchmark and runs it against a private Xvfb.
# Usage: bench/hotkeys/run.sh [presses]   (from anywhere inside the repository)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake -S . -B build -DPELLOW_BUILD_BENCH=ON >/dev/null
cmake --build build -j8 --target hotkey_latency_bench >/dev/null

work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
# The tests' display helper: Xvfb picks a free display number itself, and the
# helper prints it once the display is ready.
node tests/e2e/lib/display.mjs --no-window-manager >"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
tries=0
until [ -s "$work/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 400 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
DISPLAY="$(head -n 1 "$work/display")" ./build/bench/hotkeys/hotkey_latency_bench "${1:-2000}"
