"""Many-to-many alignment of spellings and pronunciations by EM.

A word is a list of graphemes (characters) and a list of phone tokens (phones
and the syllable mark "."). An alignment cuts both into the same number of
chunks: 1 or 2 graphemes against 0 to MAX_P phone tokens (no grapheme chunk
of 2 may map to nothing). EM estimates a joint distribution over such
(grapheme chunk, phone chunk) pairs by forward-backward over each word's
alignment lattice; the Viterbi alignment under it gives the joint tokens the
n-gram model is trained on.
"""
import math
import multiprocessing
from array import array
from collections import defaultdict

MAX_G = 2
MAX_P = 3
MOVES = [(dg, dp) for dg in range(1, MAX_G + 1) for dp in range(0, MAX_P + 1)
         if not (dp == 0 and dg > 1)]


def edges(g, p):
    """Lattice edges (i, j, i2, j2, key) of a word, pruned to cells on a full path."""
    n, m = len(g), len(p)
    fwd = {(0, 0)}
    out = []
    for i in range(n + 1):
        for j in range(m + 1):
            if (i, j) not in fwd:
                continue
            for dg, dp in MOVES:
                i2, j2 = i + dg, j + dp
                if i2 > n or j2 > m:
                    continue
                # can the rest still be covered?
                if (m - j2) > MAX_P * (n - i2):
                    continue
                fwd.add((i2, j2))
                out.append((i, j, i2, j2, ("".join(g[i:i2]), tuple(p[j:j2]))))
    # keep edges that reach (n, m)
    back = {(n, m)}
    kept = []
    for e in reversed(out):
        if (e[2], e[3]) in back:
            back.add((e[0], e[1]))
            kept.append(e)
    kept.reverse()
    return kept


# Set in the parent before the worker pool forks, so workers share them.
_KEYS = []
_EDGES = []
_ENDS = []


def _prepare(words):
    ids = {}
    _KEYS.clear()
    _EDGES.clear()
    _ENDS.clear()
    for g, p in words:
        flat = array("i")
        for i, j, i2, j2, k in edges(g, p):
            kid = ids.get(k)
            if kid is None:
                kid = ids[k] = len(_KEYS)
                _KEYS.append(k)
            flat.extend((i, j, i2, j2, kid))
        _EDGES.append(flat)
        _ENDS.append((len(g), len(p)))


def _expect(args):
    lo, hi, prob = args
    counts = defaultdict(float)
    loglik = 0.0
    for w in range(lo, hi):
        es = _EDGES[w]
        if not es:
            continue
        end = _ENDS[w]
        alpha = defaultdict(float)
        alpha[(0, 0)] = 1.0
        for e in range(0, len(es), 5):
            i, j, i2, j2, k = es[e:e + 5]
            pk = prob[k]
            if pk:
                alpha[(i2, j2)] += alpha[(i, j)] * pk
        z = alpha[end]
        if z <= 0.0:
            continue
        beta = defaultdict(float)
        beta[end] = 1.0
        for e in range(len(es) - 5, -1, -5):
            i, j, i2, j2, k = es[e:e + 5]
            pk = prob[k]
            if pk:
                beta[(i, j)] += beta[(i2, j2)] * pk
        for e in range(0, len(es), 5):
            i, j, i2, j2, k = es[e:e + 5]
            pk = prob[k]
            if pk:
                c = alpha[(i, j)] * pk * beta[(i2, j2)] / z
                if c > 1e-9:
                    counts[k] += c
        loglik += math.log(z)
    return dict(counts), loglik


def _viterbi(args):
    lo, hi, prob = args
    out = []
    for w in range(lo, hi):
        es = _EDGES[w]
        best = {(0, 0): (0.0, None)}
        for e in range(0, len(es), 5):
            i, j, i2, j2, k = es[e:e + 5]
            if (i, j) not in best or not prob[k]:
                continue
            sc = best[(i, j)][0] + math.log(prob[k])
            if (i2, j2) not in best or sc > best[(i2, j2)][0]:
                best[(i2, j2)] = (sc, (i, j, k))
        end = _ENDS[w]
        if end not in best:
            out.append(None)
            continue
        toks = []
        cell = end
        while best[cell][1] is not None:
            i, j, k = best[cell][1]
            toks.append(_KEYS[k])
            cell = (i, j)
        out.append(list(reversed(toks)))
    return out


def align(words, iterations=6, procs=None, log=print):
    """words: [(graphemes, phone tokens)] -> [joint tokens or None]."""
    procs = procs or multiprocessing.cpu_count()
    _prepare(words)
    prob = [1.0 / len(_KEYS)] * len(_KEYS)  # uniform start
    step = max(1, (len(words) + procs * 4 - 1) // (procs * 4))
    ranges = [(lo, min(lo + step, len(words))) for lo in range(0, len(words), step)]
    with multiprocessing.get_context("fork").Pool(procs) as pool:
        for it in range(iterations):
            total = [0.0] * len(_KEYS)
            ll = 0.0
            for counts, part in pool.map(_expect, [(lo, hi, prob) for lo, hi in ranges]):
                ll += part
                for k, c in counts.items():
                    total[k] += c
            z = sum(total)
            prob = [c / z if c / z > 1e-9 else 0.0 for c in total]
            log(f"  EM {it + 1}: log-likelihood {ll:.0f}, {sum(1 for x in prob if x)} chunk pairs")
        result = []
        for r in pool.map(_viterbi, [(lo, hi, prob) for lo, hi in ranges]):
            result.extend(r)
    return result
