#!/usr/bin/env bash
# Makes the built-in clip library: one short, mono MP3 per name listed in
# builtin_clip_names.txt, written as "<name>.mp3" (the name exactly).
#
# Every clip is synthesised from numbers taken from the SHA-256 of its name,
# so each name gets its own sound (a note pattern, a sweep, noise bursts or a
# wobbling chord) and reruns give the same bytes: sox runs in repeatable mode
# without dither, and lame encodes at fixed settings and writes no tags.
#
# Usage: tools/clips/make_builtin_clips.sh [output folder]
#        (default: ui/localsoundslib/music of this tree)
# Needs: sox, lame, sha256sum, awk.
set -euo pipefail
export LC_ALL=C.UTF-8

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
names_file=$here/builtin_clip_names.txt
out_dir=${1:-$root/ui/localsoundslib/music}

readonly RATE=22050
readonly KBPS=48
readonly WAVES=(sine triangle square sawtooth)
readonly NOISES=(whitenoise pinknoise brownnoise)
# Semitone steps of the note patterns: major, minor, pentatonic, fourths.
readonly SCALES=("0 4 7 12" "0 3 7 10" "0 2 4 7 9" "0 5 10 15")

for tool in sox lame sha256sum awk; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out_dir"

# sox with the fixed format of every intermediate file.
synth() { # output, then sox effects
  local out=$1; shift
  sox -R -D -n -r "$RATE" -c 1 -b 16 "$out" "$@"
}

calc() { awk "BEGIN { printf \"%.4f\", $* }"; }

# Pseudo-random numbers of one name: the 16 four-digit groups of its SHA-256.
name_numbers() {
  local hex
  hex=$(printf '%s' "$1" | sha256sum | cut -c1-64)
  local i
  for ((i = 0; i < 64; i += 4)); do printf '%d ' "0x${hex:i:4}"; done
}

note_frequency() { # base Hz, semitones
  calc "$1 * 2 ^ ($2 / 12)"
}

# A run of short notes climbing or falling through a scale.
make_notes() { # out seconds r...
  local out=$1 len=$2; shift 2
  local r=("$@")
  local wave=${WAVES[r[3] % 4]}
  local scale=(${SCALES[r[4] % 4]})
  local count=$((2 + r[5] % 5))
  local base=$((180 + r[6] % 500))
  local note_len; note_len=$(calc "$len / $count")
  local parts=() i step
  for ((i = 0; i < count; i++)); do
    step=${scale[(r[7] + i * (1 + r[8] % 3)) % ${#scale[@]}]}
    if ((r[9] % 2)); then step=$((step + 12 * (i / ${#scale[@]}))); else step=$((12 - step)); fi
    synth "$work/note$i.wav" synth "$note_len" "$wave" "$(note_frequency "$base" "$step")" \
      fade q 0.005 "$note_len" "$(calc "$note_len * 0.4")"
    parts+=("$work/note$i.wav")
  done
  sox "${parts[@]}" "$out"
}

# One sweep between two pitches, up or down.
make_sweep() { # out seconds r...
  local out=$1 len=$2; shift 2
  local r=("$@")
  local wave=${WAVES[r[3] % 4]}
  local low=$((120 + r[6] % 400)) high=$((900 + r[7] % 2400))
  local from=$low to=$high
  if ((r[9] % 2)); then from=$high; to=$low; fi
  synth "$out" synth "$len" "$wave" "$from/$to" tremolo "$((2 + r[10] % 9))" "$((10 + r[11] % 40))"
}

# A few bursts of band-limited noise with gaps between them.
make_bursts() { # out seconds r...
  local out=$1 len=$2; shift 2
  local r=("$@")
  local noise=${NOISES[r[3] % 3]}
  local count=$((1 + r[5] % 4))
  local centre=$((300 + r[6] % 3000)) width=$((100 + r[7] % 900))
  local slot; slot=$(calc "$len / $count")
  local burst; burst=$(calc "$slot * (0.45 + ${r[8]} % 40 / 100)")
  local parts=() i
  for ((i = 0; i < count; i++)); do
    synth "$work/burst$i.wav" synth "$burst" "$noise" band "$centre" "$width" \
      fade q 0.005 "$burst" "$(calc "$burst * 0.6")" pad 0 "$(calc "$slot - $burst")"
    parts+=("$work/burst$i.wav")
  done
  sox "${parts[@]}" "$out"
}

# Two waves a musical interval apart, mixed, with a tremolo.
make_chord() { # out seconds r...
  local out=$1 len=$2; shift 2
  local r=("$@")
  local low=$((150 + r[6] % 450))
  local intervals=(3 4 5 7 9 12)
  local high; high=$(note_frequency "$low" "${intervals[r[7] % 6]}")
  sox -R -D -r "$RATE" -c 2 -n -c 1 -b 16 "$out" \
    synth "$len" "${WAVES[r[3] % 4]}" "$low" "${WAVES[r[4] % 4]}" "$high" remix - \
    tremolo "$((3 + r[10] % 12))" "$((20 + r[11] % 50))" fade q 0.01 "$len" "$(calc "$len * 0.3")"
}

make_clip() { # name, output file
  local r
  read -r -a r <<<"$(name_numbers "$1")"
  # 1.00 to 2.90 seconds, so the encoder's padding frames stay within 3 s.
  local len; len=$(calc "(100 + ${r[1]} % 191) / 100")
  local raw=$work/raw.wav
  case $((r[0] % 4)) in
    0) make_notes "$raw" "$len" "${r[@]}" ;;
    1) make_sweep "$raw" "$len" "${r[@]}" ;;
    2) make_bursts "$raw" "$len" "${r[@]}" ;;
    3) make_chord "$raw" "$len" "${r[@]}" ;;
  esac
  # Same loudness peak for all, exact length, no click at either end.
  # -V1: pad warns when the sound already fills the length, which is fine.
  sox -V1 -R -D "$raw" "$work/clip.wav" pad 0 "$len" trim 0 "$len" fade q 0.005 -0 0.02 norm -3
  lame --quiet --noreplaygain --cbr -b "$KBPS" -m m --resample 22.05 -q 2 "$work/clip.wav" "$work/clip.mp3"
  mv "$work/clip.mp3" "$2"
}

count=0
while IFS= read -r name; do
  [[ -z $name || $name == \#* ]] && continue
  make_clip "$name" "$out_dir/$name.mp3"
  count=$((count + 1))
done <"$names_file"

# Each clip must be its own sound: no two files may be the same.
distinct=$(while IFS= read -r name; do
  [[ -z $name || $name == \#* ]] && continue
  sha256sum <"$out_dir/$name.mp3"
done <"$names_file" | sort -u | wc -l)
if ((distinct != count)); then
  echo "only $distinct distinct clips for $count names" >&2
  exit 1
fi
echo "made $count clips in $out_dir"
