#!/usr/bin/env bash
# Runs one window test inside its private session bus and display (run.sh
# starts it under dbus-run-session and xvfb-run) and carries out what the page
# asks of the world outside it. The page asks by saving a small text file
# "vnk-control-<id>.txt" into Downloads (prelude.js writes them); the first
# line names the request, the rest are its arguments:
#   shot NAME X Y W H REPORT   a PNG of that part of the screen, into the
#                          artifacts; REPORT (the checks so far, one line of
#                          JSON) is kept as partial-report.json in WORK
#   launch ARG...          a second launch of the app with these arguments
#   relaunch MS AT CARRY   kill the app hard MS ms after AT (ms since the epoch)
#                          and start it again on the same profile, running the
#                          test's next phase with CARRY (one line of JSON)
#   keys AT KEYS CARRY     press KEYS on the app's window (xdotool's syntax,
#                          e.g. ctrl+q) at AT (ms since the epoch), wait for
#                          the app to end by itself (60 s at most, then kill
#                          it) and start it again as relaunch does, with
#                          {"carry": CARRY, "askedAt": when the app took the
#                          keys as a request to quit (ms since the epoch; 0
#                          when it did not), "ended": "itself" or "killed",
#                          "quit": the app's line about how its quit went}
# A request's last line is "end" (a file without it is still being written).
# It is answered with "vnk-done-<id>.txt" in the fixtures folder (read by
# the page with fixture()): "ok", or the failure.
#   driver.sh VORNAKI NAME WORK FIXTURES ARTIFACTS
# Exits with the last phase's status. Each phase's time limit is the app's
# 180 s, or what the test's line "// vnk-test-timeout: SECONDS" says, or
# VNK_TEST_TIMEOUT (seconds; benchmarks of long songs).
set -uo pipefail
app=$1 name=$2 work=$3 fixtures=$4 artifacts=$5
here=$(cd "$(dirname "$0")" && pwd)
downloads=$HOME/Downloads
now_ms() { date +%s%3N; }

# The page script of one phase: the prelude, the test's body, the verdict.
write_script() { # PHASE CARRY LAUNCHED_AT
  {
    printf 'window.__vnkTestName = "%s";\nwindow.__vnkPhase = %d;\nwindow.__vnkCarried = %s;\nwindow.__vnkLaunchedAt = %s;\n' \
      "$name" "$1" "$2" "$3"
    cat "$here/prelude.js"
    printf '\ntry {\n'
    cat "$here/$name.js"
    printf '\n} catch (err) {\n  check("the script ran to its end", false, err && err.stack ? `${err.message}\n${err.stack}` : String(err));\n}\nreturn await finish();\n'
  } > "$work/script.js"
}

answer() { # ID TEXT
  printf '%s\n' "$2" > "$fixtures/.vnk-done-$1.txt"
  mv "$fixtures/.vnk-done-$1.txt" "$fixtures/vnk-done-$1.txt"
}

shot() { # ID NAME X Y W H
  local out=$artifacts/$2
  if ffmpeg -nostdin -v error -y -f x11grab -draw_mouse 0 -video_size "$5x$6" -i "$DISPLAY+$3,$4" -frames:v 1 "$out"; then
    answer "$1" ok
  else
    answer "$1" "no screenshot of $DISPLAY"
  fi
}

second_launch() { # ID ARG...
  local id=$1 status=0
  shift
  (cd "$work" && timeout 60 "$app" "$@") >> "$work/second-stdout.txt" 2>> "$work/second-stderr.txt" || status=$?
  if [ "$status" -eq 0 ]; then answer "$id" ok; else answer "$id" "the second launch ended with $status"; fi
}

# Presses keys on the app's window at a given time and waits for the app to
# end on its own; prints the next phase's carry. Starting xdotool takes a
# while on a busy machine: it is started that much before the time.
press_and_wait() { # PID AT KEYS CARRY
  local pid=$1 at=$2 keys=$3 carry=$4 wid start wait_ms ended=itself lines asked=0 quit=""
  lines=$(wc -l < "$work/stderr.txt")
  wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  [ -n "$wid" ] && xdotool windowfocus "$wid" 2>/dev/null
  start=$(now_ms)
  xdotool version > /dev/null
  wait_ms=$(( at - $(now_ms) - ($(now_ms) - start) ))
  [ "$wait_ms" -gt 0 ] && sleep "$(awk -v m="$wait_ms" 'BEGIN { printf "%.3f", m / 1000 }')"
  xdotool key --clearmodifiers "$keys"
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL -- "-$pid" 2>/dev/null
    ended=killed
  fi
  asked=$(tail -n +"$((lines + 1))" "$work/stderr.txt" | sed -n 's/^vnk-test: quit asked at \([0-9]*\)$/\1/p' | tail -1)
  quit=$(tail -n +"$((lines + 1))" "$work/stderr.txt" | sed -n 's/^vnk-test: quit \(answered.*\|not answered.*\)$/\1/p' | tail -1)
  if [ -n "$asked" ]; then
    echo "vnk-test: pressed $keys; the app took it $(( asked - at )) ms after the time asked" >> "$work/stderr.txt"
  else
    echo "vnk-test: pressed $keys; the app did not take it as a request to quit" >> "$work/stderr.txt"
  fi
  printf '{"carry":%s,"askedAt":%d,"ended":"%s","quit":"%s"}' "$carry" "${asked:-0}" "$ended" "$quit"
}

limit=${VNK_TEST_TIMEOUT:-$(sed -n 's|^// vnk-test-timeout: \([0-9]*\)$|\1|p' "$here/$name.js" | head -1)}
phase=1 carry=null status=0
while :; do
  started_ms=$(now_ms)
  write_script "$phase" "$carry" "$started_ms"
  # Its own process group, so a hard kill takes the web processes with it.
  setsid "$app" --vnk-test-script="$work/script.js" --vnk-test-screenshot="$artifacts/$name.png" \
    --vnk-test-files="$fixtures" ${limit:+--vnk-test-timeout="$limit"} \
    >> "$work/stdout.txt" 2>> "$work/stderr.txt" &
  pid=$!
  relaunch=""
  while [ -z "$relaunch" ] && kill -0 "$pid" 2>/dev/null; do
    for f in $(ls "$downloads" 2>/dev/null | grep -E '^vnk-control-[0-9]+-[0-9]+\.txt$' | sort -V); do
      id=${f#vnk-control-}
      id=${id%.txt}
      mapfile -t req < "$downloads/$f"
      [ "${req[-1]:-}" = end ] || continue
      rm -f "$downloads/$f"
      case "${req[0]:-}" in
        shot)
          printf '%s\n' "${req[6]:-}" > "$work/partial-report.json"
          shot "$id" "${req[@]:1:5}"
          ;;
        launch) second_launch "$id" "${req[@]:1}" ;;
        relaunch)
          wait_ms=$(( req[1] - ($(now_ms) - req[2]) ))
          [ "$wait_ms" -gt 0 ] && sleep "$(awk -v m="$wait_ms" 'BEGIN { printf "%.3f", m / 1000 }')"
          echo "vnk-test: killed $(( $(now_ms) - req[2] )) ms after the step (asked: ${req[1]} ms)" >> "$work/stderr.txt"
          kill -KILL -- "-$pid" 2>/dev/null
          relaunch=${req[3]:-null}
          break
          ;;
        keys)
          relaunch=$(press_and_wait "$pid" "${req[1]}" "${req[2]}" "${req[3]:-null}")
          break
          ;;
        *) answer "$id" "unknown request ${req[0]:-}" ;;
      esac
    done
    [ -z "$relaunch" ] && sleep 0.05
  done
  wait "$pid" 2>/dev/null
  status=$?
  echo "vnk-test: phase $phase ended after $(( $(now_ms) - started_ms )) ms with status $status" >> "$work/stderr.txt"
  [ -z "$relaunch" ] && break
  phase=$((phase + 1)) carry=$relaunch
done
exit "$status"
