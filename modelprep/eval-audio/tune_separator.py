"""Compare settings of the centre-mask network on the tuning songs (never the
test songs): SDR of accompaniment and vocals, stereo and mono.

usage: tune_separator.py SONGS_DIR [VARIANT...]
       tune_separator.py --real SONGS_DIR --tool vnk-audio-eval --acoustic ACOUSTIC.onnx [VARIANT...]

--real: on songs over real recordings (make_real_songs.py --role validation),
each variant is built as a graph and run through the program's separation
and alignment: what it leaves of the instruments in the vocals during the
instrumental breaks (dB against the mix there), the vocal SDR, and word
onsets on the separated vocals (first words left out, onsets in breaks)."""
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
    "band 300-5k": {"high_hz": 5000.0},
    "time 15": {"time_frames": 15},
    "thr 0.8 time 9": {"threshold": 0.8, "time_frames": 9},
    "thr 0.9 time 9": {"threshold": 0.9, "time_frames": 9},
    "thr 0.9": {"threshold": 0.9},
    "thr 0.8 band 300-5k": {"threshold": 0.8, "high_hz": 5000.0},
    "thr 0.9 band 300-5k": {"threshold": 0.9, "high_hz": 5000.0},
    # Transient handling: the mask times how tonal and sustained each bin of the centre is.
    "transient 9x21": {"harmonic_frames": 9, "harmonic_bins": 21},
    "transient 5x41": {"harmonic_frames": 5, "harmonic_bins": 41},
    "transient 9x81": {"harmonic_frames": 9, "harmonic_bins": 81},
    "transient 3x81": {"harmonic_frames": 3, "harmonic_bins": 81},
}


def real_main(argv):
    import argparse
    import tempfile

    import onnx
    import run_eval

    ap = argparse.ArgumentParser()
    ap.add_argument("songs")
    ap.add_argument("--tool", required=True)
    ap.add_argument("--acoustic", required=True)
    ap.add_argument("variants", nargs="*")
    a = ap.parse_intermixed_args(argv)
    songs = sorted(glob.glob(os.path.join(a.songs, "[0-9]*")))
    res = {}
    with tempfile.TemporaryDirectory() as tmp:
        for name in a.variants or ["default"]:
            net = os.path.join(tmp, "sep.onnx")
            onnx.save(centre_mask.build(VARIANTS[name]), net)
            leak, sdrs, errs, music = [], [], [], 0
            for d in songs:
                mix = wavfile.read(os.path.join(d, "mix.wav"))[1]
                voc = wavfile.read(os.path.join(d, "vocals.wav"))[1]
                truth = json.load(open(os.path.join(d, "words.json"), encoding="utf-8"))
                _, vv, _ = run_eval.run_separate(a.tool, net, mix, tmp)
                quiet = np.zeros(mix.shape[0], bool)
                for s, e in run_eval.breaks(truth)[1:]:
                    quiet[int((s + 1.0) * 44100):int(e * 44100)] = True  # after the reverb tail
                leak.append(10 * np.log10(np.sum(vv[quiet] ** 2) / (np.sum(mix[quiet] ** 2) + 1e-12) + 1e-12))
                sdrs.append(separation.sdr(voc, vv))
                ids = [run_eval.word_ids_of(None, w) for w in truth]
                r = run_eval.run_align(a.tool, a.acoustic, vv.mean(1), ids, 2, tmp)
                errs += run_eval.onset_errors(r, truth)[1:]
                music += sum(run_eval.in_breaks(r, truth)[1:])
            s = run_eval.summary(errs)
            res[name] = {"break_leak_db": float(np.mean(leak)), "vocal_sdr_db": float(np.mean(sdrs)),
                         "onsets_in_breaks": music, **s}
            print(f"{name:36s} leak {res[name]['break_leak_db']:6.2f} dB  vocals {res[name]['vocal_sdr_db']:5.2f} dB  "
                  f"mean {s['mae_s']:.3f} s  within 0.3 s {100 * s['within_0.3s']:.1f} %  in breaks {music}",
                  flush=True)
    print(json.dumps(res))


def main():
    if sys.argv[1:2] == ["--real"]:
        return real_main(sys.argv[2:])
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
