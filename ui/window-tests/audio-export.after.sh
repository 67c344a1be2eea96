#!/usr/bin/env bash
# The saved files, against the stems: the M4A is AAC that the ffmpeg tool
# decodes without an error; the Karaoke L/R WAV holds the accompaniment
# alone on the left and the vocals, even in the muted range 2–3 s, on the right.
set -euo pipefail
downloads=$1 fixtures=$3
m4a=$downloads/Duet-mix.m4a
wav=$downloads/Duet-karaoke-lr.wav
codec=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$m4a")
[ "$codec" = aac ] || { echo "Duet-mix.m4a: codec '$codec', not aac" >&2; exit 1; }
errors=$(ffmpeg -nostdin -v error -i "$m4a" -f null - 2>&1)
[ -z "$errors" ] || { echo "Duet-mix.m4a does not decode cleanly: $errors" >&2; exit 1; }
"${VNK_PYTHON:-/usr/bin/python3}" - "$wav" "$fixtures/acc.wav" "$fixtures/voc.wav" "$m4a" <<'PY'
import subprocess, sys, wave
import numpy as np

def read(path):
    with wave.open(path) as w:
        assert w.getsampwidth() == 2, path
        x = np.frombuffer(w.readframes(w.getnframes()), '<i2').astype(np.float64) / 32768
        return x.reshape(-1, w.getnchannels()), w.getframerate()

mix, rate = read(sys.argv[1])
acc, _ = read(sys.argv[2])
voc, _ = read(sys.argv[3])
assert rate == 44100 and mix.shape == (6 * 44100, 2), (rate, mix.shape)
left, right = mix[:, 0], mix[:, 1]
acc_m, voc_m = acc.mean(axis=1), voc.mean(axis=1)

def amp(x, hz, t0, t1):
    s = x[int(t0 * rate):int(t1 * rate)]
    t = np.arange(len(s)) / rate
    return 2 * abs(np.sum(s * np.exp(-2j * np.pi * hz * t))) / len(s)

def tones(x, t0, t1):
    """Amplitudes of the 220 Hz and 880 Hz parts of x[t0, t1) fitted together, and what is left of x beside them."""
    s = x[int(t0 * rate):int(t1 * rate)]
    t = np.arange(len(s)) / rate
    a = np.stack([f(2 * np.pi * hz * t) for hz in (220, 880) for f in (np.sin, np.cos)], axis=1)
    coef, *_ = np.linalg.lstsq(a, s, rcond=None)
    rest = np.linalg.norm(s - a @ coef) / np.linalg.norm(s)
    return np.hypot(coef[0], coef[1]), np.hypot(coef[2], coef[3]), rest

failures = []
def check(name, ok, detail):
    print(f"  {'ok  ' if ok else 'FAIL'}  {name}  {detail}")
    if not ok:
        failures.append(name)

# The stems are a 220 Hz tone (accompaniment) and an 880 Hz tone (vocals); the limiter adds its
# makeup gain (about 1.06) to both sides alike.
stem_acc = tones(acc_m, 0.5, 5.5)[0]
stem_voc = tones(voc_m, 0.5, 5.5)[1]
check("the stems are the two tones", stem_acc > 0.3 and stem_voc > 0.3, (stem_acc, stem_voc))
for name, t0, t1 in (("before the muted range", 0.5, 1.5), ("inside it", 2.1, 2.9), ("after it", 3.5, 4.5)):
    acc_l, voc_l, rest_l = tones(left, t0, t1)
    acc_r, voc_r, rest_r = tones(right, t0, t1)
    gain = acc_l / stem_acc
    check(f"left {name}: the accompaniment alone", 1 <= gain < 1.1 and voc_l < 0.001 and rest_l < 0.01, (gain, voc_l, rest_l))
    check(f"right {name}: accompaniment and full vocals", abs(acc_r / stem_acc / gain - 1) < 0.01 and
          abs(voc_r / stem_voc / gain - 1) < 0.01 and rest_r < 0.01, (acc_r, voc_r, rest_r))

pcm = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", sys.argv[4], "-f", "f32le", "-ac", "2", "-ar", "44100", "-"],
                     check=True, capture_output=True).stdout
m4a = np.frombuffer(pcm, '<f4').reshape(-1, 2).astype(np.float64)
seconds = len(m4a) / 44100
check("the M4A plays 6 s of the stereo mix", abs(seconds - 6) < 0.1, seconds)
check("the M4A's vocals are silent in the muted range", amp(m4a[:, 0], 880, 2.1, 2.9) < 0.01 < amp(m4a[:, 0], 880, 0.5, 1.5),
      (amp(m4a[:, 0], 880, 2.1, 2.9), amp(m4a[:, 0], 880, 0.5, 1.5)))
sys.exit(1 if failures else 0)
PY
