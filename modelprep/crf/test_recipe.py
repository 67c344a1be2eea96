#!/usr/bin/env python3
"""Checks of the CRF recipe's own pieces against real CRFsuite files and the
segmenter's cluster rules.

    test_recipe.py SHARED_DIR [MODEL]

- the lookup3 hash gives the published vectors;
- the reader finds vi-ws.crfsuite's ids and tags its cases as CRFsuite did;
- the writer rebuilds vi-ws's label and attribute CQDB chunks byte for byte,
  and a written model reads back with its labels, weights and tags;
- the clusters and attributes follow the segmenter's rules on its edge cases;
- MODEL, when given, is a two-label "1"/"0" model whose attributes all have
  the segmenter's prefixes.
"""
import json
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import crfsuite_file as cf  # noqa: E402
import kcc  # noqa: E402
from checks import check, report  # noqa: E402



def test_hash():
    check(cf.hashlittle(b"") == 0xDEADBEEF, "hash of nothing")
    check(cf.hashlittle(b"Four score and seven years ago") == 0x17770551, "hash vector 0")
    check(cf.hashlittle(b"Four score and seven years ago", 1) == 0xCD628161, "hash vector 1")
    check(cf.hashlittle(b"bias\0") == 0x76A409D1, "hash of bias")


def test_real_file(shared):
    d = json.load(open(os.path.join(shared, "data/crfsuite/vi-ws-cases.json")))
    data = open(os.path.join(shared, "data/crfsuite/vi-ws.crfsuite"), "rb").read()
    m = cf.Model(data)
    check(m.labels == d["label_names"], "vi-ws labels")
    for name, i in d["reader_checks"]["attribute_ids"].items():
        check(m.attr_id(name) == i, f"vi-ws id of {name}")
    for name in d["reader_checks"]["absent_attribute_names"]:
        check(m.attr_id(name) is None, f"vi-ws has no {name!r}")
    for case in d["cases"] + d["edge_cases"]:
        check(m.tag(case["items"]) == case["labels"], f"vi-ws case {case.get('text')}")
    names = [m._name(m.attrs_db, i) for i in range(m.na)]
    size = struct.unpack_from("<I", data, m.attrs_db + 4)[0]
    check(cf.cqdb(names) == data[m.attrs_db:m.attrs_db + size], "attribute CQDB byte for byte")
    size = struct.unpack_from("<I", data, m.labels_db + 4)[0]
    check(cf.cqdb(m.labels) == data[m.labels_db:m.labels_db + size], "label CQDB byte for byte")


def test_round_trip():
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "m.crfsuite")
        cf.write(path, ["1", "0"], ["kcc:ក", "t:C", "kcc[-1:0]:ស្ត"],
                 [(0, 0, 1.5), (1, 1, -0.25), (2, 0, 0.5)], [(0, 0, 0.125), (1, 0, -2.0)])
        data = open(path, "rb").read()
        m = cf.Model(data)
        check(struct.unpack_from("<I", data, 4)[0] == len(data), "size field")
        check(m.labels == ["1", "0"], "round-trip labels")
        check(m.trans == [[0.125, 0.0], [-2.0, 0.0]], "round-trip transitions")
        check(m.attr_id("kcc[-1:0]:ស្ត") == 2 and m.attr_id("nope") is None, "round-trip lookup")
        check(m.tag([[("t:C", 1.0)], [("kcc:ក", 1.0)], [("t:C", -8.0)]]) == ["1", "1", "0"],
              "round-trip tagging")


def test_clusters():
    cases = [
        ("abc def", ["abc", " ", "def"]),
        ("12\u17e34", ["12\u17e34"]),
        ("\u17e1\u17e2\u1780", ["\u17e1\u17e2", "\u1780"]),
        ("\u179f\u17d2\u178f\u17bb\u1780", ["\u179f\u17d2\u178f\u17bb", "\u1780"]),
        (" \u17b6", [" \u17b6"]),
        ("", []),
    ]
    for text, want in cases:
        check(kcc.clusters(text) == want, f"clusters of {text!r}")
    check([n for n, _ in kcc.features(["\u1780"], 0)] == ["kcc:\u1780", "t:C", "ns", "BOS", "EOS"],
          "one-cluster attributes")
    check(kcc.kcc_type("a") == "NS" and kcc.kcc_type(" ") == "NS" and kcc.kcc_type("ab") == "K2",
          "cluster types")
    f = dict(kcc.features(["a", "b", "c", "d", "e", "f", "g"], 3))
    check(f["kcc[-3:0]:abcd"] == 1.0 and f["kcc[+1:0]:de"] == 1.0 and f["ns+2"] == 1.0,
          "window attributes")


PREFIXES = ("kcc:", "t:", "ns", "BOS", "EOS", "kcc[")


def test_model(path):
    m = cf.Model(open(path, "rb").read())
    check(m.labels == ["1", "0"], "model labels")
    names = [m._name(m.attrs_db, i) for i in range(m.na)]
    check(all(n.startswith(PREFIXES) for n in names), "model attribute names")
    words = kcc.words_of(*(lambda c: (c, m.tag([kcc.features(c, i) for i in range(len(c))])))(
        kcc.clusters("\u1781\u17d2\u1798\u17c2\u179a")))
    check("".join(words) == "\u1781\u17d2\u1798\u17c2\u179a", "model keeps the text")


def main(argv):
    test_hash()
    test_real_file(argv[1])
    test_round_trip()
    test_clusters()
    if len(argv) > 2:
        test_model(argv[2])
    return report()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
