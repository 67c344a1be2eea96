"""Make songs over real, human-made instrumental recordings, with known word times.

usage: make_real_songs.py OUT_DIR --music WORK_DIR [--role evaluation] [--count 20] [--seed 11]

The backing is an excerpt of one recording of the packages with the given
role (../acoustic/real_music.py: `evaluation` for the test figures,
`validation` for choosing checkpoints and settings); run
`python3 ../acoustic/real_music.py fetch WORK_DIR` first. The "vocal" is
centre-panned Khmer from espeak-ng's Vietnamese voices that training never
heard (vi-vn-x-central+f3 / +m5), words of the held-out evaluation lexicon
(../shared/data/km/eval/lexicon-test.tsv), each word pitched up and slowed
down to sound a little sung, in lines of 3-5 words with instrumental breaks
of 1-8 s (also before the first line), plus the stereo reverb tail of
make_songs.py. The voice, measured over its words, is 3 dB over the backing.

Same folder layout as make_songs.py (mix.wav, vocals.wav, accomp.wav,
lyrics.txt, words.json); words.json also holds each word's syllables, and
songs.json the recording and offset each song's backing came from.
"""
import argparse
import os
import sys

import numpy as np
from scipy.signal import resample_poly

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "acoustic"))
import khmer_voice as kv  # noqa: E402
import real_music  # noqa: E402
from make_songs import DATA, SR, TEST_VOICES, stereo_reverb, write_song, write_summary  # noqa: E402

VOCAL_OVER_BACKING_DB = 3.0


def sung_word(tts, voice, sylls, rng, pitch):
    """One word, slow and high, its syllables run together."""
    text = " ".join(kv.syllable_text(s) for s in sylls)
    return kv.trim(tts.say(voice, text, rate=rng.uniform(80, 115), pitch=pitch, prange=rng.uniform(5, 25)))


def vocal_line_up(tts, rng, words, voice, line_sizes):
    """16 kHz voice with breaks; returns samples and [(start, end)] seconds per word."""
    pieces, times, pos = [], [], 0

    def add(y):
        nonlocal pos
        pieces.append(y.astype(np.float32))
        pos += y.size

    ends = np.cumsum(line_sizes)
    for line in (words[e - n:e] for n, e in zip(line_sizes, ends)):
        add(np.zeros(int(rng.uniform(1.0, 8.0) * kv.RATE)))
        pitch = rng.uniform(60, 90)
        for _, sylls in line:
            start = pos
            add(sung_word(tts, voice, sylls, rng, pitch + rng.uniform(-8, 8)))
            times.append((start / kv.RATE, pos / kv.RATE))
            add(np.zeros(int(rng.uniform(0.05, 0.35) * kv.RATE)))
    add(np.zeros(int(rng.uniform(1.0, 3.0) * kv.RATE)))
    return np.concatenate(pieces), times


def test_words(data, rng, count):
    lex = kv.load_lexicon(os.path.join(data, "eval", "lexicon-test.tsv"))
    keys = sorted(lex)
    return [(k, lex[k]) for k in (keys[i] for i in rng.choice(len(keys), count, replace=False))]


def backing(path, seconds, rng):
    """A random excerpt of the recording, skipping its first 5 s when it can."""
    total = real_music.duration(path)
    start = rng.uniform(min(5.0, max(total - seconds, 0)), max(total - seconds, 5.0)) if total > seconds else 0.0
    x = real_music.excerpt(path, start, seconds)
    return x, start


def song(tts, rng, words, line_sizes, voice, track):
    v16, times = vocal_line_up(tts, rng, words, voice, line_sizes)
    v = resample_poly(v16, 441, 160).astype(np.float32)
    v = v / (np.max(np.abs(v)) + 1e-9) * 0.5
    vocals = stereo_reverb(v, rng)
    n = vocals.shape[0]
    acc, offset = backing(track, n / SR + 0.1, rng)
    if acc.shape[0] < n:
        acc = np.resize(acc, (n, 2))
    acc = acc[:n]
    sung = np.concatenate([v[int(a * SR):int(b * SR)] for a, b in times])
    rv, ra = np.sqrt(np.mean(sung ** 2)) + 1e-9, np.sqrt(np.mean(acc ** 2)) + 1e-9
    acc = acc * rv / ra * 10 ** (-VOCAL_OVER_BACKING_DB / 20)
    scale = 0.9 / max(np.max(np.abs(vocals + acc)), 1e-9)
    line_of = [i for i, size in enumerate(line_sizes) for _ in range(size)]
    out = [{"text": w, "line": li, "start": a, "end": b, "syllables": s}
           for (w, s), li, (a, b) in zip(words, line_of, times)]
    return vocals * scale, (acc * scale).astype(np.float32), out, offset


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--music", required=True, help="the work folder of real_music.py fetch")
    ap.add_argument("--role", choices=["evaluation", "validation"], default="evaluation")
    ap.add_argument("--count", type=int, default=20)
    ap.add_argument("--seed", type=int, default=11)
    ap.add_argument("--data", default=DATA)
    a = ap.parse_args()
    rng = np.random.default_rng(a.seed)
    tracks = real_music.tracks(a.music, a.role)
    order = rng.permutation(len(tracks))
    words = test_words(a.data, rng, a.count * 18)
    tts = kv.Espeak()
    summary, used = [], 0
    for i in range(a.count):
        sizes = [int(k) for k in rng.integers(3, 6, size=int(rng.integers(3, 5)))]
        n = sum(sizes)
        track = tracks[order[i % len(tracks)]]
        voice = TEST_VOICES[i % len(TEST_VOICES)]
        vocals, accomp, ws, offset = song(tts, rng, words[used:used + n], sizes, voice, track)
        used += n
        write_song(os.path.join(a.out, f"{i:03d}"), vocals, accomp, ws)
        summary.append({"song": f"{i:03d}", "voice": voice, "backing": os.path.relpath(track, a.music),
                        "offset_s": round(offset, 2), "seconds": round(vocals.shape[0] / SR, 1), "words": len(ws)})
    write_summary(a.out, summary)

if __name__ == "__main__":
    main()
