#!/usr/bin/env bash
# The editor bench (VNK_EDITOR_BENCH=1 editor-page.js) for two builds of the
# app, alternated in one run so both see the same load:
#   editor-page.ab.sh OLD_APP NEW_APP [ROUNDS=3]
# Prints each round's frame figures, then the medians per build and the load.
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
rounds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pattern="(playing|playing [a-z:-]+|dragging|floor [^:]+): (clock frame|frame interval|pointer move handling|rendering after the frame callback) p95 \\(ms\\)|dragging: moves|playing: frames in 5 s|without one panel|did not run"
for ((r = 1; r <= rounds; r++)); do
  for side in old new; do
    app=$old
    [ "$side" = new ] && app=$new
    echo "== round $r $side (load $(cut -d' ' -f1-3 /proc/loadavg))"
    VNK_EDITOR_BENCH=1 bash "$here/run.sh" "$app" editor-page "$out/art-$side-$r" 2>/dev/null |
      grep -E "figure|FAIL" | grep -E "$pattern|FAIL" | tee "$out/$side-$r.txt" || true
  done
done
echo "== medians (load at the end $(cut -d' ' -f1-3 /proc/loadavg))"
node -e '
  const fs = require("fs");
  const [dir, rounds] = [process.argv[1], Number(process.argv[2])];
  for (const side of ["old", "new"]) {
    const values = {};
    for (let r = 1; r <= rounds; r++) {
      const file = `${dir}/${side}-${r}.txt`;
      if (!fs.existsSync(file)) continue;
      for (const line of fs.readFileSync(file, "utf8").split("\n")) {
        const m = line.match(/figure\s+(.+?): (-?[0-9.]+)$/);
        if (m) (values[m[1]] ??= []).push(Number(m[2]));
      }
    }
    for (const [name, xs] of Object.entries(values)) {
      const s = [...xs].sort((a, b) => a - b);
      console.log(`${side}  ${name}: median ${s[Math.floor(s.length / 2)]}  (${xs.join(", ")})`);
    }
  }
' "$out" "$rounds"
