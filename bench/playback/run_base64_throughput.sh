#!/bin/sh
# Builds and runs the read_audio_file_base64 throughput benchmark.
# Usage: bench/playback/run_base64_throughput.sh [megabytes=20] [rounds=7]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cmake -S "$root" -B "$root/build" -DPELLOW_BUILD_BENCH=ON >/dev/null
cmake --build "$root/build" -j8 --target playback_bench >/dev/null
exec "$root/build/bench/playback/playback_bench" "$@"
