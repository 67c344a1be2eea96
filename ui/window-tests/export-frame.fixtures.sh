#!/usr/bin/env bash
# How many frames export-frame.js draws per case: 60 unless VNK_EXPORT_FRAME_BENCH says.
set -euo pipefail
printf '{"frames": %s}\n' "${VNK_EXPORT_FRAME_BENCH:-60}" > "$1/bench.json"
