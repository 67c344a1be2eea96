# Sourced by NAME.after.sh scripts: a check's line, and one stream field.
#   ok NAME | bad NAME [DETAIL] (sets fail=1) | probe FILE STREAM ENTRIES
# shellcheck shell=bash
fail=0
ok() { echo "  ok    $1"; }
bad() { echo "  FAIL  $1${2:+: $2}"; fail=1; }
probe() { ffprobe -v error -select_streams "$2" -show_entries "$3" -of default=nw=1:nk=1 "$1"; }
