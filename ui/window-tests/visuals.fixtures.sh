#!/usr/bin/env bash
# How much the visuals test measures: "quick" (ctest) or "full"
# (VNK_VISUALS_BENCH=full: 300 frames of every piece at 1080p and 4K).
set -euo pipefail
printf '%s' "${VNK_VISUALS_BENCH:-quick}" > "$1/bench-mode.txt"
