#!/usr/bin/env python3
"""Drop the state features of a CRFsuite model whose weight is below a bound
in magnitude, and the attributes left without features.

    prune_crf.py IN.crfsuite OUT.crfsuite BOUND

Pruning a model that train_crf.py wrote with a smaller --prune gives the same
file as training with --prune BOUND (the order of attributes and features is
kept), so a bound can be tried without training again.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import crfsuite_file as cf  # noqa: E402


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    m = cf.Model(open(argv[1], "rb").read())
    bound = float(argv[3])
    names = [m._name(m.attrs_db, i) for i in range(m.na)]
    trans = [(a, b, w) for t, a, b, w in m.feats if t == 1]
    keep = [(a, lab, w) for t, a, lab, w in m.feats if t == 0 and abs(w) >= bound]
    ids = sorted({a for a, _, _ in keep})
    new = {a: i for i, a in enumerate(ids)}
    size = cf.write(argv[2], m.labels, [names[a] for a in ids],
                    [(new[a], lab, w) for a, lab, w in keep], trans)
    print(f"wrote {argv[2]}: {size} bytes, {len(ids)} attributes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
