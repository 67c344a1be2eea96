#!/usr/bin/env bash
bash "$(dirname "$0")/audio-media.sh" "$1" mixer
