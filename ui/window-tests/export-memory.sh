#!/usr/bin/env bash
# Samples the peak resident memory (VmHWM) of this test's web process (the
# WebKitWebProcess whose HOME is ours) while an export runs:
#   export-memory.sh start DIR   starts the sampler, writing DIR/memory-peak.txt
#   export-memory.sh stop DIR    stops it and prints the peak
set -euo pipefail
dir=$2
case "$1" in
start)
  setsid bash -c '
    peak=0
    while :; do
      for p in /proc/[0-9]*; do
        [ "$(cat "$p/comm" 2>/dev/null)" = WebKitWebProcess ] || continue
        tr "\0" "\n" < "$p/environ" 2>/dev/null | grep -qx "HOME=$HOME" || continue
        hwm=$(awk "/^VmHWM:/ {print \$2}" "$p/status" 2>/dev/null || echo 0)
        [ "${hwm:-0}" -gt "$peak" ] && peak=$hwm && echo "$peak" > "$0/memory-peak.txt"
      done
      sleep 0.5
    done' "$dir" > /dev/null 2>&1 < /dev/null &
  echo $! > "$dir/memory-sampler.pid"
  ;;
stop)
  kill "$(cat "$dir/memory-sampler.pid")" 2> /dev/null || true
  echo "  figure  web process peak memory (VmHWM): $(( $(cat "$dir/memory-peak.txt" 2>/dev/null || echo 0) / 1024 )) MB"
  ;;
esac
