#!/usr/bin/env bash
# The road test's song: "Monsoon Song", Khmer words spoken over a chord bed
# at known times (khmer_song.py), as AAC in MP4 (and WAV); 30 s, or 180 s
# with VNK_ROAD_BENCH=1 (the whole-road benchmark). song.json holds its length.
set -euo pipefail
seconds=30
[ "${VNK_ROAD_BENCH:-0}" != 0 ] && seconds=180
python3 "$(dirname "$0")/khmer_song.py" "$1" "$seconds" "Monsoon Song"
printf '{"seconds": %s, "bench": %s}\n' "$seconds" "$([ "$seconds" = 180 ] && echo true || echo false)" > "$1/song.json"
