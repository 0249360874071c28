#!/bin/sh
# read_audio_waveform against a plain FFmpeg decode of the same file, in the
# same run: a 10-minute 192 kbit/s MP3 and a 10-minute FLAC made here (a sweep
# with noise so every frame carries data). Both sides run as their own
# process; the figures are the best wall time of several rounds, and the
# peak resident memory of one run.
# Then the waits of another command and of a hotkey press while a 60-minute
# file is extracted in the running application (waits_while_extracting.mjs).
# Usage: bench/waveform/run.sh [rounds=5]   (PELLOW_BENCH_BUILD: build folder
# of the decode benchmark, default /tmp/build-waveform-bench; the wait
# measurement uses the application in build/ or PELLOW_BINARY)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELLOW_BENCH_BUILD:-/tmp/build-waveform-bench}
rounds=${1:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELLOW_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target waveform_bench >/dev/null
bench="$build/bench/waveform/waveform_bench"

sox -n -r 44100 -c 2 -b 16 "$work/ten.wav" synth 600 sine 100-4000 synth 600 pinknoise mix vol 0.5
lame --quiet -b 192 "$work/ten.wav" "$work/ten-minutes.mp3"
sox "$work/ten.wav" "$work/ten-minutes.flac"
rm "$work/ten.wav"

# Wall seconds of one run of a command.
wall() {
  /usr/bin/time -f '%e' "$@" 2>&1 >/dev/null | tail -n 1
}
# Peak resident kilobytes of one run of a command.
peak() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1
}
best() {
  sort -n | head -n 1
}

for file in "$work/ten-minutes.mp3" "$work/ten-minutes.flac"; do
  ffmpeg_times=""
  ours_times=""
  i=0
  while [ "$i" -lt "$rounds" ]; do
    ffmpeg_times="$ffmpeg_times $(wall ffmpeg -v error -threads 1 -i "$file" -f f32le -y /dev/null)"
    ours_times="$ours_times $(wall "$bench" "$file" 1)"
    i=$((i + 1))
  done
  ffmpeg_best=$(echo "$ffmpeg_times" | tr ' ' '\n' | grep . | best)
  ours_best=$(echo "$ours_times" | tr ' ' '\n' | grep . | best)
  ffmpeg_peak=$(peak ffmpeg -v error -threads 1 -i "$file" -f f32le -y /dev/null)
  ours_peak=$(peak "$bench" "$file" 1)
  echo "$(basename "$file"): ffmpeg ${ffmpeg_best} s, read_audio_waveform ${ours_best} s," \
    "ratio $(echo "$ours_best $ffmpeg_best" | awk '{ printf "%.2f", $1 / $2 }')x;" \
    "peak memory ffmpeg ${ffmpeg_peak} KB, read_audio_waveform ${ours_peak} KB (answer: 640 peaks, about 8 KB of JSON)"
done
"$bench" "$work/ten-minutes.mp3" "$rounds" | sed 's/^/in-process, mp3: /'

if [ -z "${PELLOW_BINARY:-}" ]; then
  cmake -S "$root" -B "$root/build" >/dev/null
  cmake --build "$root/build" -j4 --target pellow-desk >/dev/null
fi
node "$root/bench/waveform/waits_while_extracting.mjs"
