#!/usr/bin/env bash
# The saved project file is one MessagePack map of seven keys, "format" first;
# the vocal stem the page stored after the save is AAC in MP4, about 4 s long.
set -euo pipefail
head -c 16 "$1/Rain song.vnk" | od -An -tx1 | tr -d ' \n' | grep -q '^87a6666f726d6174a7766f726e616b69$'
probe=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name:format=format_name,duration -of default=nw=1 "$2/document-vocals.m4a")
echo "$probe"
grep -q '^codec_name=aac$' <<< "$probe"
grep -q '^format_name=mov,mp4' <<< "$probe"
awk -F= '/^duration=/ { exit !($2 > 3.9 && $2 < 4.2) }' <<< "$probe"
