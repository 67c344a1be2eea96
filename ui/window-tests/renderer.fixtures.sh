#!/usr/bin/env bash
# The renderer's draw timings run over a few frames per case by default.
# VNK_RENDER_BENCH=1080 or =2160 times the full 300 frames of every case at
# 1920x1080 or 3840x2160 (one size per run keeps the window under its
# three-minute limit); =1 does both sizes.
set -euo pipefail
case "${VNK_RENDER_BENCH:-0}" in
  1080) printf '300\n1920x1080\n' ;;
  2160) printf '300\n3840x2160\n' ;;
  1) printf '300\n1920x1080 3840x2160\n' ;;
  *) printf '20\n1920x1080 3840x2160\n' ;;
esac > "$1/bench.txt"
