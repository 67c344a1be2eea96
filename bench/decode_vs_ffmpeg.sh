#!/usr/bin/env bash
# vornaki-cli decode against the ffmpeg tool doing the same conversion
# (ffmpeg -i SONG -ar 44100 -ac 2 -f wav OUT), run in turn: the median wall
# and CPU seconds and peak memory of each, and their ratios. Then, with a
# separation network given, the peak memory of vornaki-cli separate against
# the decoded song's size in 32-bit floats.
#   bench/decode_vs_ffmpeg.sh [SONG] [runs] [MODEL.onnx]
# Without SONG, a 4-minute 48 kHz stereo MP3 is made (a gliding tone, a
# beating high tone and noise). Also checks that both outputs have the same
# length.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=${VNK_CLI:-$here/../build/tools/vornaki-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
song=${1:-}
runs=${2:-7}
model=${3:-}
if [ -z "$song" ]; then
  song=$work/song.mp3
  ffmpeg -nostdin -loglevel error -y -f lavfi -i \
    "aevalsrc=0.3*sin(2*PI*(220+110*sin(0.5*t))*t)+0.1*sin(2*PI*3000*t)*sin(3*t)|0.3*sin(2*PI*(330+50*sin(0.7*t))*t)+0.05*random(0)-0.025:s=48000:d=240" \
    -c:a libmp3lame -b:a 192k "$song"
fi

# One run under /usr/bin/time: "wall cpu peak_MiB".
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>&1
  awk '{ printf "%.3f %.3f %.1f\n", $1, $2 + $3, $4 / 1024 }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ours=(measure "$cli" decode "$song" "$work/ours.wav")
theirs=(measure ffmpeg -nostdin -loglevel error -y -i "$song" -ar 44100 -ac 2 -f wav "$work/theirs.wav")
"${ours[@]}" >/dev/null; "${theirs[@]}" >/dev/null  # warm-up
: > "$work/a"; : > "$work/b"
for _ in $(seq "$runs"); do
  "${ours[@]}" >> "$work/a"
  "${theirs[@]}" >> "$work/b"
done
# Both WAV files: the same number of data bytes (ffmpeg's header is longer).
ours_bytes=$(( $(stat -c %s "$work/ours.wav") - 44 ))
theirs_bytes=$(ffprobe -v error -show_entries stream=duration_ts -of csv=p=0 "$work/theirs.wav")
echo "song: $song ($runs runs each, medians)"
echo "frames: vornaki $((ours_bytes / 4)), ffmpeg $theirs_bytes"
printf '%-10s %8s %8s %10s\n' "" "wall s" "cpu s" "peak MiB"
for who in a b; do
  name=$([ "$who" = a ] && echo vornaki || echo ffmpeg)
  printf '%-10s %8s %8s %10s\n' "$name" "$(cut -d' ' -f1 "$work/$who" | median)" \
    "$(cut -d' ' -f2 "$work/$who" | median)" "$(cut -d' ' -f3 "$work/$who" | median)"
done
paste -d' ' "$work/a" "$work/b" | awk '{ print $1 / $4, $2 / $5, $3 / $6 }' > "$work/ratios"
printf '%-10s %8s %8s %10s\n' "ratio" "$(cut -d' ' -f1 "$work/ratios" | median)" \
  "$(cut -d' ' -f2 "$work/ratios" | median)" "$(cut -d' ' -f3 "$work/ratios" | median)"

if [ -n "$model" ]; then
  read -r wall cpu peak < <(measure "$cli" separate "$song" "$work/stems" --model "$model")
  song_mib=$(awk -v b="$ours_bytes" 'BEGIN { printf "%.1f", b * 2 / 1048576 }')
  echo "separate: wall ${wall} s, peak ${peak} MiB, $(awk -v p="$peak" -v s="$song_mib" 'BEGIN { printf "%.2f", p / s }')x the song's ${song_mib} MiB of floats"
fi
