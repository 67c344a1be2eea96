"""Make synthetic songs with known stems and word times.

usage: make_songs.py OUT_DIR [--split test|tune] [--count 20] [--seed 5]

test: lines from ../shared/data/km/eval/prompts-test.tsv (never used in
training), sung by voices training never heard (espeak-ng vi-vn-x-central
with variants f3 and m5), over FluidSynth's General MIDI instruments
(training only heard numpy-synthesized backings).
tune: the same recipe on training sentences and voices, for tuning the
separation network without touching the test songs.

Each song folder holds mix.wav, vocals.wav, accomp.wav (44.1 kHz stereo,
32-bit float; mix = vocals + accomp), lyrics.txt (one line per sung line)
and words.json ([{text, line, start, end}] in seconds).
"""
import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
from scipy.fft import irfft, next_fast_len, rfft
from scipy.io import wavfile
from scipy.signal import resample_poly

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "acoustic"))
import khmer_voice as kv  # noqa: E402

DATA = os.path.join(HERE, "..", "..", "..", "shared", "data", "km")
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
SR = 44100
TEST_VOICES = ["vi-vn-x-central+f3", "vi-vn-x-central+m5"]
TUNE_VOICES = ["vi+m3", "vi-vn-x-south+f2"]
MAJOR = [0, 2, 4, 5, 7, 9, 11]


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def write_midi(path, events, bpm):
    """events: (tick, bytes) pairs; one-track standard MIDI file, 480 ticks a beat."""
    events = sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 == 0x90))
    tempo = int(60_000_000 / bpm)
    body = b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big")
    last = 0
    for tick, msg in events:
        body += vlq(tick - last) + msg
        last = tick
    body += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480))
        f.write(b"MTrk" + struct.pack(">I", len(body)) + body)


def arrangement(seconds, rng, centre_lead):
    bpm = float(rng.uniform(80, 130))
    beat_t = 60 / bpm
    beats = int(seconds / beat_t) + 4
    root = int(rng.integers(45, 57))
    ev = []

    def note(ch, tick, dur, key, vel):
        ev.append((tick, bytes([0x90 | ch, key, vel])))
        ev.append((tick + dur, bytes([0x80 | ch, key, 0])))

    setup = [(0, 0, 32), (1, int(rng.choice([24, 25])), 96), (2, 48, 84), (3, 33, 64), (4, 73, 64)]
    for ch, prog, pan in setup:
        ev.append((0, bytes([0xC0 | ch, prog])))
        ev.append((0, bytes([0xB0 | ch, 10, pan])))
        ev.append((0, bytes([0xB0 | ch, 7, 100])))
    ev.append((0, bytes([0xB9, 10, 64])))
    prog = [int(rng.integers(6)) for _ in range(4)]
    for b in range(0, beats, 4):
        d = [0, 3, 4, 5, 1, 2][prog[(b // 4) % 4]]
        chord = [root + 12 + MAJOR[(d + k) % 7] + 12 * ((d + k) // 7) for k in (0, 2, 4)]
        t0 = b * 480
        for k in chord:
            note(0, t0, 900, k, 70)
            note(0, t0 + 960, 900, k, 60)
            note(2, t0, 1900, k - 12, 45)
        for i in range(8):
            note(1, t0 + i * 240, 230, chord[i % 3] + (12 if i % 4 == 3 else 0), 65)
        for i in range(4):
            note(3, t0 + i * 480, 450, root - 12 + MAJOR[d % 7], 95)
            note(9, t0 + i * 480, 100, 36 if i % 2 == 0 else 38, 100)
            note(9, t0 + i * 480, 100, 42, 60)
            note(9, t0 + i * 480 + 240, 100, 42, 50)
            if centre_lead and rng.random() < 0.5:
                note(4, t0 + i * 480, 460, root + 24 + MAJOR[int(rng.integers(7))], 55)
    return ev, bpm


def render(ev, bpm, n, tmp):
    mid, wav = os.path.join(tmp, "a.mid"), os.path.join(tmp, "a.wav")
    write_midi(mid, ev, bpm)
    subprocess.run(["fluidsynth", "-ni", "-g", "0.6", "-r", str(SR), "-F", wav, SOUNDFONT, mid],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rate, y = wavfile.read(wav)
    y = y.astype(np.float32) / (32768.0 if y.dtype == np.int16 else 1.0)
    out = np.zeros((n, 2), np.float32)
    m = min(n, y.shape[0])
    out[:m] = y[:m]
    return out


def stereo_reverb(x, rng):
    """Centre voice plus a decorrelated stereo tail, as a mix reverb adds."""
    out = np.stack([x, x], axis=1)
    rt60 = rng.uniform(0.8, 1.6)
    n = int(rt60 * SR)
    t = np.arange(n) / SR
    m = next_fast_len(x.size + n)
    fx = rfft(x, m)
    for c in range(2):
        h = rng.standard_normal(n) * np.exp(-6.9 * t / rt60)
        h[: int(0.02 * SR)] = 0
        h *= 0.12 / np.sqrt(np.sum(h ** 2))
        out[:, c] += irfft(fx * rfft(h, m), m)[:x.size]
    return out.astype(np.float32)


def song(tts, rng, lines, voice, centre_lead):
    pieces, words, pos = [], [], 0
    for li, line in enumerate(lines):
        y, times = kv.sing(tts, voice, [w[1] for w in line], rng, tempo=rng.uniform(0.9, 1.3))
        for (text, _), (a, b) in zip(line, times):
            words.append({"text": text, "line": li, "start": pos / kv.RATE + a, "end": pos / kv.RATE + b})
        pieces.append(y)
        pos += y.size
        gap = np.zeros(int(rng.uniform(0.8, 2.5) * kv.RATE), np.float32)
        pieces.append(gap)
        pos += gap.size
    v16 = np.concatenate(pieces)
    v = resample_poly(v16, 441, 160).astype(np.float32)
    v = v / (np.max(np.abs(v)) + 1e-9) * 0.5
    vocals = stereo_reverb(v, rng)
    seconds = vocals.shape[0] / SR
    with tempfile.TemporaryDirectory() as tmp:
        ev, bpm = arrangement(seconds, rng, centre_lead)
        accomp = render(ev, bpm, vocals.shape[0], tmp)
    ratio_db = rng.uniform(-3, 4)
    rv, ra = np.sqrt(np.mean(vocals ** 2)), np.sqrt(np.mean(accomp ** 2)) + 1e-9
    accomp *= rv / ra * 10 ** (-ratio_db / 20)
    peak = max(np.max(np.abs(vocals + accomp)), 1e-9)
    scale = 0.9 / peak
    return vocals * scale, accomp * scale, words, ratio_db


def write_song(d, vocals, accomp, words):
    """One song folder: the stems, their mix, lyrics.txt (a line per sung
    line, from each word's "line") and words.json."""
    os.makedirs(d, exist_ok=True)
    wavfile.write(os.path.join(d, "vocals.wav"), SR, vocals)
    wavfile.write(os.path.join(d, "accomp.wav"), SR, accomp)
    wavfile.write(os.path.join(d, "mix.wav"), SR, vocals + accomp)
    lines = {}
    for w in words:
        lines.setdefault(w["line"], []).append(w["text"])
    with open(os.path.join(d, "lyrics.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(" ".join(line) for line in lines.values()) + "\n")
    with open(os.path.join(d, "words.json"), "w", encoding="utf-8") as f:
        json.dump(words, f, ensure_ascii=False, indent=0)


def write_summary(out, summary):
    with open(os.path.join(out, "songs.json"), "w") as f:
        json.dump(summary, f, indent=1)
    print(f"{len(summary)} songs, {sum(s['seconds'] for s in summary) / 60:.1f} min, "
          f"{sum(s['words'] for s in summary)} words")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--split", choices=["test", "tune"], default="test")
    ap.add_argument("--count", type=int, default=20)
    ap.add_argument("--seed", type=int, default=5)
    ap.add_argument("--data", default=DATA)
    a = ap.parse_args()
    rng = np.random.default_rng(a.seed)
    lex = kv.load_lexicon(os.path.join(a.data, "lexicon.tsv"))
    src = os.path.join(a.data, "eval", "prompts-test.tsv") if a.split == "test" else os.path.join(a.data, "prompts.tsv")
    sentences = []
    for ws in kv.load_prompts(src):
        keys = [kv.normalise_key(w) for w in ws]
        if ws and all(k in lex for k in keys):
            sentences.append([(w, lex[k]) for w, k in zip(ws, keys)][:10])
    voices = TEST_VOICES if a.split == "test" else TUNE_VOICES
    tts = kv.Espeak()
    summary = []
    for i in range(a.count):
        start = int(rng.integers(0, len(sentences) - 4))
        lines = sentences[start:start + int(rng.integers(3, 5))]
        voice = voices[i % len(voices)]
        centre_lead = i % 3 == 2
        vocals, accomp, words, ratio = song(tts, rng, lines, voice, centre_lead)
        write_song(os.path.join(a.out, f"{i:03d}"), vocals, accomp, words)
        summary.append({"song": f"{i:03d}", "voice": voice, "centre_lead": centre_lead,
                        "vocal_to_accomp_db": round(ratio, 2), "seconds": round(vocals.shape[0] / SR, 1),
                        "words": len(words)})
    write_summary(a.out, summary)

if __name__ == "__main__":
    main()
