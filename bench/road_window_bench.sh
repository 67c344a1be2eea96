#!/usr/bin/env bash
# The user's whole road in the real window, for a 3-minute song: the road
# window test (ui/window-tests/road.js) with VNK_ROAD_BENCH=1, which makes the
# song 180 s long and reports, from "create" to the MP4 in Downloads, each
# stage (analysis, separation, alignment, export) and the total against the
# goal of 0.75 × the song's length, and the start-up to an interactive home.
#   bench/road_window_bench.sh [build/src/lib/vornaki] [ARTIFACT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../build/src/lib/vornaki}
artifacts=${2:-$here/../build/bench-artifacts}
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
VNK_ROAD_BENCH=1 VNK_TEST_TIMEOUT=1800 bash "$here/../ui/window-tests/run.sh" "$app" road "$artifacts" |
  grep -E 'figure|FAIL|passed|failed'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
