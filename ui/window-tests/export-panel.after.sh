#!/usr/bin/env bash
# Reads back what the export tab saved:
#   export-panel.after.sh DOWNLOADS ARTIFACTS FIXTURES
set -euo pipefail
dl=$1 art=$2 fix=$3
fail=0
if [ -f "$fix/memory-sampler.pid" ]; then
  # The opt-in memory run saved only its long export.
  bash "$(dirname "$0")/export-memory.sh" stop "$fix"
  [ -f "$dl/Bench-landscape-1080p.mp4" ] && ls -l "$dl/Bench-landscape-1080p.mp4" | awk '{print "  figure  long export file: " $5 " bytes"}'
  exit 0
fi
ok() { echo "  ok    $1"; }
bad() { echo "  FAIL  $1${2:+: $2}"; fail=1; }
video() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 "$1"; }
audio() { ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,channels -of csv=p=0 "$1"; }

# Each file's sound: the WAV song's PCM packets copied unchanged; the stem
# mix and the clip's audio (re-encoded or copied) as AAC. In the editor the
# separation may finish before the export starts (then the sound is the
# stems' mix) or not.
for row in "Song-landscape-1080p pcm_s16le" "Song-landscape-1080p-karaoke-lr aac" "Clip-landscape-1080p aac" "Tab Song-landscape-1080p pcm_s16le|aac"; do
  name=${row% *} want=${row##* }
  f=$dl/$name.mp4
  if [ ! -f "$f" ]; then bad "$name.mp4 in Downloads" "$(ls "$dl" | tr '\n' ' ')"; continue; fi
  cp "$f" "$art/export-panel-$name.mp4"
  got="$(video "$f") $(audio "$f")"
  [[ $got =~ ^h264,1920,1080,30/1,90\ ($want),2$ ]] && ok "$name.mp4: 90 frames of 1920×1080 H.264 at 30 fps, stereo $want" ||
    bad "$name.mp4: 90 frames of 1920×1080 H.264 at 30 fps, stereo $want" "$got"
done

for name in Song-mix.wav Song-karaoke-lr.wav; do
  f=$dl/$name
  [ -f "$f" ] && [ "$(stat -c %s "$f")" = $((44 + 3 * 44100 * 4)) ] && ok "$name: 3 s of 16-bit stereo" || bad "$name: 3 s of 16-bit stereo"
done
got=$(ffprobe -v error -show_entries stream=codec_name,channels,sample_rate -of csv=p=0 "$dl/Song-mix.m4a" 2>&1 || true)
[ "$got" = "aac,44100,2" ] && ok "Song-mix.m4a: stereo AAC" || bad "Song-mix.m4a: stereo AAC" "$got"

# The music video's picture is the background: the middle frame is red on the
# left and blue on the right (dimmed, under the lyrics).
mean() { # file, crop → "R G B" averaged over the crop of the frame at 1.5 s
  ffmpeg -nostdin -v error -ss 1.5 -i "$1" -frames:v 1 -vf "crop=$2,scale=1:1:flags=area,format=rgb24" -f rawvideo - | od -An -tu1 | xargs
}
clip=$dl/Clip-landscape-1080p.mp4
if [ -f "$clip" ]; then
  ffmpeg -nostdin -v error -y -ss 1.5 -i "$clip" -frames:v 1 "$art/export-panel-video-frame.png"
  read -r lr lg lb <<<"$(mean "$clip" 300:300:100:100)"
  read -r rr rg rb <<<"$(mean "$clip" 300:300:1520:100)"
  [ "$lr" -gt $((lb + 60)) ] && [ "$rb" -gt $((rr + 60)) ] &&
    ok "the video frame shows the clip: left red ($lr,$lg,$lb), right blue ($rr,$rg,$rb)" ||
    bad "the video frame shows the clip (left red, right blue)" "left $lr,$lg,$lb right $rr,$rg,$rb"
fi

left=$(ls "$dl" | grep -c '^Long' || true)
[ "$left" = 0 ] && ok "the cancelled export left nothing in Downloads" || bad "the cancelled export left nothing" "$(ls "$dl")"

exit $fail
