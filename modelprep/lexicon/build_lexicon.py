#!/usr/bin/env python3
"""Build the pronunciation lexicon model from the public Khmer lexicon.

    build_lexicon.py SOURCE.tsv OUTPUT.tsv [NORMALIZER]

SOURCE is word TAB phones (spaces between phones, " . " between syllables,
optional third column, '#' comments). OUTPUT starts with the attribution (ATTRIBUTION beside this script) as
'#' lines without a TAB, which both readers skip; then one line per key,
"key TAB pronunciation", LF line ends, in the order the keys first appear:

- the pronunciation is the compact form: spaces removed, syllables joined by
  "." (ʔ aa . m iə -> ʔaa.miə);
- the key is the word as the program looks it up: lower-cased, COENG DA
  written as COENG TA;
- entries without a pronunciation are dropped, and so are words holding
  characters the lookup drops (digits, the repetition sign, apostrophes...):
  their pronunciation speaks characters that the key no longer has;
- every key appears once, so the aligner (last line wins) and the romanizer
  (first line wins) read the same pronunciation. When several entries give
  the same key, the one spelt exactly as the key wins (so COENG TA over
  COENG DA), then the earliest;
- NORMALIZER, a program that writes each line of its input in the
  program's normalized Khmer form (normalize_lines.cpp), adds after them the
  normalized spelling of every key that normalization changes (a subscript
  order, a shifter, an invisible run), with the same pronunciation, unless
  that spelling is a key already. The aligner looks normalized words up; the
  romanizer looks words up as typed (canonical form), so both spellings
  stay.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from khmer_text import COENG_DA, COENG_TA, compact, kept, read_lexicon_tsv  # noqa: E402


def build(entries, form=compact):
    chosen = {}  # key -> (exact spelling?, pronunciation); dict keeps first-seen order
    dropped = {"empty": 0, "unkeyable": 0, "duplicate": 0}
    for word, phones in entries:
        pron = form(phones)
        if not pron:
            dropped["empty"] += 1
            continue
        folded = word.lower().replace(COENG_DA, COENG_TA)
        key = kept(folded)
        if not key or key != folded:
            dropped["unkeyable"] += 1
            continue
        exact = word == key
        if key in chosen:
            dropped["duplicate"] += 1
            if exact and not chosen[key][0]:
                chosen[key] = (exact, pron)
            continue
        chosen[key] = (exact, pron)
    return [(k, p) for k, (_, p) in chosen.items()], dropped


def normalized_aliases(lines, normalizer):
    keys = [k for k, _ in lines]
    res = subprocess.run([normalizer], input="\n".join(keys) + "\n", capture_output=True,
                         text=True, check=True)
    normal = res.stdout.split("\n")[:len(keys)]
    if len(normal) != len(keys):
        raise SystemExit("normalizer: one line out per line in expected")
    known = set(keys)
    aliases = []
    for (key, pron), norm in zip(lines, normal):
        norm = kept(norm)
        if norm and norm not in known:
            known.add(norm)
            aliases.append((norm, pron))
    return aliases


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    lines, dropped = build(read_lexicon_tsv(argv[1]))
    aliases = normalized_aliases(lines, argv[3]) if len(argv) == 4 else []
    lines += aliases
    tmp = argv[2] + ".tmp"
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "ATTRIBUTION"), encoding="utf-8") as f:
        notice = [line.rstrip("\n").replace("\t", " ") for line in f]
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        for line in notice:
            f.write(f"# {line}".rstrip() + "\n")
        for key, pron in lines:
            f.write(f"{key}\t{pron}\n")
    os.replace(tmp, argv[2])
    print(f"lexicon: {len(lines)} keys ({len(aliases)} normalized spellings added); "
          f"dropped {dropped}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
