#!/usr/bin/env bash
# The preview's frame timings are opt-in: VNK_PREVIEW_BENCH=1 plays the
# sample song through every built-in template at the editor's stage size
# (868 × 488 CSS pixels, a 1440 × 900 window) and times each frame's work.
set -euo pipefail
printf '%s' "${VNK_PREVIEW_BENCH:-0}" > "$1/bench.txt"
