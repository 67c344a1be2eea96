"""Evaluate the default audio models on the synthetic test songs.

usage: run_eval.py SONGS_DIR --tool build/modelprep/eval-audio/vnk-audio-eval
                   --separator SEPARATOR.onnx --acoustic ACOUSTIC.onnx [--threads 4] [--jobs 1]

Separation runs through the program's Separator (vnk-audio-eval separate);
alignment through the program's AcousticModel and forced alignment
(vnk-audio-eval align) with each word's lexicon phones as its label ids.
Prints a summary table and writes results.json into SONGS_DIR.
"""
import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile
from multiprocessing import Pool

import numpy as np
from scipy.io import wavfile
from scipy.signal import resample_poly

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "acoustic"))
import khmer_voice as kv  # noqa: E402
from separation import sdr  # noqa: E402

DATA = os.path.join(HERE, "..", "..", "..", "shared", "data", "km")


def run_separate(tool, model, mix, tmp):
    src, inst, voc = (os.path.join(tmp, f) for f in ("mix.f32", "inst.f32", "voc.f32"))
    np.ascontiguousarray(mix.T, dtype=np.float32).tofile(src)
    out = subprocess.run([tool, "separate", model, src, inst, voc], check=True, capture_output=True, text=True)
    n = mix.shape[0]
    return (np.fromfile(inst, np.float32).reshape(2, n).T, np.fromfile(voc, np.float32).reshape(2, n).T,
            json.loads(out.stdout))


def run_align(tool, model, mono44, word_ids, threads, tmp):
    audio, words = os.path.join(tmp, "a.f32"), os.path.join(tmp, "w.json")
    resample_poly(mono44, 160, 441).astype(np.float32).tofile(audio)
    with open(words, "w") as f:
        json.dump(word_ids, f)
    out = subprocess.run([tool, "align", model, audio, words, str(threads)], check=True,
                         capture_output=True, text=True)
    return json.loads(out.stdout)


def as_mono(x):
    """Stereo [n, 2] with both channels replaced by their mean."""
    return np.repeat(x.mean(1, keepdims=True), 2, 1)


def record_sdrs(sep, prefix, acc, voc, mix, inst, vocals):
    """SDRs of the mix and of the separated stems against the true stems."""
    for key, ref, est in (("mix_acc", acc, mix), ("mix_voc", voc, mix), ("net_acc", acc, inst),
                          ("net_voc", voc, vocals)):
        sep[prefix + key].append(sdr(ref, est))


def onset_errors(result, truth):
    """Signed onset errors (predicted minus true start), one per word."""
    pred = [w[0] for w in result["words"]]
    if len(pred) != len(truth):
        raise RuntimeError(f"{len(pred)} spans for {len(truth)} words")
    return [p - t["start"] for p, t in zip(pred, truth)]


def even_spread(ids, seconds):
    """Baseline without audio: words spread over the whole song by label count."""
    total = sum(len(w) for w in ids)
    starts, pos = [], 0
    for w in ids:
        starts.append([pos / total * seconds])
        pos += len(w)
    return starts


def positions(truth):
    """Where each word sits: the song's first word, after a rest of 1 s or
    more, or inside a phrase."""
    out = []
    for i, t in enumerate(truth):
        rest = t["start"] - truth[i - 1]["end"] if i else None
        out.append("first word of the song" if i == 0 else "after a rest of 1 s or more" if rest >= 1.0
                   else "inside a phrase")
    return out


def breaks(truth):
    """Instrumental stretches: before the first word and between two lines."""
    out = [(0.0, truth[0]["start"])]
    for prev, t in zip(truth, truth[1:]):
        if t["line"] != prev["line"]:
            out.append((prev["end"], t["start"]))
    return out


def in_breaks(result, truth, tolerance=0.3):
    """Per word: whether its predicted onset lies inside an instrumental break,
    more than `tolerance` before the break ends (a line started in the music)."""
    spans = breaks(truth)
    return [any(a <= w[0] < b - tolerance for a, b in spans) for w in result["words"]]


def word_ids_of(lex, word):
    """A word's label ids: from its own syllables when the song lists them
    (real-backing songs use held-out words), else from the lexicon."""
    sylls = word.get("syllables") or lex[kv.normalise_key(word["text"])]
    return kv.word_ids(sylls)


def summary(errs):
    signed = np.array(errs)
    e = np.abs(signed)
    return {"words": int(e.size), "mae_s": float(e.mean()), "median_s": float(np.median(e)),
            "mean_signed_s": float(signed.mean()),
            "within_0.3s": float(np.mean(e <= 0.3)), "within_0.1s": float(np.mean(e <= 0.1))}


CONDITIONS = ["mix", "separated vocals", "true vocals", "mono song: separated vocals", "flat scores (mix)",
              "even spread"]


def song_result(job):
    """One song's onset errors, in-break flags, positions, SDRs and speeds."""
    d, lex, tool, separator, acoustic, threads = job
    mix = wavfile.read(os.path.join(d, "mix.wav"))[1]
    acc = wavfile.read(os.path.join(d, "accomp.wav"))[1]
    voc = wavfile.read(os.path.join(d, "vocals.wav"))[1]
    truth = json.load(open(os.path.join(d, "words.json"), encoding="utf-8"))
    ids = [word_ids_of(lex, w) for w in truth]
    errs, music = {}, {}
    sep = {k: [] for k in SDR_KEYS}
    speed = {}
    with tempfile.TemporaryDirectory() as tmp:
        inst, vv, t = run_separate(tool, separator, mix, tmp)
        record_sdrs(sep, "", acc, voc, mix, inst, vv)
        speed["sep_rtf"], speed["sep_load_s"] = t["run_s"] / t["audio_s"], t["load_s"]
        mono, macc, mvoc = (as_mono(x) for x in (mix, acc, voc))
        minst, mvv, _ = run_separate(tool, separator, mono, tmp)
        record_sdrs(sep, "mono_", macc, mvoc, mono, minst, mvv)
        inputs = {"mix": (acoustic, mix.mean(1)), "separated vocals": (acoustic, vv.mean(1)),
                  "true vocals": (acoustic, voc.mean(1)), "flat scores (mix)": ("flat", mix.mean(1)),
                  "mono song: separated vocals": (acoustic, mvv.mean(1))}
        for c, (model, audio) in inputs.items():
            r = run_align(tool, model, audio, ids, threads, tmp)
            errs[c], music[c] = onset_errors(r, truth), in_breaks(r, truth)
            if c == "mix":
                speed["emis_rtf"] = r["emissions_s"] / r["audio_s"]
                speed["acoustic_load_s"] = r["load_s"]
                speed["align_s_per_min"] = r["align_s"] / r["audio_s"] * 60
    spread = {"words": even_spread(ids, mix.shape[0] / 44100)}
    errs["even spread"], music["even spread"] = onset_errors(spread, truth), in_breaks(spread, truth)
    print(f"{os.path.basename(d)}: accomp {sep['net_acc'][0]:.2f} dB (mix {sep['mix_acc'][0]:.2f}), "
          f"mix onset MAE {np.mean(np.abs(errs['mix'])):.3f} s", flush=True)
    return errs, music, positions(truth), sep, speed


SDR_KEYS = ("mix_acc", "mix_voc", "net_acc", "net_voc", "mono_mix_acc", "mono_mix_voc", "mono_net_acc",
            "mono_net_voc")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("songs")
    ap.add_argument("--tool", required=True)
    ap.add_argument("--separator", required=True)
    ap.add_argument("--acoustic", required=True)
    ap.add_argument("--threads", type=int, default=4)
    ap.add_argument("--jobs", type=int, default=1, help="songs evaluated at once (speeds are then slower)")
    ap.add_argument("--data", default=DATA)
    a = ap.parse_args()
    lex = kv.load_lexicon(os.path.join(a.data, "lexicon.tsv"))
    songs = sorted(glob.glob(os.path.join(a.songs, "[0-9]*")))
    jobs = [(d, lex, a.tool, a.separator, a.acoustic, a.threads) for d in songs]
    if a.jobs > 1:
        with Pool(a.jobs) as pool:
            done = pool.map(song_result, jobs)
    else:
        done = [song_result(j) for j in jobs]
    errs = {c: [e for r in done for e in r[0][c]] for c in CONDITIONS}
    music = {c: [m for r in done for m in r[1][c]] for c in CONDITIONS}
    where = [w for r in done for w in r[2]]
    sep = {k: [v for r in done for v in r[3][k]] for k in SDR_KEYS}
    speed = {k: [r[4][k] for r in done] for k in done[0][4]}
    by_position = {}
    for c in ("separated vocals", "mix"):
        for p in sorted(set(where)):
            by_position[f"{c}: {p}"] = summary([e for e, w in zip(errs[c], where) if w == p])
    later = [w != "first word of the song" for w in where]
    res = {"songs": len(songs), "alignment": {c: summary(e) for c, e in errs.items()},
           "alignment_without_first_words": {c: summary([x for x, k in zip(e, later) if k]) for c, e in errs.items()},
           "onsets_in_breaks": {c: {"all": int(sum(m)), "without_first_words": int(sum(x for x, k in zip(m, later) if k))}
                                for c, m in music.items()},
           "alignment_by_position": by_position,
           "separation_sdr_db": {k: float(np.mean(v)) for k, v in sep.items()},
           "speed": {k: float(np.median(v)) for k, v in speed.items()},
           "sizes": {"acoustic_bytes": os.path.getsize(a.acoustic), "separator_bytes": os.path.getsize(a.separator)}}
    with open(os.path.join(a.songs, "results.json"), "w") as f:
        json.dump(res, f, indent=1)
    print(json.dumps(res, indent=1))
    print(table(res))


def table(res):
    """The figures of the main conditions as a Markdown table."""
    rows = ["| aligned on | first words | words | mean | median | within 0.3 s | within 0.1 s | onsets in breaks |",
            "|---|---|---|---|---|---|---|---|"]
    for c in ("separated vocals", "mix", "true vocals", "even spread"):
        for key, label, breaks_key in (("alignment", "with", "all"),
                                       ("alignment_without_first_words", "without", "without_first_words")):
            s = res[key][c]
            rows.append(f"| {c} | {label} | {s['words']} | {s['mae_s']:.3f} s | {s['median_s']:.3f} s | "
                        f"{100 * s['within_0.3s']:.1f} % | {100 * s['within_0.1s']:.1f} % | "
                        f"{res['onsets_in_breaks'][c][breaks_key]} |")
    return "\n".join(rows)


if __name__ == "__main__":
    main()
