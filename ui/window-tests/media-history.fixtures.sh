#!/usr/bin/env bash
# The media-and-undo test's song and covers:
#   Media Song.wav   12 s of Khmer words spoken over a chord bed (khmer_song.py)
#   cover-a.png      320×180, orange; the cover kept
#   cover-b.png      200×200, blue; the cover undone
set -euo pipefail
python3 "$(dirname "$0")/khmer_song.py" "$1" 12 "Media Song"
ffmpeg -nostdin -loglevel error -f lavfi -i color=c=0xE37434:s=320x180 -frames:v 1 "$1/cover-a.png"
ffmpeg -nostdin -loglevel error -f lavfi -i color=c=0x2050D0:s=200x200 -frames:v 1 "$1/cover-b.png"
