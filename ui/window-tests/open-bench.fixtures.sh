#!/usr/bin/env bash
# The opening benchmark's songs, made only when VNK_OPEN_BENCH is set (1 or
# steps): a 5-minute WAV (44.1 kHz stereo, 53 MB) and the same as an MP3;
# bench.txt holds the benchmark's mode (off without it).
set -euo pipefail
if [ "${VNK_OPEN_BENCH:-0}" != 0 ]; then
  sox -n -r 44100 -c 2 -b 16 "$1/long.wav" synth 300 sine 220 sine 277 sine 330 tremolo 1 60 vol 0.3
  ffmpeg -v error -i "$1/long.wav" -c:a libmp3lame -b:a 192k "$1/long.mp3"
  echo "$VNK_OPEN_BENCH" > "$1/bench.txt"
  cat /proc/loadavg > "$1/loadavg.txt"
else
  echo off > "$1/bench.txt"
fi
