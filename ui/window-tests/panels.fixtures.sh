#!/usr/bin/env bash
# The lyric timing test's short synthetic song of Khmer words at known times:
#   song.wav, lyrics.txt, words.json (see timing.fixtures.sh)
set -euo pipefail
bash "$(dirname "$0")/timing.fixtures.sh" "$1"
