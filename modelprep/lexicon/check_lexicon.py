#!/usr/bin/env python3
"""Check a built lexicon: one line per key, keys in lookup form, and
pronunciations made of the acoustic model's phone symbols with single dots
between syllables.

    check_lexicon.py LEXICON.tsv [NORMALIZER]

With NORMALIZER (normalize_lines.cpp), also that the normalized spelling of
every key is a key, so the aligner finds every word it normalizes.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from khmer_text import COENG_DA, canonical, kept  # noqa: E402

PHONES = set("acefghijklmnoprstuwzŋɑɓɔɗəɛɨɲʔ")


def unnormalized(keys, normalizer):
    res = subprocess.run([normalizer], input="\n".join(keys) + "\n", capture_output=True,
                         text=True, check=True)
    known = set(keys)
    for key, norm in zip(keys, res.stdout.split("\n")):
        if kept(norm) and kept(norm) not in known:
            yield f"the normalized spelling of {key!r} is no key"


def problems(path, normalizer=None):
    seen = {}
    canon = {}
    with open(path, "rb") as f:
        data = f.read()
    if b"\r" in data:
        yield "carriage return in the file"
    text = data.decode("utf-8")
    if not text.endswith("\n"):
        yield "no line feed after the last line"
    for n, line in enumerate(text.split("\n")[:-1], 1):
        if line.startswith("#") and "\t" not in line:
            continue  # the attribution
        key, tab, pron = line.partition("\t")
        if not tab or "\t" in pron:
            yield f"line {n}: not key TAB pronunciation"
            continue
        if not key or kept(key) != key or COENG_DA in key:
            yield f"line {n}: key {key!r} is not in lookup form"
        if key in seen:
            yield f"line {n}: key {key!r} repeats line {seen[key]}"
        seen[key] = n
        c = canonical(key)
        if c in canon and canon[c][1] != pron:
            yield f"line {n}: {key!r} and line {canon[c][0]} read the same to the romanizer but differ"
        canon.setdefault(c, (n, pron))
        sylls = pron.split(".")
        if any(not s for s in sylls) or any(ch not in PHONES for s in sylls for ch in s):
            yield f"line {n}: pronunciation {pron!r} is not a phone string"
    if normalizer:
        yield from unnormalized(list(seen), normalizer)
    if "Creative Commons Attribution 4.0" not in text.replace("\n# ", " "):
        yield "the attribution is missing"
    if len(seen) < 60000:
        yield f"only {len(seen)} keys"


def main(argv):
    found = list(problems(argv[1], argv[2] if len(argv) > 2 else None))
    for p in found[:20]:
        print(p)
    print(f"{len(found)} problems")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
