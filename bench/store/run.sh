#!/bin/sh
# Builds and runs the store benchmark: save time against a plain write+fsync of
# the same bytes, and load time, for 20 categories of 126 sounds.
# Usage: bench/store/run.sh [folder on the disk to measure] [rounds]
set -e
cd "$(dirname "$0")/../.."
cmake -S . -B build -DPELLOW_BUILD_BENCH=ON >/dev/null
cmake --build build -j8 --target store_bench >/dev/null
exec build/bench/store/store_bench "$@"
