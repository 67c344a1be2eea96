#!/usr/bin/env python3
"""Train the Khmer word-segmentation CRF and write it as a CRFsuite model.

    train_crf.py --corpus CORPUS.txt --prompts PROMPTS.tsv --out crf.crfsuite [options]

CORPUS.txt: one text segment a line, zero-width spaces between words (made by
extract_corpus.py). PROMPTS.tsv: id TAB sentence with words separated by
single spaces (hand segmented); a sentence is trained with its spaces removed.

Each item is one character cluster with the segmenter's attributes (kcc.py);
label "1" begins a word, "0" continues it. A linear-chain CRF is fitted by
L-BFGS on the L2-regularised log-likelihood (scipy). Only the difference of
the two labels' state weights matters to Viterbi decoding, so the model keeps
state weights on label "1" alone; features whose weight is below --prune in
magnitude are dropped, and attributes seen fewer than --min-count times are
never modelled. With --dev-every K, every K-th prompt is held out and the
boundary figures on it are printed.
"""
import argparse
import math
import os
import sys
import time

import numpy as np
import scipy.optimize
import scipy.sparse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import crfsuite_file  # noqa: E402
import kcc  # noqa: E402

ZWSP = "\u200b"


def is_letter_cluster(c):
    return "\u1780" <= c[0] <= "\u17d3"


def labelled(text, starts):
    """Clusters of text and their labels; starts: character offsets that begin a word."""
    cl = kcc.clusters(text)
    labels, pos = [], 0
    for i, c in enumerate(cl):
        begins = (i == 0 or pos in starts or not is_letter_cluster(c)
                  or not is_letter_cluster(cl[i - 1]))
        labels.append(1 if begins else 0)
        pos += len(c)
    return cl, labels


def from_marked(line):
    starts, text = set(), []
    for ch in line:
        if ch == ZWSP:
            starts.add(len(text))
        else:
            text.append(ch)
    return labelled("".join(text), starts)


def from_words(words):
    starts, pos = set(), 0
    for w in words:
        starts.add(pos)
        pos += len(w)
    return labelled("".join(words), starts)


def read_prompts(path):
    for line in open(path, encoding="utf-8"):
        parts = line.rstrip("\n").split("\t")
        if len(parts) >= 2 and parts[1].strip():
            yield parts[1].split()


class Data:
    def __init__(self, seqs, weights, min_count):
        counts = {}
        feats = []
        for cl, _ in seqs:
            for i in range(len(cl)):
                f = kcc.features(cl, i)
                feats.append(f)
                for name, _ in f:
                    counts[name] = counts.get(name, 0) + 1
        self.attrs = [a for a, n in counts.items() if n >= min_count]
        index = {a: i for i, a in enumerate(self.attrs)}
        rows, cols, vals = [], [], []
        for r, f in enumerate(feats):
            for name, v in f:
                a = index.get(name)
                if a is not None and v != 0.0:
                    rows.append(r)
                    cols.append(a)
                    vals.append(v)
        n = len(feats)
        self.X = scipy.sparse.csr_matrix(
            (np.array(vals), (np.array(rows, dtype=np.int64), np.array(cols, dtype=np.int64))),
            shape=(n, len(self.attrs)))
        self.XT = self.X.T.tocsr()
        self.y = np.concatenate([np.array(lab, dtype=np.int64) for _, lab in seqs])
        lens = np.array([len(cl) for cl, _ in seqs])
        starts = np.concatenate([[0], np.cumsum(lens)[:-1]])
        order = np.argsort(-lens, kind="stable")
        self.lens = lens[order]
        self.starts = starts[order]
        self.w_seq = np.asarray(weights, dtype=np.float64)[order]
        self.w_item = np.repeat(np.asarray(weights, dtype=np.float64), lens)
        self.n_at = [int(np.sum(self.lens > t)) for t in range(int(self.lens.max()))]
        self.Y = np.zeros((n, 2))
        self.Y[np.arange(n), self.y] = 1.0
        # for each item, the position of its sequence in the sorted order
        rank = np.empty(len(seqs), dtype=np.int64)
        rank[order] = np.arange(len(seqs))
        self.item_pos = np.repeat(rank, lens)


def objective(theta, d, c2):
    A = len(d.attrs)
    W = theta[:2 * A].reshape(A, 2)
    T = theta[2 * A:].reshape(2, 2)
    U = np.asarray(d.X @ W)
    alpha = np.empty_like(U)
    beta = np.zeros_like(U)
    L = len(d.n_at)
    idx0 = d.starts[:d.n_at[0]]
    alpha[idx0] = U[idx0]
    for t in range(1, L):
        k = d.n_at[t]
        cur = d.starts[:k] + t
        prev = alpha[cur - 1]
        alpha[cur, 0] = np.logaddexp(prev[:, 0] + T[0, 0], prev[:, 1] + T[1, 0]) + U[cur, 0]
        alpha[cur, 1] = np.logaddexp(prev[:, 0] + T[0, 1], prev[:, 1] + T[1, 1]) + U[cur, 1]
    for t in range(L - 2, -1, -1):
        k = d.n_at[t + 1]
        cur = d.starts[:k] + t
        nx = U[cur + 1] + beta[cur + 1]
        beta[cur, 0] = np.logaddexp(T[0, 0] + nx[:, 0], T[0, 1] + nx[:, 1])
        beta[cur, 1] = np.logaddexp(T[1, 0] + nx[:, 0], T[1, 1] + nx[:, 1])
    last = d.starts + d.lens - 1
    logz = np.logaddexp(alpha[last, 0], alpha[last, 1])
    logz_item = logz[d.item_pos]
    P = np.exp(alpha + beta - logz_item[:, None])
    wi = d.w_item[:, None]
    gW = d.XT @ ((P - d.Y) * wi)
    # transitions: expected and observed pair counts
    gT = np.zeros((2, 2))
    gold_trans = 0.0
    for t in range(1, L):
        k = d.n_at[t]
        cur = d.starts[:k] + t
        ws = d.w_seq[:k]
        a = alpha[cur - 1]
        nb = U[cur] + beta[cur]
        lz = logz[:k]
        for i in range(2):
            for j in range(2):
                gT[i, j] += np.sum(ws * np.exp(a[:, i] + T[i, j] + nb[:, j] - lz))
        yi, yj = d.y[cur - 1], d.y[cur]
        np.add.at(gT, (yi, yj), -ws)
        gold_trans += np.sum(ws * T[yi, yj])
    gold_state = np.sum(d.w_item * U[np.arange(len(U)), d.y])
    nll = np.sum(d.w_seq * logz) - gold_state - gold_trans
    reg = c2 * np.sum(W * W)
    f = nll + reg
    g = np.concatenate([(gW + 2 * c2 * W).ravel(), gT.ravel()])
    return f, g


def train(d, c2, iters):
    A = len(d.attrs)
    theta = np.zeros(2 * A + 4)
    t0 = time.time()
    calls = [0]

    def fun(th):
        calls[0] += 1
        f, g = objective(th, d, c2)
        if calls[0] % 10 == 0:
            print(f"  eval {calls[0]}: loss {f:.1f} ({time.time() - t0:.0f} s)", flush=True)
        return f, g

    res = scipy.optimize.minimize(fun, theta, jac=True, method="L-BFGS-B",
                                  options={"maxiter": iters, "maxcor": 10})
    print(f"L-BFGS: {res.nit} iterations, loss {res.fun:.1f}, {time.time() - t0:.0f} s")
    W = res.x[:2 * A].reshape(A, 2)
    T = res.x[2 * A:].reshape(2, 2)
    return W, T


def save(path, attrs, W, T, prune):
    # Label 0 is "1" (begins a word), label 1 is "0" (continues it).
    # Viterbi only needs each attribute's weight difference; keep it on "1".
    diff = W[:, 1] - W[:, 0]
    keep = np.nonzero(np.abs(diff) >= prune)[0]
    names = [attrs[a] for a in keep]
    state = [(i, 0, float(diff[a])) for i, a in enumerate(keep)]
    # CRF labels 1/0 in training are y=1 begins; map training index 1 -> model label 0.
    Tm = [[T[1, 1], T[1, 0]], [T[0, 1], T[0, 0]]]
    trans = [(i, j, float(Tm[i][j])) for i in range(2) for j in range(2) if Tm[i][j] != 0.0]
    size = crfsuite_file.write(path, ["1", "0"], names, state, trans)
    return size, len(names)


def boundary_scores(model, sentences):
    tp = fp = fn = exact = 0
    for words in sentences:
        text = "".join(words)
        cl = kcc.clusters(text)
        labels = model.tag([kcc.features(cl, i) for i in range(len(cl))])
        got = kcc.words_of(cl, labels)
        gold_b = set(np.cumsum([len(w) for w in words])[:-1].tolist())
        got_b = set(np.cumsum([len(w) for w in got])[:-1].tolist())
        tp += len(gold_b & got_b)
        fp += len(got_b - gold_b)
        fn += len(gold_b - got_b)
        exact += got == list(words)
    p = tp / max(tp + fp, 1)
    r = tp / max(tp + fn, 1)
    f = 2 * p * r / max(p + r, 1e-9)
    return p, r, f, exact / max(len(sentences), 1)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--prompts", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--c2", type=float, default=1.0)
    ap.add_argument("--iters", type=int, default=150)
    ap.add_argument("--min-count", type=int, default=3)
    ap.add_argument("--prune", type=float, default=0.05)
    ap.add_argument("--prompt-weight", type=float, default=3.0)
    ap.add_argument("--dev-every", type=int, default=0)
    ap.add_argument("--max-corpus", type=int, default=0)
    a = ap.parse_args()

    prompts = list(read_prompts(a.prompts))
    dev = []
    if a.dev_every:
        dev = prompts[::a.dev_every]
        prompts = [p for i, p in enumerate(prompts) if i % a.dev_every]
    corpus = [line.rstrip("\n") for line in open(a.corpus, encoding="utf-8")]
    if a.max_corpus:
        corpus = corpus[:a.max_corpus]
    seqs = [from_marked(line) for line in corpus] + [from_words(w) for w in prompts]
    seqs = [s for s in seqs if s[0]]
    weights = [1.0] * (len(seqs) - len(prompts)) + [a.prompt_weight] * len(prompts)
    t0 = time.time()
    d = Data(seqs, weights, a.min_count)
    print(f"{len(seqs)} sequences, {d.X.shape[0]} clusters, {len(d.attrs)} attributes "
          f"(min count {a.min_count}), {time.time() - t0:.0f} s", flush=True)
    W, T = train(d, a.c2, a.iters)
    size, n = save(a.out, d.attrs, W, T, a.prune)
    print(f"wrote {a.out}: {size} bytes, {n} attributes (prune {a.prune})")
    if dev:
        model = crfsuite_file.Model(open(a.out, "rb").read())
        p, r, f, acc = boundary_scores(model, dev)
        print(f"dev ({len(dev)} held-out prompts): P {p:.4f} R {r:.4f} F1 {f:.4f} sentences {acc:.4f}")


if __name__ == "__main__":
    main()
