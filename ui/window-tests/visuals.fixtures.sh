#!/usr/bin/env bash
# How much the visuals test measures: "quick" (ctest: 20 frames at 1080p),
# or 300 frames of every piece at one size with VNK_VISUALS_BENCH=1080 or
# VNK_VISUALS_BENCH=2160 (one size a run: a test run ends after 180 s).
set -euo pipefail
printf '%s' "${VNK_VISUALS_BENCH:-quick}" > "$1/bench-mode.txt"
