"""Backing clips from real recordings, as heard by the aligner: each clip both
as the mix (mono) and as the separation's vocal stem of that same stereo
clip (what the default separation network leaves of the instruments).

usage: real_bank.py OUT_PREFIX --music WORK_DIR [--role training] [--count 600] [--seconds 24] [--jobs 3] [--mix-only]
                    [--tool build/modelprep/eval-audio/vnk-audio-eval --separator build/modelprep/separator/separator.onnx]

Writes OUT_PREFIX.mix.npy and OUT_PREFIX.sep.npy, int16 [count, seconds * 16000]
at one shared scale per clip, so that row i of both can be mixed with a
voice at the same level. The separation is the program's, in numpy
(../eval-audio/separation.py with ../separator/centre_mask.py), which takes
most of the time (about 3 s of CPU per clip); with --tool and --separator it
is the program's own (vnk-audio-eval separate, about 20 times faster).
--mix-only writes the mix bank alone.
"""
import argparse
import os
import sys
import tempfile
from multiprocessing import Pool

import numpy as np
from scipy.signal import resample_poly

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "eval-audio"))
sys.path.insert(0, os.path.join(HERE, "..", "separator"))
import centre_mask  # noqa: E402
import real_music  # noqa: E402
import separation  # noqa: E402


def clip(path, seconds, rng):
    total = real_music.duration(path)
    start = rng.uniform(0, total - seconds) if total > seconds else 0.0
    x = real_music.excerpt(path, start, seconds)
    n = int(seconds * 44100)
    return np.resize(x, (n, 2)) if x.shape[0] < n else x[:n]


def to16k(x):
    return resample_poly(x.mean(1), 160, 441).astype(np.float32)


def vocal_stem(x, separator):
    """The separation's vocal stem of a stereo clip: (tool, network) runs the
    program's; None its numpy twin."""
    if separator is None:
        return separation.separate(x, centre_mask.reference)[1]
    import run_eval
    with tempfile.TemporaryDirectory() as tmp:
        return run_eval.run_separate(*separator, x, tmp)[1]


def part(job):
    paths, seconds, seed, mix_only, separator = job
    rng = np.random.default_rng(seed)
    mixes, seps = [], []
    for path in paths:
        x = clip(path, seconds, rng)
        m = to16k(x)
        s = m if mix_only else to16k(vocal_stem(x, separator))
        scale = 0.9 * 32767 / (np.max(np.abs(m)) + 1e-6)
        mixes.append(np.clip(m * scale, -32767, 32767).astype(np.int16))
        seps.append(np.clip(s * scale, -32767, 32767).astype(np.int16))
    return np.stack(mixes), np.stack(seps)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--music", required=True)
    ap.add_argument("--role", default="training", choices=["training", "validation"])
    ap.add_argument("--count", type=int, default=600)
    ap.add_argument("--seconds", type=float, default=24)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--seed", type=int, default=3)
    ap.add_argument("--mix-only", action="store_true")
    ap.add_argument("--tool", default="", help="vnk-audio-eval: separate with the program itself")
    ap.add_argument("--separator", default="", help="the separation network for --tool")
    a = ap.parse_args()
    tracks = real_music.tracks(a.music, a.role)
    rng = np.random.default_rng(a.seed)
    # Every recording about equally often, whatever its length.
    picks = [tracks[i % len(tracks)] for i in rng.permutation(a.count)]
    separator = (a.tool, a.separator) if a.tool else None
    jobs = [(picks[j::a.jobs], a.seconds, a.seed * 100 + j, a.mix_only, separator) for j in range(a.jobs)]
    with Pool(a.jobs) as pool:
        parts = pool.map(part, jobs)
    np.save(a.out + ".mix.npy", np.concatenate([p[0] for p in parts]))
    if not a.mix_only:
        np.save(a.out + ".sep.npy", np.concatenate([p[1] for p in parts]))
    print(f"{a.count} clips of {a.seconds} s from {len(tracks)} {a.role} recordings")


if __name__ == "__main__":
    main()
