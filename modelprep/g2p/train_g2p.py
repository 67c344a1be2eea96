#!/usr/bin/env python3
"""Train the G2P transducer from the pronunciation lexicon.

    train_g2p.py --lexicon LEXICON.tsv --out g2p.fst [options]

LEXICON.tsv is the public lexicon (word TAB phones with spaces, " . "
between syllables). Its entries are keyed exactly as the lexicon recipe keys
them (modelprep/lexicon/build_lexicon.py), so the transducer learns the
spelling the program hands it. Steps: many-to-many EM alignment (m2m.py),
an interpolated Kneser-Ney n-gram model over the joint tokens (ngram.py),
the weighted transducer in OpenFst binary form with both symbol tables
(joint_model.py, fstcompile). With --dev-every K every K-th word is held out
and the phone and word error rates on it are printed.
"""
import argparse
import os
import pickle
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "lexicon"))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
import build_lexicon  # noqa: E402
import m2m  # noqa: E402
import ngram  # noqa: E402
from joint_model import JointModel  # noqa: E402
from khmer_text import read_lexicon_tsv  # noqa: E402
from metrics import edit_distance  # noqa: E402


def words_of(path, khmer_only):
    entries, _ = build_lexicon.build(read_lexicon_tsv(path), form=lambda p: p.split())
    out = []
    for key, phones in entries:
        if khmer_only and key.isascii():
            continue
        out.append((list(key), phones))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--lexicon", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--order", type=int, default=6)
    ap.add_argument("--em", type=int, default=6)
    ap.add_argument("--cutoff", type=int, default=1,
                    help="least count of an n-gram of length --cutoff-from or more")
    ap.add_argument("--cutoff-from", type=int, default=3)
    ap.add_argument("--alignments", help="cache of the EM alignments (pickle): read "
                    "when present, else written; for trying n-gram settings")
    ap.add_argument("--khmer-only", action="store_true")
    ap.add_argument("--dev-every", type=int, default=0)
    ap.add_argument("--fstcompile", default="fstcompile")
    ap.add_argument("--max-words", type=int, default=0)
    a = ap.parse_args()

    words = words_of(a.lexicon, a.khmer_only)
    if a.max_words:
        words = words[:a.max_words]
    dev = []
    if a.dev_every:
        dev = words[::a.dev_every]
        words = [w for i, w in enumerate(words) if i % a.dev_every]
    t0 = time.time()
    if a.alignments and os.path.exists(a.alignments):
        with open(a.alignments, "rb") as f:
            aligned = pickle.load(f)
    else:
        aligned = m2m.align(words, iterations=a.em)
        if a.alignments:
            with open(a.alignments, "wb") as f:
                pickle.dump(aligned, f)
    ok = [t for t in aligned if t]
    print(f"aligned {len(ok)} of {len(words)} words ({time.time() - t0:.0f} s)", flush=True)
    vocab = {}
    tokens = {}
    seqs = []
    for toks in ok:
        seq = []
        for t in toks:
            if t not in vocab:
                vocab[t] = len(vocab) + 2
                tokens[vocab[t]] = t
            seq.append(vocab[t])
        seqs.append(seq)
    cutoffs = {k: a.cutoff for k in range(max(2, a.cutoff_from), a.order + 1)}
    prob, bow = ngram.train(seqs, a.order, cutoffs)
    model = JointModel(tokens, prob, bow, a.order)
    print(f"{len(tokens)} joint tokens, {sum(len(v) for v in prob.values())} n-grams, "
          f"{len(prob)} histories ({time.time() - t0:.0f} s)", flush=True)
    states, arcs, ni, no = model.write_fst(a.out, a.fstcompile)
    print(f"wrote {a.out}: {os.path.getsize(a.out)} bytes, {states} states, {arcs} arcs and "
          f"finals, {ni} input and {no} output symbols ({time.time() - t0:.0f} s)", flush=True)
    if dev:
        model.index()
        for name, part in (("all", dev), ("khmer", [w for w in dev if not "".join(w[0]).isascii()])):
            errs = total = wrong = 0
            for g, p in part:
                got = "".join(model.decode("".join(g)) or []).replace(".", "")
                ref = "".join(p).replace(".", "")
                e = edit_distance(got, ref)
                errs += e
                total += len(ref)
                wrong += e > 0
            print(f"dev, {name} ({len(part)} held-out words): PER {errs / total:.4f} "
                  f"WER {wrong / len(part):.4f}")

if __name__ == "__main__":
    main()
