#!/usr/bin/env bash
# Songs and stems for the project document test:
#   song.wav, inst.wav, voc.wav   4 s, 44.1 kHz stereo (chord; 220 Hz; 880 Hz)
#   bench-song.m4a, bench-inst.m4a, bench-voc.m4a   4 minutes each, AAC
set -euo pipefail
out=$1
cd "$out"
ff() { ffmpeg -nostdin -v error -y "$@"; }
sox -n -r 44100 -c 2 -b 16 song.wav synth 4 sine 220 sine 277.18 gain -6
sox -n -r 44100 -c 2 -b 16 inst.wav synth 4 sine 220 gain -6
sox -n -r 44100 -c 2 -b 16 voc.wav synth 4 sine 880 gain -6
# Four minutes: 10 s encoded once, then repeated 24 times without re-encoding.
for name in song inst voc; do
  sox -n -r 44100 -c 2 -b 16 piece.wav synth 10 sine $([ $name = voc ] && echo 880 || echo 220) gain -6
  ff -i piece.wav -c:a aac -b:a 192k piece.m4a
  ff -stream_loop 23 -i piece.m4a -c copy "bench-$name.m4a"
  rm piece.wav piece.m4a
done
