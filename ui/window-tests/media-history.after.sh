#!/usr/bin/env bash
# The vocals exported from the reopened project: a 16-bit WAV as long as the
# song (12 s) that is not silent.
set -euo pipefail
wav="$1/Media Song-vocals.wav"
[ -f "$wav" ] || { echo "no 'Media Song-vocals.wav' in Downloads" >&2; exit 1; }
"${VNK_PYTHON:-/usr/bin/python3}" - "$wav" <<'PY'
import sys, wave
import numpy as np
with wave.open(sys.argv[1]) as w:
    rate, frames, width = w.getframerate(), w.getnframes(), w.getsampwidth()
    x = np.frombuffer(w.readframes(frames), '<i2').astype(np.float64) / 32768
seconds = frames / rate
rms = float(np.sqrt(np.mean(x * x)))
print(f"  vocals WAV: {seconds:.2f} s at {rate} Hz, RMS {rms:.4f}")
ok = width == 2 and abs(seconds - 12) < 0.2 and rms > 0.003
sys.exit(0 if ok else 1)
PY
