#!/usr/bin/env bash
# One page test in the real app window, under Xvfb on a private session bus:
#   run.sh VORNAKI NAME ARTIFACT_DIR
# NAME.js is the body of an async function run in the page (after prelude.js);
# it records checks with check(). Beside it, optional:
#   NAME.fixtures.sh DIR   makes the files the page reads with fixture(name)
#   NAME.after.sh DOWNLOADS ARTIFACTS FIXTURES   checks what the page saved
# The window starts with a fresh profile and an empty Downloads folder. Files
# the page saves as "artifact-<name>" are copied to ARTIFACT_DIR as <name>.
set -euo pipefail
app=$(realpath "$1")
name=$2
here=$(cd "$(dirname "$0")" && pwd)
artifacts=$(realpath -m "$3")
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$here/../../src/shell/tests/window-home.sh"
downloads=$HOME/Downloads
fixtures=$work/fixtures
mkdir -p "$fixtures"
echo 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' > "$XDG_CONFIG_HOME/user-dirs.dirs"

if [ -f "$here/$name.fixtures.sh" ]; then
  bash "$here/$name.fixtures.sh" "$fixtures"
fi
{
  printf 'window.__vnkTestName = "%s";\n' "$name"
  cat "$here/prelude.js"
  printf '\ntry {\n'
  cat "$here/$name.js"
  printf '\n} catch (err) {\n  check("the script ran to its end", false, String((err && err.stack) || err));\n}\nreturn await finish();\n'
} > "$work/script.js"

cd "$work"
status=0
dbus-run-session --config-file="$here/../../src/shell/tests/session-bus.conf" -- \
  xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$app" --vnk-test-script="$work/script.js" --vnk-test-screenshot="$artifacts/$name.png" \
  --vnk-test-files="$fixtures" > "$work/stdout.txt" 2> "$work/stderr.txt" || status=$?
grep -E 'vnk-test|CRITICAL|error' "$work/stderr.txt" >&2 || true

report=$downloads/report-$name.json
if [ -f "$report" ]; then
  cp "$report" "$artifacts/"
  node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    for (const c of r.checks) console.log(`  ${c.ok ? "ok  " : "FAIL"}  ${c.name}${c.ok || c.detail === null ? "" : "\n        " + JSON.stringify(c.detail)}`);
    for (const [k, v] of Object.entries(r.figures || {})) console.log(`  figure  ${k}: ${JSON.stringify(v)}`);
  ' "$report"
else
  cat "$work/stdout.txt"
fi
for f in "$downloads"/artifact-*; do
  [ -e "$f" ] && cp "$f" "$artifacts/$(basename "$f" | sed 's/^artifact-//')"
done
if [ "$status" -eq 0 ] && [ -f "$here/$name.after.sh" ]; then
  bash "$here/$name.after.sh" "$downloads" "$artifacts" "$fixtures" || status=$?
fi
if [ "$status" -ne 0 ]; then
  echo "$name: failed (exit $status)" >&2
  exit "$status"
fi
echo "$name: passed"
