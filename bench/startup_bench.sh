#!/usr/bin/env bash
# Start-up of the real window under Xvfb, from the process's exec to the home
# screen taking input, against the floor: a minimal WebKitGTK program showing
# a page with a text field (build/bench/vnk-startup-floor).
#   bench/startup_bench.sh [ROUNDS] [APP...]
# APP defaults to build/src/lib/vornaki; give two (an old and a new build) for
# an A/B. Each round launches the floor and every APP once, in an order that
# rotates from round to round; each program keeps its own profile (HOME),
# warmed by one launch first. Printed per program: the medians of "window
# shown", "load finished" (the page's load event), "first paint" and
# "interactive" (the page's "vnk-home-interactive" mark), all in ms since
# exec, and the load average before and after.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rounds=${1:-7}
shift || true
apps=("$@")
[ ${#apps[@]} -gt 0 ] || apps=("$here/../build/src/lib/vornaki")
floor=${VNK_STARTUP_FLOOR:-$here/../build/bench/vnk-startup-floor}
bus="$here/../src/shell/tests/session-bus.conf"
for p in "$floor" "${apps[@]}"; do [ -x "$p" ] || { echo "not an executable: $p" >&2; exit 2; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
export GDK_BACKEND=x11 NO_AT_BRIDGE=1

# Waits for the mark (or, on a build without it, for the lyrics field), then
# says how long ago each moment was; the launcher logs when the answer came.
cat > "$work/probe.js" <<'JS'
const since = (t) => (t == null ? null : performance.now() - t);
const mark = () => performance.getEntriesByName('vnk-home-interactive', 'mark')[0];
let field = null;
for (const start = performance.now(); !mark() && performance.now() - start < 30000; ) {
  if (field == null && document.querySelector('textarea')) field = performance.now();
  await new Promise((r) => setTimeout(r, 4));
}
const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
return { interactive_ago: since(mark() ? mark().startTime : field), marked: !!mark(), paint_ago: since(paint && paint.startTime) };
JS

names=(floor)
for i in "${!apps[@]}"; do names+=("app$((i + 1))"); done
programs=("$floor" "${apps[@]}")

launch() {  # NAME PROGRAM -> one line of figures appended to $work/NAME.txt
  local home="$work/home-$1"
  mkdir -p "$home/run" "$home/Downloads"
  chmod 700 "$home/run"
  HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config \
    timeout 120 dbus-run-session --config-file="$bus" -- xvfb-run -a -s "-screen 0 1600x1000x24" \
    "$2" "$([ "$2" = "$floor" ] && echo "$work/probe.js" || echo "--vnk-test-script=$work/probe.js")" >"$work/last.out" 2>&1 || true
  python3 - "$1" "$work/$1.txt" "$work/last.out" <<'PY'
import json, re, sys
out = open(sys.argv[3], errors="replace").read()
def at(stage):
    m = re.search(r"vnk-test: " + stage + r" after ([0-9.]+) ms", out)
    return float(m.group(1)) if m else None
done = at("script done")
answer = next((json.loads(l) for l in out.splitlines() if l.startswith("{")), None)
if done is None or answer is None:
    print(f"{sys.argv[1]}: a launch failed:\n{out[-2000:]}", file=sys.stderr)
    sys.exit(0)
back = lambda ago: None if ago is None else done - ago
row = [at("window shown"), at("load finished"), back(answer["paint_ago"]), back(answer["interactive_ago"])]
open(sys.argv[2], "a").write(json.dumps(row) + "\n")
PY
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!programs[@]}"; do launch "warm-${names[$i]}" "${programs[$i]}" >/dev/null; done
for i in "${!programs[@]}"; do cp -r "$work/home-warm-${names[$i]}" "$work/home-${names[$i]}"; done
n=${#programs[@]}
for r in $(seq 0 $((rounds - 1))); do
  for k in $(seq 0 $((n - 1))); do
    i=$(((r + k) % n))
    launch "${names[$i]}" "${programs[$i]}"
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$work" "${names[@]}" -- "${programs[@]}" <<'PY'
import json, statistics, sys
work = sys.argv[1]
split = sys.argv.index("--")
names, programs = sys.argv[2:split], sys.argv[split + 1:]
def med(rows, k):
    vals = [r[k] for r in rows if r[k] is not None]
    return f"{statistics.median(vals):7.0f}" if vals else "      -"
for name, prog in zip(names, programs):
    print(f"{name}: {prog}")
print(f"{'ms since exec (median)':24} {'runs':>4} {'window':>7} {'loaded':>7} {'paint':>7} {'interactive':>11}")
for name, prog in zip(names, programs):
    try:
        rows = [json.loads(l) for l in open(f"{work}/{name}.txt")]
    except FileNotFoundError:
        rows = []
    print(f"{name:24} {len(rows):4} {med(rows, 0)} {med(rows, 1)} {med(rows, 2)} {med(rows, 3):>11}")
    for k, r in enumerate(rows):
        print(f"  run {k + 1}: " + " ".join("-" if v is None else f"{v:.0f}" for v in r), file=sys.stderr)
PY
