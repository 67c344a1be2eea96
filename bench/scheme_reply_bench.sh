#!/usr/bin/env bash
# Scheme replies side by side under Xvfb: the app's window (A) against a
# minimal WebKitGTK window serving the same 32 MiB from memory (B,
# bench/minimal_scheme_window.cpp). Each launch reads the 32 MiB three times
# whole (one request) and three times in 2 MiB parts, 8 in flight (as the
# page's bridge does), and checks every byte; the minimal window also reads
# the whole body through the app's reply stream, and gives the CPU time of its
# whole reads. Launches alternate A B A B … so a load on the machine weighs on
# both alike; the summary gives medians over all reads and the ratio A/B. The
# load average is printed with every launch.
#   bench/scheme_reply_bench.sh [build dir] [rounds]
# VNK_BENCH_BASELINE=path/to/an/older/vornaki adds it to every round (A0), to
# compare before and after a change; VNK_BENCH_CPUS=6,7 pins the windows'
# processes to those cores.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
rounds=${2:-6}
app=$build/src/lib/vornaki
minimal=$build/bench/vnk-minimal-window
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window tests' fresh home and display set-up, for both windows.
source "$here/../src/shell/tests/window-home.sh"
echo 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' > "$XDG_CONFIG_HOME/user-dirs.dirs"
bus="$here/../src/shell/tests/session-bus.conf"

# What both launches share: the expected bytes, the check, the timing loop.
cat > "$work/common.js" <<'JS'
const SIZE = 32 << 20, PART = 2 << 20, MB = SIZE / 1e6;
const exact = (buffer) => {
  const b = new Uint8Array(buffer);
  if (b.length !== SIZE) return false;
  for (let i = 0; i < SIZE; i++) if (b[i] !== (i % 4096 ? 0 : (i >> 12) & 255)) return false;
  return true;
};
const inParallel = async (count, run) => {
  let next = 0;
  await Promise.all(Array.from({ length: Math.min(8, count) }, async () => { while (next < count) await run(next++); }));
};
const rate = (ms) => Math.round(MB / (ms / 1000) * 10) / 10;
// Three rounds of every kind of read, in turn; MB/s of each read, and any
// figures a kind adds (CPU time) under its name + '_' + key.
const measure = async (kinds) => {
  const out = { exact: true };
  for (let k = 0; k < 3; k++) {
    for (const [name, read] of Object.entries(kinds)) {
      const t = performance.now();
      const got = await read();
      const ms = performance.now() - t;
      const { buffer, ...more } = got instanceof ArrayBuffer ? { buffer: got } : got;
      (out[name] ??= []).push(rate(ms));
      for (const [key, value] of Object.entries(more)) (out[name + '_' + key] ??= []).push(value);
      out.exact = out.exact && exact(buffer);
    }
  }
  return out;
};
JS
# A: the app's read_project, whole and with x-vnk-parts (docs/ipc.md).
cat "$work/common.js" - > "$work/app.js" <<'JS'
const post = (name, init) => fetch('/_ipc/cmd/' + name, Object.assign({ method: 'POST' }, init));
const json = (a, extra) => ({ headers: Object.assign({ 'Content-Type': 'application/json' }, extra), body: JSON.stringify(a) });
const raw = (body, extra) => ({ headers: Object.assign({ 'Content-Type': 'application/octet-stream' }, extra), body });
const big = new Uint8Array(SIZE);
for (let i = 0; i < SIZE; i += 4096) big[i] = (i >> 12) & 255;
const path = await (await post('save_download', raw(new Uint8Array(1), { 'x-name': 'probe.vnk' }))).json();
await (await post('write_project', raw(big, { 'x-path': encodeURIComponent(path) }))).json();
// What the minimal window does not do: read_project reading the file (its
// ticket only, the parts never fetched; they expire unread).
const produce = [];
for (let k = 0; k < 3; k++) {
  const t = performance.now();
  await (await post('read_project', json({ path }, { 'x-vnk-parts': '1' }))).json();
  produce.push(Math.round(performance.now() - t));
}
return Object.assign({ read_file_ms: produce }, await measure({
  whole: async () => (await post('read_project', json({ path }))).arrayBuffer(),
  parts: async () => {
    const t = await (await post('read_project', json({ path }, { 'x-vnk-parts': '1' }))).json();
    const out = new Uint8Array(t.size);
    await inParallel(t.parts, async (i) => out.set(new Uint8Array(await (await fetch(`/_ipc/part/${t.id}/${i}`, { method: 'POST' })).arrayBuffer()), i * t.part_size));
    return out.buffer;
  },
}));
JS
# B: the minimal window's /whole and /part/<n>, and its /app-stream: the same
# 32 MiB through the app's reply stream, without the rest of the app's path.
# Its whole reads also give the CPU time they took (ms), in the window's own
# process (ui) and in WebKit's (web).
cat "$work/common.js" - > "$work/minimal.js" <<'JS'
const cpu = async () => (await fetch('/cpu', { method: 'POST' })).json();
const withCpu = (url) => async () => {
  const before = await cpu();
  const buffer = await (await fetch(url, { method: 'POST' })).arrayBuffer();
  const after = await cpu();
  return { buffer, ui: after.self - before.self, web: after.others - before.others };
};
return await measure({
  whole: withCpu('/whole'),
  stream: withCpu('/app-stream'),
  parts: async () => {
    const out = new Uint8Array(SIZE);
    await inParallel(SIZE / PART, async (i) => out.set(new Uint8Array(await (await fetch(`/part/${i}`, { method: 'POST' })).arrayBuffer()), i * PART));
    return out.buffer;
  },
});
JS

in_window() {
  if [ -n "${VNK_BENCH_CPUS:-}" ]; then set -- taskset -c "$VNK_BENCH_CPUS" "$@"; fi
  dbus-run-session --config-file="$bus" -- xvfb-run -a -s "-screen 0 1600x1000x24" "$@" 2>/dev/null | grep '^{' | tail -1
}
: > "$work/runs"
who_list="A B"
if [ -n "${VNK_BENCH_BASELINE:-}" ]; then who_list="A0 A B"; fi
for round in $(seq 1 "$rounds"); do
  for who in $who_list; do
    load=$(cut -d' ' -f1 /proc/loadavg)
    case $who in
      A) line=$(in_window "$app" --vnk-test-script="$work/app.js" || true) ;;
      A0) line=$(in_window "$(realpath "$VNK_BENCH_BASELINE")" --vnk-test-script="$work/app.js" || true) ;;
      B) line=$(in_window "$minimal" "$work/minimal.js" || true) ;;
    esac
    echo "round $round $who load $load ${line:-failed}"
    [ -n "$line" ] && echo "{\"who\":\"$who\",\"round\":$round,\"load\":$load,\"run\":$line}" >> "$work/runs"
  done
done
node - "$work/runs" <<'JS'
const fs = require('fs');
const runs = fs.readFileSync(process.argv[2], 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
const median = (v) => { const s = [...v].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const of = (who, key) => runs.filter((r) => r.who === who).flatMap((r) => r.run[key]);
const load = runs.map((r) => r.load);
console.log(`launches: ${runs.length}, all bytes exact: ${runs.every((r) => r.run.exact)}, load average ${Math.min(...load)}–${Math.max(...load)} (median ${median(load)})`);
const names = { A: 'app', A0: 'baseline app', B: 'minimal' };
for (const who of ['A0', 'A'].filter((w) => runs.some((r) => r.who === w))) {
  console.log(`${names[who]}: read_project reading the 32 MiB file (a ticket reply), median ${median(of(who, 'read_file_ms'))} ms`);
}
for (const key of ['whole', 'parts']) {
  for (const who of ['A0', 'A', 'B'].filter((w) => runs.some((r) => r.who === w))) {
    // Each round's median against the minimal window's in the same round.
    const pairs = runs.filter((r) => r.who === who).map((r) => {
      const b = runs.find((o) => o.who === 'B' && o.round === r.round);
      return b ? median(r.run[key]) / median(b.run[key]) : NaN;
    }).filter((x) => !Number.isNaN(x));
    console.log(`${key.padEnd(5)} MB/s ${names[who].padEnd(12)} median ${median(of(who, key)).toFixed(1).padStart(6)}` +
      (who === 'B' ? '' : `  /minimal: of medians ${(median(of(who, key)) / median(of('B', key))).toFixed(2)}, per round ${median(pairs).toFixed(2)}`));
  }
}
// The minimal window's whole body both ways: GMemoryInputStream (8 KiB reads,
// each through shared memory) and the app's reply stream (inline pieces).
if (runs.some((r) => r.who === 'B')) {
  const line = (label, key) => console.log(`minimal window, ${label.padEnd(34)} MB/s median ${median(of('B', key)).toFixed(1).padStart(6)}, ` +
    `CPU ms per read: window ${median(of('B', key + '_ui'))}, WebKit's processes ${median(of('B', key + '_web'))}`);
  line('whole via GMemoryInputStream:', 'whole');
  line("whole via the app's reply stream:", 'stream');
}
JS
