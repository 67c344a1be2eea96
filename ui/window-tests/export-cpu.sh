#!/usr/bin/env bash
# Samples the CPU time of this test's app and web processes (those whose
# HOME is ours), thread by thread, for a page that measures where an export's
# work goes: every quarter second DIR/cpu.txt is replaced by lines
# "process thread-name ticks" (user + system, in clock ticks; the web
# process's main thread is named "main"), which the page reads as a fixture.
#   export-cpu.sh start DIR    starts the sampler
#   export-cpu.sh stop DIR     stops it (it also stops once DIR is gone)
set -euo pipefail
dir=$2
case "$1" in
start)
  setsid bash -c '
    ours() { # the pid of the process whose comm starts with $1 and whose HOME is ours
      local p c
      for p in /proc/[0-9]*; do
        read -r c < "$p/comm" 2> /dev/null || continue
        [[ $c == $1* ]] || continue
        tr "\0" "\n" < "$p/environ" 2> /dev/null | grep -qx "HOME=$HOME" && { echo "${p#/proc/}"; return; }
      done
    }
    threads() { # "label name ticks" for each thread of pid $2, summed by name
      local label=$1 pid=$2 t name rest
      for t in /proc/$pid/task/*; do
        if [ "${t##*/}" = "$pid" ]; then name=main; else read -r name < "$t/comm" 2> /dev/null || continue; fi
        rest=$(sed "s/.*) //" "$t/stat" 2> /dev/null) || continue
        set -- $rest
        echo "${name// /_} $(( ${12} + ${13} ))"
      done | awk -v p="$label" "{ s[\$1] += \$2 } END { for (n in s) print p, n, s[n] }"
    }
    while [ -d "$0" ]; do # until the run folder goes away
      web=$(ours WebKitWebProc); app=$(ours vornaki)
      [ -n "$web" ] || { sleep 0.5; continue; }
      { threads web "$web"; [ -n "$app" ] && threads app "$app"; } > "$0/cpu.tmp" && mv "$0/cpu.tmp" "$0/cpu.txt"
      sleep 0.25
    done' "$dir" > /dev/null 2>&1 < /dev/null &
  echo $! > "$dir/cpu-sampler.pid"
  ;;
stop)
  kill -- -"$(cat "$dir/cpu-sampler.pid")" 2> /dev/null || kill "$(cat "$dir/cpu-sampler.pid")" 2> /dev/null || true
  ;;
esac
