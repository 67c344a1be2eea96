#!/usr/bin/env bash
# The real window under Xvfb: start-up to first paint (from the process's
# exec), where the start-up time goes, a small command's round trip, and a
# 32 MiB raw body each way through the "vnk" scheme, whole (one request) and
# in parts (as the page's bridge sends it), three times each.
#   bench/host_window_bench.sh [build/src/lib/vornaki] [runs]
# The first start-up run is the cold one (fresh caches in a new HOME).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$(realpath "${1:-$here/../build/src/lib/vornaki}")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME/Downloads" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' > "$XDG_CONFIG_HOME/user-dirs.dirs"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
bus="$here/../src/shell/tests/session-bus.conf"

echo 'await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return true;' > "$work/paint.js"
cat > "$work/transfer.js" <<'JS'
const post = (name, init) => fetch('/_ipc/cmd/' + name, Object.assign({ method: 'POST' }, init));
const json = (a, extra) => ({ headers: Object.assign({ 'Content-Type': 'application/json' }, extra), body: JSON.stringify(a) });
const raw = (body, extra) => ({ method: 'POST', headers: Object.assign({ 'Content-Type': 'application/octet-stream' }, extra), body });
const MB = 33.554432;
// The page bridge's way with large bodies (docs/ipc.md): parts, 8 requests in flight.
const inParallel = async (count, run) => {
  let next = 0;
  await Promise.all(Array.from({ length: Math.min(8, count) }, async () => { while (next < count) await run(next++); }));
};
const upParts = async (bytes) => {
  const t = await (await fetch('/_ipc/upload', Object.assign({ method: 'POST' }, json({ size: bytes.byteLength })))).json();
  await inParallel(t.parts, (i) => fetch(`/_ipc/upload/${t.id}/${i}`,
    raw(bytes.subarray(i * t.part_size, Math.min(t.size, (i + 1) * t.part_size)))).then((r) => r.json()));
  return t.id;
};
const downParts = async (res) => {
  const t = await res.json();
  const out = new Uint8Array(t.size);
  await inParallel(t.parts, async (i) => out.set(new Uint8Array(await (await fetch(`/_ipc/part/${t.id}/${i}`, { method: 'POST' })).arrayBuffer()), i * t.part_size));
  return out.buffer;
};
const small = [];
for (let i = 0; i < 200; i++) { const t = performance.now(); await (await post('opened_files', json({}))).json(); small.push(performance.now() - t); }
small.sort((a, b) => a - b);
const big = new Uint8Array(32 << 20);
for (let i = 0; i < big.length; i += 4096) big[i] = (i >> 12) & 255;
const path = (await (await post('save_download', raw(new Uint8Array(1), { 'x-name': 'probe.vnk' }))).json());
const rate = (ms) => Math.round(MB / (ms / 1000) * 10) / 10;
const whole = { up: [], down: [] }, parts = { up: [], down: [] };
let exact = true;
for (let k = 0; k < 3; k++) {
  let t = performance.now();
  await (await post('write_project', raw(big, { 'x-path': encodeURIComponent(path) }))).json();
  whole.up.push(rate(performance.now() - t));
  t = performance.now();
  const back = await (await post('read_project', json({ path }))).arrayBuffer();
  whole.down.push(rate(performance.now() - t));
  t = performance.now();
  const id = await upParts(big);
  await (await post('write_project', raw(undefined, { 'x-path': encodeURIComponent(path), 'x-vnk-upload': id }))).json();
  parts.up.push(rate(performance.now() - t));
  t = performance.now();
  const back2 = await downParts(await post('read_project', json({ path }, { 'x-vnk-parts': '1' })));
  parts.down.push(rate(performance.now() - t));
  exact = exact && back.byteLength === big.length && back2.byteLength === big.length && new Uint8Array(back2)[4096 * 300] === 300 % 256;
}
let t = performance.now();
await (await post('system_fonts', json({}))).json();
const fontsCold = performance.now() - t;
t = performance.now();
await (await post('system_fonts', json({}))).json();
const fontsWarm = performance.now() - t;
return { small_median_ms: small[100], small_p90_ms: small[180], whole_MBps: whole, parts_MBps: parts, bytes_exact: exact,
         system_fonts_cold_ms: fontsCold, system_fonts_warm_ms: fontsWarm };
JS

run_app() {
  dbus-run-session --config-file="$bus" -- xvfb-run -a -s "-screen 0 1600x1000x24" \
    "$app" --vnk-test-script="$1" 2>&1
}
echo "start-up to first paint (process start to two animation frames after load):"
for _ in $(seq 1 "$runs"); do run_app "$work/paint.js" | grep -o 'script done after [0-9.]* ms' || true; done
echo "start-up stages (VNK_STARTUP_TRACE=1):"
VNK_STARTUP_TRACE=1 run_app "$work/paint.js" | grep '^vnk-startup:' || true
echo "round trips and 32 MiB bodies (load average: $(cut -d' ' -f1-3 /proc/loadavg)):"
run_app "$work/transfer.js" | grep '^{' || true
