"""Word onsets through the program's whole alignment pipeline (vornaki-cli
align: normalization, CRF word segmentation, verbalization, G2P, acoustic
model, forced alignment) on the test songs' lyrics text and audio.

usage: pipeline_eval.py SONGS_DIR --cli build/tools/cli/vornaki-cli [--acoustic FILE]

Audio: the mix and the true vocal stem, mono 16 kHz. The pipeline's words
come from its own segmenter; a sung word is scored when a pipeline word
starts at the same character of the lyrics (spaces ignored), so words the
segmenter splits or merges differently are counted apart.
"""
import argparse
import glob
import json
import os
import subprocess
import tempfile

import numpy as np
from scipy.io import wavfile
from scipy.signal import resample_poly


def offsets(texts):
    out, pos = [], 0
    for t in texts:
        t = t.replace(" ", "")
        out.append(pos)
        pos += len(t)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("songs")
    ap.add_argument("--cli", required=True)
    ap.add_argument("--acoustic")
    a = ap.parse_args()
    res = {}
    for cond in ("mix", "vocals"):
        errs, missed, total = [], 0, 0
        for d in sorted(glob.glob(os.path.join(a.songs, "[0-9]*"))):
            truth = json.load(open(os.path.join(d, "words.json"), encoding="utf-8"))
            x = wavfile.read(os.path.join(d, cond + ".wav"))[1].mean(1)
            with tempfile.TemporaryDirectory() as tmp:
                audio = os.path.join(tmp, "a.f32")
                resample_poly(x, 160, 441).astype(np.float32).tofile(audio)
                cmd = [a.cli, "align", "--lyrics", os.path.join(d, "lyrics.txt"), audio]
                if a.acoustic:
                    cmd[2:2] = ["--acoustic", a.acoustic]
                out = subprocess.run(cmd, check=True, capture_output=True, text=True)
            words = json.loads(out.stdout)
            pred = dict(zip(offsets([w["text"] for w in words]), words))
            for off, t in zip(offsets([w["text"] for w in truth]), truth):
                total += 1
                if off in pred:
                    errs.append(pred[off]["start"] - t["start"])
                else:
                    missed += 1
        e = np.array(errs)
        res[cond] = {"words": total, "scored": int(e.size), "mae_s": float(np.abs(e).mean()),
                     "median_s": float(np.median(np.abs(e))), "mean_signed_s": float(e.mean()),
                     "within_0.3s": float(np.mean(np.abs(e) <= 0.3)),
                     "within_0.1s": float(np.mean(np.abs(e) <= 0.1))}
        print(cond, json.dumps(res[cond]), flush=True)
    with open(os.path.join(a.songs, "pipeline_results.json"), "w") as f:
        json.dump(res, f, indent=1)


if __name__ == "__main__":
    main()
