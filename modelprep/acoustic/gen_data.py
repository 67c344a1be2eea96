"""Make the acoustic model's training voices: Khmer word sequences spoken and
sung by espeak-ng, stored as 16 kHz int16 shards with their label ids and, for
sung ones, the sample span of every word.

usage: gen_data.py OUT_DIR --count N [--jobs 4] [--seed 1]
Reads ../shared/data/km/lexicon.tsv and prompts.tsv (never the eval/ sets).
"""
import argparse
import json
import os
import sys
from multiprocessing import Pool

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import khmer_voice as kv  # noqa: E402

# The repository's sibling shared/ folder (override with --data).
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "data", "km")

# Voices heard in training. vi-vn-x-central and the variants f3, m5 are kept
# out for evaluation.
LANGS = ["vi", "vi-vn-x-south"]
VARIANTS = ["", "m1", "m2", "m3", "m4", "m6", "m7", "m8", "f1", "f2", "f4", "f5",
            "klatt", "klatt2", "klatt3", "klatt4", "Andy", "Annie", "adam", "anika", "aunty",
            "benjamin", "boris", "caleb", "david", "ed", "edward", "grandma", "grandpa", "john",
            "linda", "max", "michel", "norbert", "paul", "quincy", "rob", "robert", "steph",
            "travis", "victor", "zac", "whisper", "croak"]
MAX_SECONDS = 14.0


def voice_name(rng):
    lang = LANGS[rng.integers(len(LANGS))]
    var = VARIANTS[rng.integers(len(VARIANTS))]
    return lang + ("+" + var if var else "")


def pick_words(rng, lex, prompts, keys):
    n = int(rng.integers(2, 11))
    if rng.random() < 0.7:
        p = prompts[rng.integers(len(prompts))]
        ws = [lex[k] for k in (kv.normalise_key(w) for w in p) if k in lex]
        if len(ws) > n:
            s = int(rng.integers(0, len(ws) - n + 1))
            ws = ws[s:s + n]
        return ws
    return [lex[keys[rng.integers(len(keys))]] for _ in range(n)]


def make_one(tts, rng, lex, prompts, keys, slow_share=0.0):
    while True:
        words = pick_words(rng, lex, prompts, keys)
        if not words:
            continue
        voice = voice_name(rng)
        if slow_share > 0 and rng.random() < slow_share:
            y, times = kv.sing_slow(tts, voice, words, rng)
        elif rng.random() < 0.6:
            y, times = kv.sing(tts, voice, words, rng, tempo=rng.uniform(0.8, 1.6))
        else:
            y, times = kv.speak(tts, voice, words, rng), []
        if rng.random() < 0.5:
            n = y.size
            y = kv.pitch_shift(y, rng.uniform(-4, 4))
            times = [(a * y.size / n, b * y.size / n) for a, b in times]
        if y.size > MAX_SECONDS * kv.RATE or y.size < 0.5 * kv.RATE:
            continue
        ids = kv.targets(words)
        if kv.ctc_need(ids) > y.size // 320:
            continue
        peak = np.max(np.abs(y)) + 1e-9
        spans = [[int(round(a * kv.RATE)), int(round(b * kv.RATE))] for a, b in times]
        return (y / peak * 0.9 * 32767).astype(np.int16), ids, spans


def shard(args):
    out, index, count, seed, data, slow_share = args
    rng = np.random.default_rng(seed)
    lex = kv.load_lexicon(os.path.join(data, "lexicon.tsv"))
    prompts = kv.load_prompts(os.path.join(data, "prompts.tsv"))
    keys = sorted(lex)
    tts = kv.Espeak()
    audio, offsets, labels, words = [], [0], [], []
    for _ in range(count):
        y, ids, spans = make_one(tts, rng, lex, prompts, keys, slow_share)
        audio.append(y)
        offsets.append(offsets[-1] + y.size)
        labels.append(ids)
        words.append(spans)
    np.save(os.path.join(out, f"audio{index}.npy"), np.concatenate(audio))
    with open(os.path.join(out, f"labels{index}.json"), "w") as f:
        json.dump({"offsets": offsets, "labels": labels, "words": words}, f)
    return offsets[-1] / kv.RATE


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--count", type=int, default=16000)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--shards", type=int, default=8)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--first-shard", type=int, default=0, help="number of the first shard (to add to a folder)")
    ap.add_argument("--slow-share", type=float, default=0.0, help="share of words-in-one-breath slow sung lines")
    ap.add_argument("--data", default=DATA, help="folder with lexicon.tsv and prompts.tsv")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    per = a.count // a.shards
    with Pool(a.jobs) as pool:
        secs = pool.map(shard, [(a.out, i, per, a.seed * 1000 + i, a.data, a.slow_share)
                                 for i in range(a.first_shard, a.first_shard + a.shards)])
    print(f"{a.shards * per} utterances, {sum(secs) / 3600:.2f} h")


if __name__ == "__main__":
    main()
