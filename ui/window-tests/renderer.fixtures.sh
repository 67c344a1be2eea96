#!/usr/bin/env bash
# The renderer's draw timings run over a few frames per case by default.
# VNK_RENDER_BENCH=1080 or =2160 times the full 300 frames of every case at
# 1920x1080 or 3840x2160 (one size per run keeps the window under its
# three-minute limit); =1 does both sizes.
set -euo pipefail
# The third line is how many rounds of one-word edits of a 2,000-word song
# are timed; VNK_RENDER_BENCH=edit times 40 rounds and skips the draw timings.
case "${VNK_RENDER_BENCH:-0}" in
  1080) printf '300\n1920x1080\n3\n' ;;
  2160) printf '300\n3840x2160\n3\n' ;;
  1) printf '300\n1920x1080 3840x2160\n3\n' ;;
  edit) printf '0\n-\n40\n' ;;
  *) printf '20\n1920x1080 3840x2160\n3\n' ;;
esac > "$1/bench.txt"
