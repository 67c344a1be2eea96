#!/usr/bin/env bash
# The lyric timing test's short synthetic song (see timing.fixtures.sh).
set -euo pipefail
bash "$(dirname "$0")/timing.fixtures.sh" "$1"
