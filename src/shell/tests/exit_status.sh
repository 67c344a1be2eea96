#!/usr/bin/env bash
# Start-up failures end the process with status 101: here, no display.
app=$1
out=$(env -u DISPLAY -u WAYLAND_DISPLAY GDK_BACKEND=x11 "$app" 2>&1)
status=$?
echo "$out"
[ "$status" -eq 101 ] || { echo "exit status $status, expected 101"; exit 1; }
grep -q "error while building the application: cannot open the display" <<<"$out"
