#!/usr/bin/env bash
# The real window under Xvfb, on a private session bus:
#   window_e2e.sh VORNAKI SCRIPT.js ARTIFACT_DIR
# starts the app with the test script and documents in several forms (relative
# paths, file URLs, a remote URL, another type), launches it a second
# time with another document once the page asks for it, and exits with the
# page's verdict. Leaves window.png and e2e-report.json in ARTIFACT_DIR.
set -euo pipefail
app=$(realpath "$1")
script=$(realpath "$2")
artifacts=$(realpath -m "$3")
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/window-home.sh"
# No Downloads entry: the app falls back to ~/Downloads, which exists.
echo 'XDG_DESKTOP_DIR="$HOME/Desktop"' > "$XDG_CONFIG_HOME/user-dirs.dirs"
cd "$work"
touch first.vnk notes.txt Other.VNK "second song.vnk" "encoded name.vnk" dotted.vnk

cat > inner.sh <<INNER
set -u
"$app" --vnk-test-script="$script" --vnk-test-screenshot="$artifacts/window.png" first.vnk notes.txt Other.VNK \
  "file://$work/encoded%20name.vnk" "file://elsewhere.example$work/far.vnk" ./sub/../dotted.vnk \
  > "$work/stdout.txt" 2> "$work/stderr.txt" &
pid=\$!
for _ in \$(seq 1 900); do
  [ -e "$HOME/Downloads/e2e-ready.txt" ] && break
  kill -0 \$pid 2>/dev/null || break
  sleep 0.1
done
if [ -e "$HOME/Downloads/e2e-ready.txt" ]; then
  "$app" "second song.vnk" || echo "second launch failed: \$?" >&2
fi
wait \$pid
INNER
status=0
dbus-run-session --config-file="$(dirname "$script")/session-bus.conf" -- xvfb-run -a -s "-screen 0 1600x1000x24" bash inner.sh || status=$?
cat "$work/stdout.txt"
grep -v '^$' "$work/stderr.txt" | grep -E 'vnk-test|Failed|error' >&2 || true
[ -f "$HOME/Downloads/e2e-report.json" ] && cp "$HOME/Downloads/e2e-report.json" "$artifacts/"
if [ "$status" -ne 0 ]; then
  echo "the page's verdict: failed (exit $status)" >&2
  exit "$status"
fi
if [ ! -s "$artifacts/window.png" ]; then
  echo "no screenshot was saved" >&2
  exit 1
fi
echo "the page's verdict: passed"
