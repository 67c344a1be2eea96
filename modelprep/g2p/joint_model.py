"""The joint-token n-gram model as a weighted transducer, and a decoder that
searches the same transducer (for tuning without the program).

Symbols, both tables: 0 "<eps>", 1 "|" (the cluster separator), 2 "_" (an
empty chunk). Input symbols are the graphemes and "g1|g2" clusters; output
symbols are the phone tokens (phones and the syllable mark ".") and "p1|p2|..."
clusters. Each stored n-gram (h, w) is an arc from the state of history h,
reading w's graphemes and writing its phones, to the state of the longest
stored suffix of h+w; each history has an epsilon arc with its backoff weight
to its longest stored proper suffix; a history whose end-of-word probability
is stored is final with that weight. Weights are -ln p (tropical).
"""
import math
import os
import subprocess
import tempfile

from ngram import BOS, EOS

SEP = "|"
EMPTY = "_"


def chunk_symbol(parts):
    return SEP.join(parts) if parts else EMPTY


class JointModel:
    def __init__(self, tokens, prob, bow, order):
        self.tokens = tokens  # id -> (grapheme chunk, phone tuple); ids 0, 1 unused
        self.prob = prob
        self.bow = bow
        self.order = order
        self.states = {h: i for i, h in enumerate(sorted(prob, key=lambda h: (len(h), h)))}

    def state_of(self, seq):
        h = tuple(seq[-(self.order - 1):]) if self.order > 1 else ()
        while h not in self.prob:
            h = h[1:]
        return h

    def start(self):
        return self.state_of((BOS,))

    def backoff(self, h):
        return self.state_of(h[1:]) if h else None

    # ---- transducer ---------------------------------------------------
    def write_fst(self, path, fstcompile="fstcompile"):
        isyms, osyms = ["<eps>", SEP, EMPTY], ["<eps>", SEP, EMPTY]
        graphemes, phones = set(), set()
        for g, p in self.tokens.values():
            graphemes.update(g)
            phones.update(p)
        isyms += sorted(graphemes)
        osyms += sorted(phones)
        ichunks = sorted({chunk_symbol(list(g)) for g, _ in self.tokens.values() if len(g) > 1})
        ochunks = sorted({chunk_symbol(list(p)) for _, p in self.tokens.values() if len(p) > 1})
        isyms += ichunks
        osyms += ochunks
        lines = []
        start = self.start()
        order = [start] + [h for h in self.states if h != start]
        num = {h: i for i, h in enumerate(order)}
        for h in order:
            s = num[h]
            for w, p in self.prob[h].items():
                if w == EOS:
                    continue
                g, ph = self.tokens[w]
                dst = num[self.state_of(h + (w,))]
                lines.append(f"{s}\t{dst}\t{chunk_symbol(list(g))}\t{chunk_symbol(list(ph))}\t{-math.log(p):.6g}")
            b = self.backoff(h)
            if b is not None:
                lines.append(f"{s}\t{num[b]}\t<eps>\t<eps>\t{-math.log(self.bow[h]):.6g}")
            if EOS in self.prob[h]:
                lines.append(f"{s}\t{-math.log(self.prob[h][EOS]):.6g}")
        with tempfile.TemporaryDirectory() as tmp:
            for name, table in (("isyms", isyms), ("osyms", osyms)):
                with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                    for i, sym in enumerate(table):
                        f.write(f"{sym}\t{i}\n")
            txt = os.path.join(tmp, "g2p.txt")
            with open(txt, "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            # relative names, so the tables are called "isyms" and "osyms" in the file
            subprocess.run([fstcompile, "--isymbols=isyms", "--osymbols=osyms",
                            "--keep_isymbols", "--keep_osymbols", "g2p.txt",
                            os.path.abspath(path)], check=True, cwd=tmp)
        return len(order), len(lines), len(isyms), len(osyms)

    # ---- decoder ------------------------------------------------------
    def index(self):
        self.by_first = {}
        for h, ws in self.prob.items():
            m = {}
            for w, p in ws.items():
                if w == EOS:
                    continue
                m.setdefault(self.tokens[w][0], []).append((w, -math.log(p)))
            self.by_first[h] = m

    def decode(self, graphemes):
        """Best phone tokens for a grapheme string (the transducer's shortest path)."""
        n = len(graphemes)
        layers = [dict() for _ in range(n + 1)]  # hist -> (cost, back)
        layers[0][self.start()] = (0.0, None)
        for i in range(n + 1):
            layer = layers[i]
            # backoff closure: longer histories first
            for h in sorted(layer, key=len, reverse=True):
                b = self.backoff(h)
                if b is None:
                    continue
                c = layer[h][0] - math.log(self.bow[h])
                if b not in layer or c < layer[b][0]:
                    layer[b] = (c, (i, h, None))
            if i == n:
                break
            for h, (cost, _) in list(layer.items()):
                for size in (1, 2):
                    if i + size > n:
                        continue
                    for w, wc in self.by_first[h].get(graphemes[i:i + size], ()):
                        dst = self.state_of(h + (w,))
                        c = cost + wc
                        tgt = layers[i + size]
                        if dst not in tgt or c < tgt[dst][0]:
                            tgt[dst] = (c, (i, h, w))
        best, end = None, None
        for h, (cost, _) in layers[n].items():
            if EOS in self.prob[h]:
                c = cost - math.log(self.prob[h][EOS])
                if best is None or c < best:
                    best, end = c, h
        if end is None:
            return None
        out = []
        i, h = n, end
        while layers[i][h][1] is not None:
            pi, ph, w = layers[i][h][1]
            if w is not None:
                out.append(self.tokens[w][1])
            i, h = pi, ph
        phones = []
        for p in reversed(out):
            phones.extend(p)
        return phones
