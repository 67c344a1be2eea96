#!/usr/bin/env bash
# A 20-second song (a chord that swells each second) for the editor page.
# VNK_EDITOR_BENCH=1 adds a 5-minute song and turns the page's timings on.
set -euo pipefail
sox -n -r 44100 -c 2 -b 16 "$1/song.wav" synth 20 sine 220 sine 277 sine 330 tremolo 1 60 vol 0.3
if [ "${VNK_EDITOR_BENCH:-0}" != 0 ]; then
  sox -n -r 44100 -c 2 -b 16 "$1/long.wav" synth 300 sine 220 sine 277 sine 330 tremolo 1 60 vol 0.3
  echo on > "$1/bench.txt"
else
  echo off > "$1/bench.txt"
fi
