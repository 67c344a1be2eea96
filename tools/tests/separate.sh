#!/usr/bin/env bash
# vornaki-cli decode and separate end to end on songs made by ffmpeg.
# VNK_CLI is the tool, SEPARATE_FIXTURES the folder of the test networks.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check.sh"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

# Two seconds at 48 kHz: 88,200 frames at 44.1 kHz, a 352,844-byte WAV.
ff -f lavfi -i "aevalsrc=0.5*sin(2*PI*440*t)|0.25*sin(2*PI*660*t):s=48000:d=2" -c:a libmp3lame "$tmp/song.mp3"
ff -f lavfi -i "aevalsrc=0.5*sin(2*PI*440*t):s=48000:d=2" "$tmp/song.wav"
"$VNK_CLI" decode "$tmp/song.wav" "$tmp/decoded.wav"; rc=$?
check "decode" "0 352844" "$rc $(stat -c %s "$tmp/decoded.wav")"

# A silent network: the instrumental stem is silent, the vocals hold the song.
out=$("$VNK_CLI" separate "$tmp/song.wav" "$tmp/stems" --model "$SEPARATE_FIXTURES/zeros.onnx"); rc=$?
check "separate progress" "$(printf 'model 0\ndecode 0\nseparate 1\nencode 1')" "$out"
check "separate sizes" "0 352844 352844" \
  "$rc $(stat -c %s "$tmp/stems/instrumental.wav") $(stat -c %s "$tmp/stems/vocals.wav")"
check "silent instrumental" "0" "$(tail -c +45 "$tmp/stems/instrumental.wav" | tr -d '\000' | wc -c)"
check "vocals are the song" "" "$(cmp "$tmp/stems/vocals.wav" "$tmp/decoded.wav")"

out=$("$VNK_CLI" separate "$tmp/song.mp3" "$tmp/mp3" --model "$SEPARATE_FIXTURES/identity.onnx" | tail -1); rc=$?
check "separate mp3" "0 encode 1" "$rc $out"

# Failures: the exact text on stderr and exit status 1.
ff -f lavfi -i testsrc=size=32x32:rate=5:duration=1 -c:v mpeg4 "$tmp/video.mp4"
err=$("$VNK_CLI" decode "$tmp/video.mp4" "$tmp/x.wav" 2>&1 >/dev/null); rc=$?
check "decode video only" "no audio track 1" "$err $rc"
check "failed decode leaves no file" "" "$(ls "$tmp" | grep '^x\.wav')"
echo "older" > "$tmp/old.wav"
"$VNK_CLI" decode "$tmp/video.mp4" "$tmp/old.wav" 2>/dev/null
check "failed decode keeps an older file" "older" "$(cat "$tmp/old.wav")"
yes "not a song" | head -c 5000 > "$tmp/noise.bin"
err=$("$VNK_CLI" separate "$tmp/noise.bin" "$tmp/noise" --model "$SEPARATE_FIXTURES/zeros.onnx" 2>&1 >/dev/null); rc=$?
check "separate noise" "Invalid data found when processing input 1" "$err $rc"

# Without --model the embedded network is used, or the store names its recipe.
err=$("$VNK_CLI" separate "$tmp/song.wav" "$tmp/default" 2>&1 >/dev/null); rc=$?
if [ "$rc" -eq 0 ]; then
  check "separate embedded" "yes" "$([ -s "$tmp/default/vocals.wav" ] && echo yes)"
else
  check "separate embedded missing" "embedded model separator is missing" "${err:0:35}"
fi

finish
