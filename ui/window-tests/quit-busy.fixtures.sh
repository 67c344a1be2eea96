#!/usr/bin/env bash
# A 4-minute stereo song whose separation runs well past the test's end:
#   long.wav
set -euo pipefail
ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=220:duration=240:sample_rate=44100" \
  -f lavfi -i "anoisesrc=duration=240:sample_rate=44100:amplitude=0.05" \
  -filter_complex "[0][1]amerge=inputs=2" -ac 2 -c:a pcm_s16le "$1/long.wav"
