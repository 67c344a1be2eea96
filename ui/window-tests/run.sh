#!/usr/bin/env bash
# One page test in the real app window, under Xvfb on a private session bus:
#   run.sh VORNAKI NAME ARTIFACT_DIR
# NAME.js is the body of an async function run in the page (after prelude.js);
# it records checks with check(). Beside it, optional:
#   NAME.fixtures.sh DIR   makes the files the page reads with fixture(name)
#   NAME.after.sh DOWNLOADS ARTIFACTS FIXTURES   checks what the page saved
# The window starts with a fresh profile and an empty Downloads folder. Files
# the page saves as "artifact-<name>" are copied to ARTIFACT_DIR as <name>.
# driver.sh runs the app and does what the page asks of the outside world:
# screenshots, a second launch, a hard kill and a new start on the same
# profile (the test's next phase; every phase leaves its own report).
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

# How long each stage took, shown at the end (the test's time limit covers all).
began=$SECONDS
if [ -f "$here/$name.fixtures.sh" ]; then
  bash "$here/$name.fixtures.sh" "$fixtures"
fi
fixtures_s=$((SECONDS - began))

cd "$work"
status=0
dbus-run-session --config-file="$here/../../src/shell/tests/session-bus.conf" -- \
  xvfb-run -a -s "-screen 0 1600x1000x24" \
  bash "$here/driver.sh" "$app" "$name" "$work" "$fixtures" "$artifacts" || status=$?
window_s=$((SECONDS - began - fixtures_s))
grep -E 'vnk-test|CRITICAL|error' "$work/stderr.txt" >&2 || true

# Every phase's report, in order: a failed check in any of them fails the test.
reports=()
for f in $(ls "$downloads" | grep -E "^report-$name\.phase[0-9]+\.json$" | sort -V) "report-$name.json"; do
  [ -f "$downloads/$f" ] && reports+=("$downloads/$f")
done
# Without its last report (the run timed out), the checks it sent with its last screenshot.
if [ ! -f "$downloads/report-$name.json" ] && [ -s "$work/partial-report.json" ]; then
  echo "  (no report: the checks up to the last screenshot)"
  cp "$work/partial-report.json" "$downloads/report-$name.partial.json"
  reports+=("$downloads/report-$name.partial.json")
fi
if [ ${#reports[@]} -gt 0 ]; then
  cp "${reports[@]}" "$artifacts/"
  node -e '
    let failed = 0;
    for (const file of process.argv.slice(1)) {
      const r = JSON.parse(require("fs").readFileSync(file, "utf8"));
      if (process.argv.length > 2) console.log(`  -- ${require("path").basename(file)}`);
      for (const c of r.checks) {
        if (!c.ok) failed++;
        console.log(`  ${c.ok ? "ok  " : "FAIL"}  ${c.name}${c.ok || c.detail === null ? "" : "\n        " + JSON.stringify(c.detail)}`);
      }
      for (const [k, v] of Object.entries(r.figures || {})) console.log(`  figure  ${k}: ${JSON.stringify(v)}`);
    }
    process.exit(failed ? 1 : 0);
  ' "${reports[@]}" || { [ "$status" -eq 0 ] && status=1; }
else
  cat "$work/stdout.txt"
fi
for f in "$downloads"/artifact-*; do
  [ -e "$f" ] && cp "$f" "$artifacts/$(basename "$f" | sed 's/^artifact-//')"
done
if [ "$status" -eq 0 ] && [ -f "$here/$name.after.sh" ]; then
  bash "$here/$name.after.sh" "$downloads" "$artifacts" "$fixtures" || status=$?
fi
echo "  time (s): fixtures $fixtures_s, window $window_s, read-back $((SECONDS - began - fixtures_s - window_s))"
if [ "$status" -ne 0 ]; then
  echo "$name: failed (exit $status)" >&2
  exit "$status"
fi
echo "$name: passed"
