#!/bin/sh
# Builds and runs the bundle-writer benchmark: peak memory before and after
# streaming large attachments into a bundle, and the time it takes.
# Usage: bench/share/run.sh [folder on the disk to measure] [MiB per attachment] [attachments]
# PELLOW_BUILD_DIR chooses the build folder (default: build).
set -e
cd "$(dirname "$0")/../.."
build="${PELLOW_BUILD_DIR:-build}"
cmake -S . -B "$build" -DPELLOW_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target share_bench >/dev/null
exec "$build/bench/share/share_bench" "$@"
