"""Compare settings of the centre-mask network on the tuning songs (never the
test songs): SDR of accompaniment and vocals, stereo and mono.

usage: tune_separator.py SONGS_DIR"""
import glob
import json
import os
import sys

import numpy as np
from scipy.io import wavfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "separator"))
import centre_mask  # noqa: E402
import separation  # noqa: E402

N = {"freq_bins": 1, "edge_bins": 0}
VARIANTS = {
    "baseline (mix as either stem)": None,
    "note thr 0.8": {**N, "threshold": 0.8},
    "note 250-9k": {**N, "low_hz": 250.0},
    "note 300-9k": {**N, "low_hz": 300.0},
    "note 400-9k": {**N, "low_hz": 400.0},
    "note 300-9k thr 0.8": {**N, "low_hz": 300.0, "threshold": 0.8},
    "note 300-9k edges": {"freq_bins": 1, "low_hz": 300.0},
    "note thr 0.9": {**N, "threshold": 0.9},
    "note 200-9k": {**N, "low_hz": 200.0},
    "note 150-6k": {**N, "high_hz": 6000.0},
    "note 150-12k": {**N, "high_hz": 12000.0},
    "note power 1": {**N, "power": 1},
    "note power 4": {**N, "power": 4},
    "note time 3": {**N, "time_frames": 3},
    "note time 9": {**N, "time_frames": 9},
    "note (ratio of 5 frames, thr 0.6)": {"freq_bins": 1, "edge_bins": 0},
    "default": {},
    "thr 0.5": {"threshold": 0.5},
    "thr 0.7": {"threshold": 0.7},
    "thr 0.8": {"threshold": 0.8},
    "time 9": {"time_frames": 9},
    "freq 5": {"freq_bins": 5},
    "band 100-12k": {"low_hz": 100.0, "high_hz": 12000.0},
    "band 200-8k": {"low_hz": 200.0, "high_hz": 8000.0},
}


def main():
    songs = sorted(glob.glob(os.path.join(sys.argv[1], "[0-9]*")))
    only = sys.argv[2:] or list(VARIANTS)
    res = {}
    for name in only:
        p = VARIANTS[name]
        acc_s, voc_s = [], []
        for d in songs:
            mix = wavfile.read(os.path.join(d, "mix.wav"))[1]
            acc = wavfile.read(os.path.join(d, "accomp.wav"))[1]
            voc = wavfile.read(os.path.join(d, "vocals.wav"))[1]
            if p is None:
                inst, vv = mix, mix
            else:
                inst, vv = separation.separate(mix, lambda x: centre_mask.reference(x, p))
            acc_s.append(separation.sdr(acc, inst))
            voc_s.append(separation.sdr(voc, vv))
        res[name] = (float(np.mean(acc_s)), float(np.mean(voc_s)))
        print(f"{name:40s} accomp {res[name][0]:6.2f} dB  vocals {res[name][1]:6.2f} dB", flush=True)
    print(json.dumps(res))


if __name__ == "__main__":
    main()
