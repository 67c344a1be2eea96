#!/usr/bin/env bash
# A 10 s song for the video export: a chord with a beat, as WAV and as AAC
# (M4A), and two 10 s stems (accompaniment 220 Hz, vocals 880 Hz).
set -euo pipefail
cd "$1"
ff() { ffmpeg -nostdin -v error -y "$@"; }
ff -f lavfi -i "sine=frequency=220:sample_rate=44100:duration=10" -f lavfi -i "sine=frequency=330:sample_rate=44100:duration=10" \
  -f lavfi -i "sine=frequency=60:sample_rate=44100:duration=10,volume='0.8*exp(-20*mod(t,0.5))':eval=frame" \
  -filter_complex "[0][1][2]amix=inputs=3:normalize=0,volume=0.5,aformat=channel_layouts=stereo" -c:a pcm_s16le song.wav
ff -i song.wav -c:a aac -b:a 160k song.m4a
ff -f lavfi -i "sine=frequency=220:sample_rate=44100:duration=10" -ac 2 -c:a pcm_s16le acc.wav
ff -f lavfi -i "sine=frequency=880:sample_rate=44100:duration=10" -ac 2 -c:a pcm_s16le voc.wav
