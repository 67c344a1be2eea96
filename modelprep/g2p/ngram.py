"""Interpolated Kneser-Ney n-gram model over joint tokens, in backoff form.

prob[h][w] is the interpolated probability of token w after history h (a
tuple of token ids, at most order-1 long) for every stored n-gram, and
bow[h] the weight given to the next shorter history. Unseen continuations of
h back off: P(w|h) = bow[h] * P(w|h[1:]). BOS and EOS are token ids 0 and 1.
"""
from collections import defaultdict

BOS, EOS = 0, 1


def train(seqs, order, cutoffs=None):
    """seqs: lists of token ids (>= 2). cutoffs[k]: least count kept for an
    n-gram of length k (k >= 2); pruned n-grams still feed the shorter ones."""
    cutoffs = cutoffs or {}
    counts = [defaultdict(int) for _ in range(order + 1)]
    for s in seqs:
        s = [BOS] + s + [EOS]
        for k in range(1, order + 1):
            for i in range(max(1, k - 1), len(s)):  # the n-gram ends at s[i]
                if i - k + 1 < 0:
                    continue
                counts[k][tuple(s[i - k + 1:i + 1])] += 1
    # continuation counts for lower orders: number of distinct left contexts
    cont = [defaultdict(int) for _ in range(order + 1)]
    for k in range(2, order + 1):
        for g in counts[k]:
            cont[k - 1][g[1:]] += 1
    # n-grams that start with BOS have no left context: keep raw counts
    for k in range(1, order):
        for g, c in counts[k].items():
            if g[0] == BOS:
                cont[k][g] = c
    use = [None] + [cont[k] for k in range(1, order)] + [counts[order]]
    prob = {}
    bow = {}
    # unigrams
    uni = use[1]
    tot = sum(c for g, c in uni.items() if g[0] != BOS)
    prob[()] = {g[0]: c / tot for g, c in uni.items() if g[0] != BOS}
    for k in range(2, order + 1):
        table = use[k]
        cut = cutoffs.get(k, 1)
        n1 = sum(1 for c in table.values() if c == 1)
        n2 = sum(1 for c in table.values() if c == 2)
        d = n1 / (n1 + 2 * n2) if n1 + 2 * n2 else 0.5
        ctx_total = defaultdict(int)
        ctx_types = defaultdict(int)
        for g, c in table.items():
            ctx_total[g[:-1]] += c
            ctx_types[g[:-1]] += 1
        for g, c in table.items():
            h, w = g[:-1], g[-1]
            if c < cut or h[1:] not in prob and len(h) > 1:
                continue
            lower = lookup(prob, bow, h[1:], w)
            gamma = d * ctx_types[h] / ctx_total[h]
            p = max(c - d, 0) / ctx_total[h] + gamma * lower
            prob.setdefault(h, {})[w] = p
            bow[h] = gamma
    return prob, bow


def lookup(prob, bow, h, w):
    scale = 1.0
    while True:
        ps = prob.get(h)
        if ps is not None and w in ps:
            return scale * ps[w]
        if not h:
            return scale * 1e-7
        scale *= bow.get(h, 1.0)
        h = h[1:]
