#!/usr/bin/env bash
# A 4-second song for the quitting test:
#   song.wav
set -euo pipefail
sox -n -r 44100 -c 2 -b 16 "$1/song.wav" synth 4 sine 220 sine 277.18 gain -6
