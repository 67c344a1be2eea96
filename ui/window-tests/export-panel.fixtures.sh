#!/usr/bin/env bash
# Media for the export tab in the real window: a 3 s song (WAV, also as
# "Tab Song.wav" for a project made on the home screen), a 20 s one
# to cancel, two 3 s stems (accompaniment 220 Hz, vocals 880 Hz), and a 3 s
# music video whose picture is red on the left half and blue on the right.
# VNK_EXPORT_BENCH=SECONDS (240 for the 4-minute figure) runs only a song of
# that length exported at 1080p30 while the web process's peak memory is
# sampled (export-memory.sh); run it with run.sh directly, not under ctest's
# time limit.
set -euo pipefail
cd "$1"
ff() { ffmpeg -nostdin -v error -y "$@"; }
tone() { ff -f lavfi -i "sine=frequency=$1:sample_rate=44100:duration=$2" -ac 2 -c:a pcm_s16le "$3"; }
tone 330 3 song.wav
cp song.wav "Tab Song.wav"
tone 330 20 long.wav
tone 220 3 acc.wav
tone 880 3 voc.wav
ff -f lavfi -i "color=c=red:s=320x360:r=30:d=3" -f lavfi -i "color=c=blue:s=320x360:r=30:d=3" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=3" \
  -filter_complex "[0][1]hstack=inputs=2,format=yuv420p[v]" -map "[v]" -map 2:a -c:v libx264 -profile:v baseline -c:a aac -ac 2 -shortest clip.mp4
if [ -n "${VNK_EXPORT_BENCH:-}" ]; then
  ff -f lavfi -i "sine=frequency=330:sample_rate=44100:duration=$VNK_EXPORT_BENCH" -ac 2 -c:a aac -b:a 192k bench.m4a
  bash "$(dirname "$0")/export-memory.sh" start "$1"
fi
