#!/usr/bin/env bash
# The song for the export from the editor's tab: a chord as AAC in MP4, 2 s
# (one round), or VNK_EXPORT_EDITOR_BENCH seconds for
# VNK_EXPORT_EDITOR_ROUNDS rounds (3 unless told).
set -euo pipefail
seconds=${VNK_EXPORT_EDITOR_BENCH:-2}
rounds=1
[ -n "${VNK_EXPORT_EDITOR_BENCH:-}" ] && rounds=${VNK_EXPORT_EDITOR_ROUNDS:-3}
ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=220:sample_rate=44100:duration=$seconds" \
  -f lavfi -i "sine=frequency=330:sample_rate=44100:duration=$seconds" \
  -filter_complex "[0][1]amerge=inputs=2" -ac 2 -c:a aac -b:a 160k "$1/song.m4a"
variants=$(printf '"%s",' ${VNK_EXPORT_EDITOR_VARIANTS:-editor alone})
printf '{"seconds": %s, "rounds": %s, "variants": [%s]}\n' "$seconds" "$rounds" "${variants%,}" > "$1/bench.json"
# The CPU time of the app's processes, thread by thread, for the figures.
bash "$(dirname "$0")/export-cpu.sh" start "$1"
