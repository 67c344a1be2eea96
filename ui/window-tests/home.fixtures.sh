#!/usr/bin/env bash
# A two-second song, a music video with sound and one without.
set -euo pipefail
sox -n -r 44100 -c 2 -b 16 "$1/Evening Rain.wav" synth 2 sine 440 vol 0.3
ffmpeg -loglevel error -f lavfi -i testsrc=size=64x64:rate=10 -f lavfi -i sine=frequency=440:sample_rate=44100 \
  -t 2 -c:v mpeg4 -c:a aac -shortest "$1/clip.mp4"
ffmpeg -loglevel error -f lavfi -i testsrc=size=64x64:rate=10 -t 1 -c:v mpeg4 -an "$1/silent.mp4"
