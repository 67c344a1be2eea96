#!/usr/bin/env bash
# Set-up, build, and start the app. Arguments go to the app (".vnk" files to open).
# Without a display it starts the app under Xvfb instead, checks that the page
# loads and answers a command, saves a screenshot and exits.
source "$(dirname "$0")/lib.sh"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
app=$BUILD/src/lib/vornaki
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  say "Starting Vornaki"
  exec "$app" "$@"
fi
shot=$BUILD/vornaki-window.png
say "No display: starting Vornaki under Xvfb to check it, screenshot in $shot"
run=(xvfb-run -a -s "-screen 0 1600x1000x24" "$app" --vnk-test-script="$ROOT/scripts/run-check.js"
     --vnk-test-screenshot="$shot" "$@")
if command -v dbus-run-session >/dev/null; then run=(dbus-run-session -- "${run[@]}"); fi
"${run[@]}"
say "Vornaki started, showed its page and answered a command"
