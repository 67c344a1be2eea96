#!/usr/bin/env bash
# VNK_AUDIO_BENCH=1 adds a 4-minute song for the timings.
bash "$(dirname "$0")/audio-media.sh" "$1" analysis ${VNK_AUDIO_BENCH:+bench}
