#!/usr/bin/env bash
# Reads back the road test's video:
#   road.after.sh DOWNLOADS ARTIFACTS FIXTURES
# H.264 1920×1080 at 30 fps with AAC, as long as the song; its frame at a
# lyric word's true time is the renderer's own frame with the lyrics, not
# the same frame drawn without them.
set -uo pipefail
dl=$1 art=$2 fix=$3
source "$(dirname "$0")/after-lib.sh"
seconds=$(sed -n 's/.*"seconds": *\([0-9.]*\).*/\1/p' "$fix/song.json")

f="$dl/Monsoon Song-landscape-1080p.mp4"
if [ ! -f "$f" ]; then
  bad "Monsoon Song-landscape-1080p.mp4 in Downloads" "$(ls "$dl")"
  exit 1
fi
cp "$f" "$art/road.mp4"
got=$(echo "$(probe "$f" v:0 stream=codec_name,width,height,r_frame_rate | paste -sd ' ') $(probe "$f" a:0 stream=codec_name)")
[ "$got" = "h264 1920 1080 30/1 aac" ] && ok "H.264 1920×1080 at 30 fps with AAC" || bad "H.264 1920×1080 at 30 fps with AAC" "$got"
frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$f")
want=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 30 }')
[ "$frames" -ge "$want" ] && [ "$frames" -le $((want + 1)) ] && ok "$frames frames for $seconds s at 30 fps" || bad "$want frames (or one more)" "$frames"
# The sound's length as a player decodes it.
alen=$(ffmpeg -nostdin -v info -i "$f" -map 0:a:0 -f null - 2>&1 | grep -o 'time=[0-9:.]*' | tail -1 |
  awk -F'[=:]' '{ printf "%.3f", $2 * 3600 + $3 * 60 + $4 }')
awk -v l="$alen" -v s="$seconds" 'BEGIN{exit !(l >= s - 0.1 && l <= s + 0.1)}' && ok "the sound lasts the song's $seconds s ($alen)" ||
  bad "the sound lasts the song's $seconds s" "$alen"
# Plays through: every packet decodes without an error.
errors=$(ffmpeg -nostdin -v error -i "$f" -f null - 2>&1 | head -3)
[ -z "$errors" ] && ok "it decodes from end to end without an error" || bad "it decodes without an error" "$errors"

# The benchmark's road ends with the video.
grep -q '"bench": true' "$fix/song.json" && exit $fail

# The frame at the word's time (frame round(t × 30), taken by its number, so
# the file's own timestamps do not matter), against the renderer's own.
t=$(sed -n 's/.*"t": *\([0-9.]*\).*/\1/p' "$art/road-frame.json")
n=$(awk -v t="$t" 'BEGIN { printf "%d", t * 30 + 0.5 }')
ffmpeg -nostdin -v error -y -i "$f" -map 0:v:0 -vf "select=eq(n\,$n)" -frames:v 1 "$art/road-frame-video.png"
psnr() { ffmpeg -nostdin -v info -i "$1" -i "$2" -lavfi psnr -f null - 2>&1 | sed -n 's/.*average:\([0-9.inf]*\).*/\1/p'; }
with=$(psnr "$art/road-frame-video.png" "$art/road-frame-lyrics.png")
without=$(psnr "$art/road-frame-video.png" "$art/road-frame-plain.png")
apart=$(psnr "$art/road-frame-lyrics.png" "$art/road-frame-plain.png")
awk -v w="$with" -v o="$without" -v a="$apart" 'BEGIN { exit !(w == "inf" || (w >= 30 && w >= o + 3 && a < 40)) }' &&
  ok "the video's frame at $t s is the renderer's frame with lyrics (PSNR $with dB; without lyrics $without dB; the two apart $apart dB)" ||
  bad "the video's frame at $t s shows the lyrics" "PSNR with lyrics $with dB, without $without dB, the two apart $apart dB"

# The saved project: a .vnk document (a MessagePack map that starts with "format": "vornaki").
v="$dl/Monsoon Song.vnk"
[ -f "$v" ] && head -c 16 "$v" | od -An -tx1 | tr -d ' \n' | grep -q '^87a6666f726d6174a7766f726e616b69$' &&
  ok "Monsoon Song.vnk is a Vornaki project ($(stat -c %s "$v") bytes)" || bad "Monsoon Song.vnk is a Vornaki project"
exit $fail
