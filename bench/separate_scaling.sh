#!/usr/bin/env bash
# vornaki-cli separate on a song with the process held to 1, 2, 4 and 8 cores
# (taskset): the median wall and CPU seconds and peak memory at each count,
# wall against the song's length, CPU against wall, and the peak memory above
# that of separating a 1-second song (the model, the runtime, the buffers of
# one chunk) against the decoded song's size in 32-bit floats. Every run's
# stems must be the same bytes as the first's. On a busy machine, run it under
# `nice -n -10` (as root) or read the CPU seconds rather than the wall.
#   bench/separate_scaling.sh [SONG] [runs] [core counts...]
# Without SONG, a 4-minute 44.1 kHz stereo MP3 is made (a chord, a gliding
# tone and noise, different in each channel). VNK_CLI names the binary;
# VNK_CLI_BEFORE names a second one that runs in turn with it on the same
# cores (for a before/after comparison on a busy machine); its stems must
# match too.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=${VNK_CLI:-$here/../build/tools/vornaki-cli}
before=${VNK_CLI_BEFORE:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
song=${1:-}
runs=${2:-3}
shift $(($# < 2 ? $# : 2))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 2 4 8)
if [ -z "$song" ]; then
  song=$work/song.mp3
  ffmpeg -nostdin -loglevel error -y -f lavfi -i \
    "aevalsrc=0.15*(sin(2*PI*220*t)+sin(2*PI*277.18*t)+sin(2*PI*329.63*t))+0.2*sin(2*PI*(440+80*sin(0.3*t))*t)+0.05*random(0)|0.15*(sin(2*PI*220*t)+sin(2*PI*277.18*t)+sin(2*PI*329.63*t))+0.1*sin(2*PI*(660+50*sin(0.7*t))*t)+0.05*random(1):s=44100:d=240" \
    -c:a libmp3lame -b:a 192k "$song"
fi
"$cli" decode "$song" "$work/decoded.wav" >/dev/null
ffmpeg -nostdin -loglevel error -y -f lavfi -i "sine=f=440:d=1" -ac 2 -ar 44100 "$work/second.wav"
frames=$(( ($(stat -c %s "$work/decoded.wav") - 44) / 4 ))
seconds=$(awk -v f="$frames" 'BEGIN { printf "%.2f", f / 44100 }')
float_mib=$(awk -v f="$frames" 'BEGIN { printf "%.1f", f * 8 / 1048576 }')
echo "song: $seconds s, decoded as floats $float_mib MiB; load $(cut -d' ' -f1-3 /proc/loadavg)"

# One run on the first N cores under /usr/bin/time: "wall cpu peak_MiB".
measure() {
  local n=$1 bin=$2 out=$3 input=${4:-$song}
  rm -rf "$out"
  taskset -c "0-$((n - 1))" /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$bin" separate "$input" "$out" >/dev/null
  awk '{ printf "%.3f %.3f %.1f\n", $1, $2 + $3, $4 / 1024 }' "$work/time"
}
# The peak memory of separating one second, in MiB.
fixed() { measure 1 "$1" "$work/second" "$work/second.wav" | cut -d' ' -f3; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
same_stems() {
  if [ ! -d "$work/first" ]; then mv "$1" "$work/first"; return; fi
  cmp -s "$1/instrumental.wav" "$work/first/instrumental.wav" && cmp -s "$1/vocals.wav" "$work/first/vocals.wav" ||
    { echo "stems differ: $2" >&2; exit 1; }
}
row() {
  local label=$1 file=$2 base=$3 wall cpu peak
  wall=$(cut -d' ' -f1 "$file" | median)
  cpu=$(cut -d' ' -f2 "$file" | median)
  peak=$(cut -d' ' -f3 "$file" | median)
  awk -v l="$label" -v w="$wall" -v c="$cpu" -v p="$peak" -v b="$base" -v s="$seconds" -v f="$float_mib" 'BEGIN {
    printf "%-15s wall %6.2f s (%.4f x song)  cpu %6.2f s (%.2f x wall)  peak %6.1f MiB, %6.1f above %.1f (%.2f x song)\n",
           l, w, w / s, c, c / w, p, p - b, b, (p - b) / f }'
}

base_after=$(fixed "$cli")
[ -z "$before" ] || base_before=$(fixed "$before")
for n in "${counts[@]}"; do
  : > "$work/after"; : > "$work/before"
  for k in $(seq "$runs"); do
    measure "$n" "$cli" "$work/out" >> "$work/after"
    same_stems "$work/out" "$n cores, run $k"
    if [ -n "$before" ]; then
      measure "$n" "$before" "$work/out" >> "$work/before"
      same_stems "$work/out" "before, $n cores, run $k"
    fi
  done
  [ -z "$before" ] || row "$n cores before" "$work/before" "$base_before"
  row "$n cores" "$work/after" "$base_after"
done
echo "stems identical across all runs; load $(cut -d' ' -f1-3 /proc/loadavg)"
