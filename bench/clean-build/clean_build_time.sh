#!/bin/bash
# Times a clean build of the committed tree on two cores without a compiler
# cache, as a smaller CI machine would build it. Extra arguments go to the
# configure step, to compare build variants (e.g. -DCMAKE_UNITY_BUILD=ON).
# Usage: [PELLOW_BENCH_CORES=0,1] bench/clean-build/clean_build_time.sh [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/../.."
cores=${PELLOW_BENCH_CORES:-0,1}
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
work=$(mktemp -d /tmp/pellow-build-time-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
git archive HEAD | tar -x -C "$work/src"
cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
if ! /usr/bin/time -f "clean build on cores $cores: wall %e s, user %U s, system %S s" -o "$work/time" \
  taskset -c "$cores" cmake --build "$work/build" -j2 >"$work/log" 2>&1; then
  tail -20 "$work/log"
  exit 1
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$work/time"
