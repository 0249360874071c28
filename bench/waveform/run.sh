#!/bin/sh
# Decode time of read_audio_waveform for a 5-minute stereo MP3 made here
# with sox and lame (44.1 kHz, 192 kbit/s, a sweep with noise so every frame
# carries data). Usage: bench/waveform/run.sh [rounds=5]
# Builds in its own folder (PELLOW_BENCH_BUILD, default /tmp/build-waveform-bench).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELLOW_BENCH_BUILD:-/tmp/build-waveform-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELLOW_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target waveform_bench >/dev/null
sox -n -r 44100 -c 2 -b 16 "$work/five-minutes.wav" synth 300 sine 100-4000 synth 300 pinknoise mix vol 0.5
lame --quiet -b 192 "$work/five-minutes.wav" "$work/five-minutes.mp3"
exec "$build/bench/waveform/waveform_bench" "$work/five-minutes.mp3" "${1:-5}"
