#!/usr/bin/env python3
"""Evaluate the default text models on the held-out evaluation sets.

    eval_models.py segment --model crf.crfsuite [--cli build/tools/vornaki-cli]
    eval_models.py g2p --model g2p.fst --cli build/tools/vornaki-cli
    eval_models.py romanize --model g2p.fst --cli build/tools/vornaki-cli

The evaluation sets (../shared/data/km/eval/) are read here and nowhere else:
no recipe trains or tunes on them.

segment: every sentence of eval/prompts-test.tsv with its spaces removed is
segmented; boundaries (character offsets between words) are compared with the
hand-made ones: precision, recall, F1, and the share of sentences segmented
exactly. With --cli the program's own segmenter does it (`segment --model`),
otherwise the recipe's reference reader and tagger (modelprep/crf).

g2p: every word of eval/lexicon-test.tsv, keyed as the lexicon recipe keys
words, goes through the program's G2P path with the lexicon off
(`phones --lexicon EMPTY --g2p MODEL`): phone error rate (edit distance over phone symbols, syllable
marks left out, over the reference's phone count) and word error rate (share
of words whose phones differ, syllable marks left out; with marks too).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(HERE, "..", "crf"))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
sys.path.insert(0, os.path.join(HERE, "..", "lexicon"))
from metrics import edit_distance  # noqa: E402


def shared_dir():
    return os.environ.get("VNK_SHARED_DIR", os.path.join(REPO, "..", "shared"))


def boundaries(words):
    out, pos = set(), 0
    for w in words[:-1]:
        pos += len(w)
        out.add(pos)
    return out


def read_prompts(path):
    for line in open(path, encoding="utf-8"):
        parts = line.rstrip("\n").split("\t")
        if len(parts) >= 2 and parts[1].strip():
            yield parts[1].split()


def segment_cli(cli, model, texts):
    """The program's segmenter: one text a line on standard input, the words
    of each text as one JSON array a line on standard output."""
    res = subprocess.run([cli, "segment", "--model", model], input="\n".join(texts) + "\n",
                         capture_output=True, text=True, check=True)
    lines = res.stdout.split("\n")
    return [json.loads(line) for line in lines[:len(texts)]]


def segment_reference(model, texts):
    import crfsuite_file
    import kcc
    m = crfsuite_file.Model(open(model, "rb").read())
    out = []
    for t in texts:
        cl = kcc.clusters(t)
        out.append(kcc.words_of(cl, m.tag([kcc.features(cl, i) for i in range(len(cl))])))
    return out


def cmd_segment(a):
    gold = list(read_prompts(os.path.join(shared_dir(), "data/km/eval/prompts-test.tsv")))
    texts = ["".join(w) for w in gold]
    t0 = time.time()
    got = segment_cli(a.cli, a.model, texts) if a.cli else segment_reference(a.model, texts)
    secs = time.time() - t0
    tp = fp = fn = exact = 0
    for g, w in zip(gold, got):
        if "".join(w) != "".join(g):
            raise SystemExit(f"segmenter changed the text: {''.join(w)!r}")
        gb, wb = boundaries(g), boundaries(w)
        tp += len(gb & wb)
        fp += len(wb - gb)
        fn += len(gb - wb)
        exact += g == w
    p, r = tp / (tp + fp), tp / (tp + fn)
    print(f"segmentation ({'program' if a.cli else 'reference tagger'}), {len(gold)} sentences: "
          f"P {p:.4f} R {r:.4f} F1 {2 * p * r / (p + r):.4f} "
          f"sentence accuracy {exact / len(gold):.4f} ({secs:.1f} s)")


def cmd_g2p(a):
    from khmer_text import read_lexicon_tsv
    import build_lexicon
    entries, _ = build_lexicon.build(
        read_lexicon_tsv(os.path.join(shared_dir(), "data/km/eval/lexicon-test.tsv")))
    words = [k for k, _ in entries]
    t0 = time.time()
    # the front end with an empty lexicon: every word goes to the transducer
    with tempfile.NamedTemporaryFile("w", suffix=".tsv") as empty:
        res = subprocess.run([a.cli, "phones", "--lexicon", empty.name, "--g2p", a.model],
                             input="\n".join(words) + "\n", capture_output=True, text=True,
                             check=True)
    secs = time.time() - t0
    got = res.stdout.split("\n")[:len(words)]
    errs = total = wrong = wrong_marks = 0
    for (k, ref), hyp in zip(entries, got):
        r, h = ref.replace(".", ""), hyp.strip().replace(".", "")
        e = edit_distance(h, r)
        errs += e
        total += len(r)
        wrong += e > 0
        wrong_marks += hyp.strip() != ref
    n = len(entries)
    print(f"g2p (program, transducer alone), {n} words: PER {errs / total:.4f} "
          f"WER {wrong / n:.4f} (with syllable marks {wrong_marks / n:.4f}) ({secs:.1f} s)")


VOWELS = ["a", "aa", "ae", "ao", "aə", "e", "ea", "ee", "i", "ie", "ii", "iə", "o", "oa", "oo",
          "u", "uu", "uə", "ɑ", "ɑɑ", "ɔ", "ɔɔ", "ə", "əə", "ɛ", "ɛə", "ɛɛ", "ɨ", "ɨə", "ɨɨ"]
BY_LENGTH = sorted(VOWELS, key=lambda v: -len(v.encode("utf-8")))


def phones_of(text):
    out, i = [], 0
    while i < len(text):
        if text[i] in "ptck" and text[i + 1:i + 2] == "h":
            out.append(text[i:i + 2])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return out


def split_phones(pron):
    """The romanizer's normalized pronunciation: phones by spaces, syllables by " . "."""
    parts = []
    for part in pron.split("."):
        if not part:
            continue
        for pos in range(len(part)):
            v = next((v for v in BY_LENGTH if part.startswith(v, pos)), None)
            if v:
                parts.append(" ".join(phones_of(part[:pos]) + [v] + phones_of(part[pos + len(v):])))
                break
        else:
            parts.append(" ".join(phones_of(part)))
    return " . ".join(parts)


def well_formed(candidate):
    parts = [p.split() for p in candidate.split(" . ")]
    for toks in parts:
        vowels = [i for i, t in enumerate(toks) if t in VOWELS]
        if len(vowels) != 1 or vowels[0] > 3 or len(toks) - vowels[0] - 1 > 2:
            return False
    return bool(parts)


def cmd_romanize(a):
    """Held-out words romanized the way the romanizer guesses a word it does
    not know: the transducer's 8 best, the first well-formed one, spelled."""
    from khmer_text import read_lexicon_tsv
    import build_lexicon
    entries, _ = build_lexicon.build(
        read_lexicon_tsv(os.path.join(shared_dir(), "data/km/eval/lexicon-test.tsv")))
    words = [k for k, _ in entries]

    def spell(prons):
        r = subprocess.run([a.cli, "spell"], input="\n".join(prons) + "\n", capture_output=True,
                           text=True, check=True)
        return r.stdout.split("\n")[:len(prons)]

    ref = [r.replace(" ", "-") for r in spell([p for _, p in entries])]
    pipeline = [a.cli, "romanize", "--g2p", a.model] + (["--crf", a.crf] if a.crf else [])
    res = subprocess.run(pipeline, input="\n".join(words) + "\n", capture_output=True, text=True,
                         check=True)
    whole = [w.replace(" ", "-") for w in res.stdout.split("\n")[:len(words)]]
    report_romanization("romanizer (embedded lexicon, CRF; this transducer)", whole, ref)
    res = subprocess.run([a.cli, "g2p", "--model", a.model, "--nbest", "8"],
                         input="\n".join(words) + "\n", capture_output=True, text=True, check=True)
    cands = {}
    for line in res.stdout.split("\n"):
        f = line.split("\t")
        if len(f) == 4:
            cands.setdefault(f[0], []).append(" . ".join(
                p.strip() for p in split_phones(f[3]).split(".") if p.strip()))
    guesses = []
    for w in words:
        c = cands.get(w, [])
        guesses.append(next((x for x in c if well_formed(x)), c[0] if c else ""))

    report_romanization("transducer guess alone (8 best, first well-formed, spelled)",
                        spell(guesses), ref)


def report_romanization(what, got, ref):
    exact = sum(g == r for g, r in zip(got, ref))
    errs = sum(edit_distance(g, r) for g, r in zip(got, ref))
    total = sum(len(r) for r in ref)
    print(f"romanization of held-out words, {what}, {len(ref)} words: "
          f"same as the reference pronunciation's spelling {exact / len(ref):.4f}, "
          f"letter error rate {errs / total:.4f} (spaces read as hyphens)")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="cmd", required=True)
    s = sub.add_parser("segment")
    s.add_argument("--model", required=True)
    s.add_argument("--cli")
    g = sub.add_parser("g2p")
    g.add_argument("--model", required=True)
    g.add_argument("--cli", required=True)
    r = sub.add_parser("romanize")
    r.add_argument("--model", required=True)
    r.add_argument("--cli", required=True)
    r.add_argument("--crf", help="CRF model for the romanizer (default: the embedded one)")
    a = ap.parse_args()
    {"segment": cmd_segment, "g2p": cmd_g2p, "romanize": cmd_romanize}[a.cmd](a)


if __name__ == "__main__":
    main()
