#!/usr/bin/env bash
# Two-second files whose sound is one channel of a 440 Hz tone at 1/8 of
# full scale: a music video (H.264 with AAC), an M4A song (AAC) and a WebM
# song (Opus); and the music video with two channels (ffmpeg spreads the
# tone over both at -3 dB).
set -euo pipefail
ff() { ffmpeg -nostdin -loglevel error -y "$@"; }
tone=(-f lavfi -i sine=frequency=440:sample_rate=44100)
picture=(-f lavfi -i testsrc=size=128x72:rate=10)
ff "${picture[@]}" "${tone[@]}" -t 2 -c:v libx264 -pix_fmt yuv420p -c:a aac -ac 1 -shortest "$1/mono.mp4"
ff "${picture[@]}" "${tone[@]}" -t 2 -c:v libx264 -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$1/stereo.mp4"
ff "${tone[@]}" -t 2 -c:a aac -ac 1 "$1/mono.m4a"
ff "${tone[@]}" -t 2 -c:a libopus -ac 1 "$1/mono.webm"
# A song in surround (5.1 AAC) with the tone in every channel.
ff "${tone[@]}" -t 2 -af "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0" -c:a aac "$1/surround.m4a"
