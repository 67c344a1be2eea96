"""Khmer character clusters and their CRF attributes, exactly as the
program's segmenter makes them (zelto's text segmenter): a model trained on
these names is read by it unchanged."""

PUNCT = "\u17d5\u17d4\u17db\u17d7\u17da\u17d9\u17d8,.? "
DIGITS = "".join(chr(c) for c in range(0x17E0, 0x17EA)) + "0123456789"
COENG = "\u17d2"


def is_lunar(c):
    return "\u19e0" <= c <= "\u19ff"


def is_consonant(c):
    return "\u1780" <= c <= "\u17b3"


def is_khmer_char(c):
    return "\u1780" <= c <= "\u17ff" or c in PUNCT or is_lunar(c)


def cluster_ends_after(c, nxt):
    if not is_khmer_char(c) and nxt is not None and nxt != " " and not is_khmer_char(nxt):
        return False
    if c in DIGITS:
        if nxt is None:
            return True
        if nxt in DIGITS:
            return False
    if nxt is not None and nxt != " " and is_khmer_char(c) and is_khmer_char(nxt):
        if is_consonant(nxt) or nxt in PUNCT or nxt in DIGITS or is_lunar(nxt):
            return c != COENG
        return False
    return True


def clusters(text):
    out = []
    cur = []
    for i, c in enumerate(text):
        cur.append(c)
        nxt = text[i + 1] if i + 1 < len(text) else None
        if cluster_ends_after(c, nxt):
            out.append("".join(cur))
            cur = []
    if cur:
        out.append("".join(cur))
    return out


def get_type(c):
    if is_consonant(c):
        return "C"
    if "\u17b4" <= c <= "\u17c8":
        return "W"
    if c == COENG:
        return "S"
    if "\u17c9" <= c <= "\u17d0":
        return "D"
    return "NS"


def kcc_type(k):
    return get_type(k) if len(k) == 1 else f"K{len(k)}"


def ns(k):
    return 1.0 if k and get_type(k[0]) == "NS" else 0.0


def features(c, i):
    """[(name, value)] of cluster i, in the segmenter's order."""
    n = len(c)
    t = kcc_type
    f = [("kcc:" + c[i], 1.0), ("t:" + t(c[i]), 1.0), ("ns", ns(c[i]))]
    if i == 0:
        f.append(("BOS", 1.0))
    else:
        f += [("kcc[-1]:" + c[i - 1], 1.0), ("kcc[-1]t:" + t(c[i - 1]), 1.0),
              ("kcc[-1:0]:" + c[i - 1] + c[i], 1.0), ("ns-1", ns(c[i - 1]))]
    if i >= 2:
        f += [("kcc[-2]:" + c[i - 2], 1.0), ("kcc[-2]t:" + t(c[i - 2]), 1.0),
              ("kcc[-2:-1]:" + c[i - 2] + c[i - 1], 1.0),
              ("kcc[-2:0]:" + c[i - 2] + c[i - 1] + c[i], 1.0)]
    if i >= 3:
        f += [("kcc[-3]:" + c[i - 3], 1.0), ("kcc[-3]t:" + t(c[i - 3]), 1.0),
              ("kcc[-3:0]:" + c[i - 3] + c[i - 2] + c[i - 1] + c[i], 1.0),
              ("kcc[-3:-1]:" + c[i - 3] + c[i - 2] + c[i - 1], 1.0),
              ("kcc[-3:-2]:" + c[i - 3] + c[i - 2], 1.0)]
    if i + 1 < n:
        f += [("kcc[+1]:" + c[i + 1], 1.0), ("kcc[+1]t:" + t(c[i + 1]), 1.0),
              ("kcc[+1:0]:" + c[i] + c[i + 1], 1.0), ("ns+1", ns(c[i + 1]))]
    else:
        f.append(("EOS", 1.0))
    if i + 2 < n:
        f += [("kcc[+2]:" + c[i + 2], 1.0), ("kcc[+2]t:" + t(c[i + 2]), 1.0),
              ("kcc[+1:+2]:" + c[i + 1] + c[i + 2], 1.0),
              ("kcc[0:+2]:" + c[i] + c[i + 1] + c[i + 2], 1.0), ("ns+2", ns(c[i + 2]))]
    if i + 3 < n:
        f += [("kcc[+3]:" + c[i + 3], 1.0), ("kcc[+3]t:" + t(c[i + 3]), 1.0),
              ("kcc[+2:+3]:" + c[i + 2] + c[i + 3], 1.0),
              ("kcc[+1:+3]:" + c[i + 1] + c[i + 2] + c[i + 3], 1.0),
              ("kcc[0:+3]:" + c[i] + c[i + 1] + c[i + 2] + c[i + 3], 1.0)]
    return f


def words_of(clusters_, labels):
    """Join clusters into words: a cluster labelled "1" begins a word."""
    words = []
    for k, (c, lab) in enumerate(zip(clusters_, labels)):
        if k == 0 or lab == "1":
            words.append(c)
        else:
            words[-1] += c
    return words
