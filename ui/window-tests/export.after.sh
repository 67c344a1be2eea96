#!/usr/bin/env bash
# Reads back what the video export saved:
#   export.after.sh DOWNLOADS ARTIFACTS FIXTURES
set -euo pipefail
dl=$1 art=$2 fix=$3
fail=0
ok() { echo "  ok    $1"; }
bad() { echo "  FAIL  $1${2:+: $2}"; fail=1; }
probe() { ffprobe -v error -select_streams "$2" -show_entries "$3" -of default=nw=1:nk=1 "$1"; }

for ext in mp4 webm; do
  f=$dl/Song-landscape-1080p.$ext
  if [ ! -f "$f" ]; then bad "$ext: Song-landscape-1080p.$ext in Downloads"; continue; fi
  cp "$f" "$art/export-1080p30.$ext"
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$f")
  size=$(probe "$f" v:0 stream=width,height | paste -sd x)
  rate=$(probe "$f" v:0 stream=r_frame_rate)
  vcodec=$(probe "$f" v:0 stream=codec_name)
  acodec=$(probe "$f" a:0 stream=codec_name)
  # The audio stream's length from its packets: last end minus first start.
  alen=$(ffprobe -v error -select_streams a:0 -show_entries packet=pts_time,duration_time -of csv=p=0 "$f" |
    awk -F, 'NR==1{a=$1} {e=$1+$2} END{printf "%.3f", e-a}')
  if [ $ext = mp4 ]; then want_v=h264 want_a=aac; else want_v=vp9 want_a=opus; fi
  [ "$frames" = 300 ] && ok "$ext: 300 frames" || bad "$ext: 300 frames" "$frames"
  [ "$size" = 1920x1080 ] && ok "$ext: 1920×1080" || bad "$ext: 1920×1080" "$size"
  [ "$rate" = 30/1 ] && ok "$ext: 30 fps" || bad "$ext: 30 fps" "$rate"
  [ "$vcodec/$acodec" = "$want_v/$want_a" ] && ok "$ext: $want_v and $want_a" || bad "$ext: $want_v and $want_a" "$vcodec/$acodec"
  awk -v l="$alen" 'BEGIN{exit !(l >= 9.9 && l <= 10.1)}' && ok "$ext: audio lasts 10 s ($alen)" || bad "$ext: audio lasts 10 s ± 0.1" "$alen"
done

# The H.264 video keeps near its level's bit rate ("High" at 1080p): the
# engine's encoder, asked for the level's rate itself, gave this file about
# six times it.
level=$(cat "$dl/export-level-bitrate.txt" 2>/dev/null || echo 0)
vrate=$(probe "$dl/Song-landscape-1080p.mp4" v:0 stream=bit_rate)
awk -v r="$vrate" -v l="$level" 'BEGIN{exit !(l > 0 && r >= 0.5 * l && r <= 4 * l)}' &&
  ok "mp4: video at $vrate bit/s, within half to four times the level's $level" ||
  bad "mp4: video within half to four times the level's bit rate" "$vrate against $level"

# MP4: the index (moov) comes before the media data (mdat).
order=$(python3 - "$dl/Song-landscape-1080p.mp4" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
i, boxes = 0, []
while i + 8 <= len(data):
    size, kind = struct.unpack(">I4s", data[i:i + 8])
    if size == 1: size = struct.unpack(">Q", data[i + 8:i + 16])[0]
    boxes.append(kind.decode("latin-1"))
    if size < 8: break
    i += size
print(" ".join(boxes))
PY
)
case "$order" in *moov*mdat*) ok "mp4: moov before mdat ($order)";; *) bad "mp4: moov before mdat" "$order";; esac

# The song's AAC packets went into the MP4 unchanged.
hashes() { ffmpeg -nostdin -v error -i "$1" -map 0:a:0 -c copy -f framemd5 - | grep -v '^#' | awk -F, '{print $NF}'; }
if cmp -s <(hashes "$fix/song.m4a") <(hashes "$dl/Song-landscape-1080p.mp4"); then
  ok "mp4: the song's $(hashes "$fix/song.m4a" | wc -l) AAC packets unchanged"
else
  bad "mp4: the song's AAC packets unchanged" "$(diff <(hashes "$fix/song.m4a") <(hashes "$dl/Song-landscape-1080p.mp4") | head -4 | tr '\n' ' ')"
fi

# 4K: 2 s, 60 frames of 3840×2160.
f=$dl/Uhd-landscape-2160p.mp4
if [ -f "$f" ]; then
  got=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames,width,height,codec_name -of csv=p=0 "$f")
  [ "$got" = "h264,3840,2160,60" ] && ok "4k: 60 frames of 3840×2160 H.264" || bad "4k: 60 frames of 3840×2160 H.264" "$got"
else
  bad "Uhd-landscape-2160p.mp4 in Downloads"
fi

# "Karaoke L/R": accompaniment (220 Hz) alone on the left, the vocals (880 Hz)
# on the right. Above 600 Hz the left is silent and the right is not.
f=$dl/Song-landscape-480p-karaoke-lr.mp4
if [ -f "$f" ]; then
  cp "$f" "$art/export-karaoke-lr.mp4"
  high() { ffmpeg -nostdin -v info -i "$f" -af "pan=mono|c0=$1,highpass=f=600,highpass=f=600,astats=measure_overall=RMS_level:measure_perchannel=none" -f null - 2>&1 |
    awk '/RMS level dB/ {v=$NF} END{print v}'; }
  all() { ffmpeg -nostdin -v info -i "$f" -af "pan=mono|c0=$1,astats=measure_overall=RMS_level:measure_perchannel=none" -f null - 2>&1 |
    awk '/RMS level dB/ {v=$NF} END{print v}'; }
  left=$(high c0) right=$(high c1) leftAll=$(all c0)
  awk -v l="$left" -v r="$right" -v a="$leftAll" 'BEGIN{exit !(l < -45 && r > l + 20 && a > -30)}' &&
    ok "karaoke-lr: left is the accompaniment only, right has the vocals (above 600 Hz: left $left dB, right $right dB; left overall $leftAll dB)" ||
    bad "karaoke-lr: left accompaniment only, right with vocals" "left $left dB, right $right dB, left overall $leftAll dB"
  alen=$(ffprobe -v error -select_streams a:0 -show_entries packet=pts_time,duration_time -of csv=p=0 "$f" | awk -F, 'NR==1{a=$1} {e=$1+$2} END{printf "%.3f", e-a}')
  awk -v l="$alen" 'BEGIN{exit !(l >= 9.9 && l <= 10.1)}' && ok "karaoke-lr: audio lasts 10 s ($alen)" || bad "karaoke-lr: audio lasts 10 s" "$alen"
else
  bad "Song-landscape-480p-karaoke-lr.mp4 in Downloads"
fi

# The cancelled export left nothing.
left=$(ls "$dl" | grep -c '^Cancelled' || true)
[ "$left" = 0 ] && ok "the cancelled export left nothing in Downloads" || bad "the cancelled export left nothing" "$(ls "$dl")"
exit $fail
