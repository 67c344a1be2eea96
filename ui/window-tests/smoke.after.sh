#!/usr/bin/env bash
# The canvas the page saved is a 64×32 PNG.
set -euo pipefail
python3 - "$2/smoke.png" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
assert struct.unpack(">II", data[16:24]) == (64, 32), "wrong size"
PY
