#!/usr/bin/env bash
# The renderer's draw timings run over a few frames per case by default;
# VNK_RENDER_BENCH=1 asks for the full 300 frames of every case.
set -euo pipefail
if [ "${VNK_RENDER_BENCH:-0}" = 1 ]; then echo 300; else echo 20; fi > "$1/bench-frames.txt"
