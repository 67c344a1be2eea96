#!/usr/bin/env bash
# The jobs test's song: "Rain Song", 15 s of Khmer words spoken over a chord
# bed at known times (khmer_song.py), with its lyrics and the words' times.
set -euo pipefail
python3 "$(dirname "$0")/khmer_song.py" "$1" 15 "Rain Song"
