#!/usr/bin/env bash
# The saved project file is one MessagePack map of seven keys, "format" first.
set -euo pipefail
file="$1/Rain song.vnk"
head -c 16 "$file" | od -An -tx1 | tr -d ' \n' | grep -q '^87a6666f726d6174a7766f726e616b69$'
