#!/usr/bin/env python3
"""Pull the Khmer text segments out of the unpacked Debian translations.

    extract_corpus.py TREE OUT.txt

Reads the LibreOffice help pages (.html/.xhp), message catalogues (.mo) and
the Firefox language pack (.ftl/.properties/.dtd) under TREE and writes one
segment a line, zero-width spaces (the translators' word marks) kept. Only
segments whose Khmer runs are marked are kept: every run of more than three
Khmer clusters must hold a zero-width space, so unmarked text (which would
teach the model that long runs are one word) stays out. Repeated segments are
written once.
"""
import html
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kcc  # noqa: E402

ZWSP = "\u200b"
KHMER_RUN = re.compile("[\u1780-\u17d3\u17dd\u200b]+")


def mo_strings(path):
    data = open(path, "rb").read()
    if len(data) < 28:
        return
    magic = struct.unpack("<I", data[:4])[0]
    end = "<" if magic == 0x950412DE else ">"
    n, _, toff = struct.unpack(end + "III", data[8:20])
    for i in range(n):
        length, off = struct.unpack(end + "II", data[toff + 8 * i: toff + 8 * i + 8])
        for s in data[off: off + length].split(b"\0"):
            yield s.decode("utf-8", "replace")


TAG = re.compile(r"<[^>]+>")
BLOCK = re.compile(r"</?(p|h\d|li|td|th|tr|div|br|title|paragraph|bookmark_value)\b[^>]*>", re.I)


def html_strings(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    text = BLOCK.sub("\n", text)
    text = TAG.sub("", text)
    yield from html.unescape(text).split("\n")


def kv_strings(path):
    for line in open(path, encoding="utf-8", errors="replace"):
        if "=" in line:
            yield line.split("=", 1)[1]
        else:
            yield line


def strings(tree):
    for root, _, files in os.walk(tree):
        for name in sorted(files):
            path = os.path.join(root, name)
            if name.endswith(".mo"):
                yield from mo_strings(path)
            elif name.endswith((".html", ".xhp")):
                yield from html_strings(path)
            elif name.endswith((".ftl", ".properties", ".dtd")):
                yield from kv_strings(path)


def marked(segment):
    runs = KHMER_RUN.findall(segment)
    if not any(ZWSP in r for r in runs):
        return False
    for r in runs:
        if ZWSP not in r and len(kcc.clusters(r)) > 3:
            return False
    return True


def clean(s):
    s = s.replace("\u00a0", " ").replace("\t", " ")
    s = re.sub(" +", " ", s).strip()
    return s.strip(ZWSP + " ")


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    seen = set()
    with open(argv[2], "w", encoding="utf-8") as out:
        for s in strings(argv[1]):
            for line in s.split("\n"):
                line = clean(line)
                if line and line not in seen and marked(line):
                    seen.add(line)
                    out.write(line + "\n")
    print(f"{len(seen)} segments")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
