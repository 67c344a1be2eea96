"""Khmer text helpers shared by the model recipes.

The keys of the pronunciation lexicon must be in the form the program looks
words up in: the aligner lower-cases a word and keeps only Khmer letters and
signs (U+1780..U+17D2) and a..z; its text was normalised before, which writes
COENG DA as COENG TA. The romanizer applies the same COENG rule (and a few
more) to the keys it reads.
"""

COENG_DA = "\u17d2\u178a"
COENG_TA = "\u17d2\u178f"

# The romanizer's canonical rewrites, in order.
CANONICAL_RULES = (
    (COENG_DA, COENG_TA),
    ("\u17c6\u17bb", "\u17bb\u17c6"),
    ("\u17b2\u17d2\u1799", "\u17a2\u17c4\u1799"),
    ("\u17b1\u17d2\u1799", "\u17a2\u17c4\u1799"),
    ("\u17b2", "\u17a2\u17c4"),
    ("\u17b3", "\u17a2\u17c5"),
)


def canonical(text: str) -> str:
    for old, new in CANONICAL_RULES:
        text = text.replace(old, new)
    return text


def kept(word: str) -> str:
    """What the aligner's lexicon lookup keeps of a word."""
    word = word.lower()
    return "".join(c for c in word if "\u1780" <= c <= "\u17d2" or "a" <= c <= "z")


def lexicon_key(word: str) -> str:
    """The key under which both readers of the lexicon find a word."""
    return kept(word.replace(COENG_DA, COENG_TA))


def compact(pron: str) -> str:
    """'ʔ aa . m iə' -> 'ʔaa.miə' (dots squeezed and trimmed)."""
    sylls = ["".join(s.split()) for s in pron.split(".")]
    return ".".join(s for s in sylls if s)


def read_lexicon_tsv(path):
    """(word, pronunciation) pairs of a lexicon.tsv file, comments skipped."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n").rstrip("\r")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) < 2:
                continue
            yield parts[0], parts[1]
