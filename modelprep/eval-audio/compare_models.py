"""Compare acoustic models (e.g. a fine-tune's checkpoints) on songs over real
recordings, in one command: every song is separated once, by the program's
separation, and each model aligns its separated vocals, its mix and its clean
vocal through the program's alignment.

usage: compare_models.py SONGS_DIR [SONGS_DIR...] --tool build/modelprep/eval-audio/vnk-audio-eval
                         --separator SEPARATOR.onnx [--jobs 3] [--json OUT.json] MODEL.onnx [MODEL.onnx...]

Choose with validation songs only (make_real_songs.py --role validation).
For every model and audio, per songs folder and over all of them: mean
absolute onset error, share within 0.3 s and onsets inside instrumental
breaks, each song's first word left out (it always starts at 0); and the
share within 0.3 s of a line's first word after a break, the weak spot.
"""
import argparse
import glob
import json
import os
import sys
import tempfile
from multiprocessing import Pool

from scipy.io import wavfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_eval  # noqa: E402

AUDIO = ("separated vocals", "mix", "clean vocal")


def song_rows(job):
    """Per model and audio: signed onset errors, in-break flags and whether a
    word opens a line after a break, first word left out."""
    song, models, tool, separator = job
    mix = wavfile.read(os.path.join(song, "mix.wav"))[1]
    voc = wavfile.read(os.path.join(song, "vocals.wav"))[1]
    truth = json.load(open(os.path.join(song, "words.json"), encoding="utf-8"))
    ids = [run_eval.word_ids_of(None, w) for w in truth]
    opens = [i > 0 and t["line"] != truth[i - 1]["line"] for i, t in enumerate(truth)][1:]
    out = {}
    with tempfile.TemporaryDirectory() as tmp:
        _, vv, _ = run_eval.run_separate(tool, separator, mix, tmp)
        audio = {"separated vocals": vv.mean(1), "mix": mix.mean(1), "clean vocal": voc.mean(1)}
        for m in models:
            for name in AUDIO:
                r = run_eval.run_align(tool, m, audio[name], ids, 1, tmp)
                out[(m, name)] = (run_eval.onset_errors(r, truth)[1:], run_eval.in_breaks(r, truth)[1:], opens)
    return song, out


def score(rows):
    errs = [e for r in rows for e in r[0]]
    s = run_eval.summary(errs)
    music = sum(x for r in rows for x in r[1])
    after = [abs(e) <= 0.3 for r in rows for e, o in zip(r[0], r[2]) if o]
    return {"words": s["words"], "mae_s": s["mae_s"], "within_0.3s": s["within_0.3s"],
            "onsets_in_breaks": int(music), "in_breaks_share": music / max(1, s["words"]),
            "after_break_within_0.3s": sum(after) / max(1, len(after))}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--separator", required=True)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--json", default="")
    ap.add_argument("paths", nargs="+", help="songs folders, then models (.onnx)")
    a = ap.parse_intermixed_args()
    sets = [p for p in a.paths if not p.endswith(".onnx")]
    models = [p for p in a.paths if p.endswith(".onnx")]
    if not sets or not models:
        ap.error("give at least one songs folder and one model")
    songs = {s: sorted(glob.glob(os.path.join(s, "[0-9]*"))) for s in sets}
    jobs = [(d, models, a.tool, a.separator) for s in sets for d in songs[s]]
    with Pool(a.jobs) as pool:
        done = dict(pool.map(song_rows, jobs))
    res = {}
    for m in models:
        for name in AUDIO:
            per = {s: score([done[d][(m, name)] for d in songs[s]]) for s in sets}
            if len(sets) > 1:
                per["all"] = score([done[d][(m, name)] for s in sets for d in songs[s]])
            res.setdefault(m, {})[name] = per
    print("| model | audio | songs | words | mean | within 0.3 s | in breaks | after a break within 0.3 s |")
    print("|---|---|---|---|---|---|---|---|")
    for m in models:
        for name in AUDIO:
            for s, r in res[m][name].items():
                print(f"| {os.path.basename(m)} | {name} | {os.path.basename(s.rstrip('/'))} | {r['words']} | "
                      f"{r['mae_s']:.3f} s | {100 * r['within_0.3s']:.1f} % | {r['onsets_in_breaks']} "
                      f"({100 * r['in_breaks_share']:.1f} %) | {100 * r['after_break_within_0.3s']:.1f} % |")
    if a.json:
        with open(a.json, "w") as f:
            json.dump(res, f, indent=1)


if __name__ == "__main__":
    main()
