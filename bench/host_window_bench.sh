#!/usr/bin/env bash
# The real window under Xvfb: start-up to first paint (from the process's
# exec), where the start-up time goes, a small command's round trip, and a
# 32 MiB raw body each way through the "vnk" scheme.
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
const json = (a) => ({ headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(a) });
const small = [];
for (let i = 0; i < 200; i++) { const t = performance.now(); await (await post('opened_files', json({}))).json(); small.push(performance.now() - t); }
small.sort((a, b) => a - b);
const big = new Uint8Array(32 << 20);
const path = (await (await post('save_download', { headers: { 'x-name': 'probe.vnk' }, body: new Uint8Array(1) })).json());
let t = performance.now();
await (await post('write_project', { headers: { 'Content-Type': 'application/octet-stream', 'x-path': encodeURIComponent(path) }, body: big })).json();
const up = performance.now() - t;
t = performance.now();
const back = await (await post('read_project', json({ path }))).arrayBuffer();
const down = performance.now() - t;
t = performance.now();
await (await post('system_fonts', json({}))).json();
const fontsCold = performance.now() - t;
t = performance.now();
await (await post('system_fonts', json({}))).json();
const fontsWarm = performance.now() - t;
return { small_median_ms: small[100], small_p90_ms: small[180], upload_MBps: 33.554432 / (up / 1000),
         download_MBps: 33.554432 / (down / 1000), bytes_back: back.byteLength,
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
echo "round trips and 32 MiB bodies:"
run_app "$work/transfer.js" | grep '^{' || true
