#!/usr/bin/env bash
# Samples the peak resident memory (VmHWM) of this test's web process (the
# WebKitWebProcess whose HOME is ours) while an export runs:
#   export-memory.sh start DIR   starts the sampler, writing DIR/memory-peak.txt
#                                and "time resident-KB" lines to DIR/memory-trace.txt
#   export-memory.sh stop DIR    stops it and prints the peak
set -euo pipefail
dir=$2
case "$1" in
start)
  setsid bash -c '
    ours() { # the web process of this HOME, if one runs
      local p c
      for p in /proc/[0-9]*; do
        read -r c < "$p/comm" 2> /dev/null || continue
        # comm holds 15 characters: "WebKitWebProces".
        [[ $c == WebKitWebProc* ]] || continue
        tr "\0" "\n" < "$p/environ" 2> /dev/null | grep -qx "HOME=$HOME" && { echo "${p#/proc/}"; return; }
      done
    }
    peak=0
    while :; do
      pid=$(ours)
      [ -n "$pid" ] || { sleep 0.5; continue; }
      while read -r hwm rss < <(awk "/^VmHWM:/ {h=\$2} /^VmRSS:/ {r=\$2} END {print h, r}" "/proc/$pid/status" 2> /dev/null) && [ -n "$hwm" ]; do
        echo "$EPOCHREALTIME $rss" >> "$0/memory-trace.txt"
        [ "$hwm" -gt "$peak" ] && peak=$hwm && echo "$peak" > "$0/memory-peak.txt"
        sleep 0.2
      done
    done' "$dir" > /dev/null 2>&1 < /dev/null &
  echo $! > "$dir/memory-sampler.pid"
  ;;
stop)
  kill "$(cat "$dir/memory-sampler.pid")" 2> /dev/null || true
  echo "  figure  web process peak memory (VmHWM): $(( $(cat "$dir/memory-peak.txt" 2>/dev/null || echo 0) / 1024 )) MB"
  ;;
esac
