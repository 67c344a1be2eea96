#!/usr/bin/env python3
"""Checks of the G2P recipe on a toy lexicon: the EM alignment, the n-gram
model, the transducer compiled by fstcompile (symbols 0-2 special, symbol 1
the cluster separator) and the decoder reproducing the training words.

    test_recipe.py [FSTCOMPILE]
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
import m2m  # noqa: E402
import ngram  # noqa: E402
from joint_model import JointModel  # noqa: E402
from checks import check, report  # noqa: E402



WORDS = [
    ("ក", "k ɑɑ"), ("កា", "k aa"), ("កក", "k ɑ . k ɑɑ"), ("កាក", "k aa k"),
    ("ស្ក", "s k ɑɑ"), ("ស្កា", "s k aa"), ("កាស", "k aa h"), ("សា", "s aa"),
]


def main(argv):
    fstcompile = argv[1] if len(argv) > 1 else "fstcompile"
    words = [(list(w), p.split()) for w, p in WORDS] * 3
    aligned = m2m.align(words, iterations=4, procs=2, log=lambda _: None)
    check(all(aligned), "every toy word aligns")
    for (g, p), toks in zip(words, aligned):
        check("".join(t[0] for t in toks) == "".join(g), "chunks cover the graphemes")
        check([x for t in toks for x in t[1]] == p, "chunks cover the phones")
    vocab, tokens, seqs = {}, {}, []
    for toks in aligned:
        seqs.append([vocab.setdefault(t, len(vocab) + 2) for t in toks])
    tokens = {i: t for t, i in vocab.items()}
    prob, bow = ngram.train(seqs, 4)
    for h, ws in prob.items():
        check(sum(ws.values()) <= 1.0 + 1e-9, f"probabilities after {h} sum to at most 1")
    model = JointModel(tokens, prob, bow, 4)
    model.index()
    for w, p in WORDS:
        check(model.decode(w) == p.split(), f"decodes {w}")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "g2p.fst")
        model.write_fst(path, fstcompile)
        fstprint = os.path.join(os.path.dirname(fstcompile), "fstprint") if os.sep in fstcompile else "fstprint"
        for side in ("isymbols", "osymbols"):
            syms = os.path.join(tmp, side)
            subprocess.run([fstprint, f"--save_{side}={syms}", path], check=True,
                           stdout=subprocess.DEVNULL)
            table = [line.split("\t")[0] for line in open(syms, encoding="utf-8")]
            check(table[:3] == ["<eps>", "|", "_"], f"{side} start with <eps>, |, _")
    return report()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
