"""Write and read CRFsuite CRF1d model files ("lCRF"/"FOMC", version 100).

The layout is CRFsuite 0.12's: a 48-byte header, the FEAT chunk, the label
and attribute CQDB chunks (string <-> id, lookup3 hashlittle), padding to a
multiple of 4, then the LFRF and AFRF chunks of feature references. All
integers are little-endian u32, all weights little-endian float64.
"""
import struct

MASK = 0xFFFFFFFF


def _rot(x, k):
    return ((x << k) | (x >> (32 - k))) & MASK


def hashlittle(data: bytes, initval: int = 0) -> int:
    length = len(data)
    a = b = c = (0xDEADBEEF + length + initval) & MASK
    if length == 0:
        return c
    pos = 0
    while length - pos > 12:
        a = (a + int.from_bytes(data[pos:pos + 4], "little")) & MASK
        b = (b + int.from_bytes(data[pos + 4:pos + 8], "little")) & MASK
        c = (c + int.from_bytes(data[pos + 8:pos + 12], "little")) & MASK
        a = (a - c) & MASK; a ^= _rot(c, 4); c = (c + b) & MASK
        b = (b - a) & MASK; b ^= _rot(a, 6); a = (a + c) & MASK
        c = (c - b) & MASK; c ^= _rot(b, 8); b = (b + a) & MASK
        a = (a - c) & MASK; a ^= _rot(c, 16); c = (c + b) & MASK
        b = (b - a) & MASK; b ^= _rot(a, 19); a = (a + c) & MASK
        c = (c - b) & MASK; c ^= _rot(b, 4); b = (b + a) & MASK
        pos += 12
    tail = data[pos:] + bytes(12 - (length - pos))
    a = (a + int.from_bytes(tail[0:4], "little")) & MASK
    b = (b + int.from_bytes(tail[4:8], "little")) & MASK
    c = (c + int.from_bytes(tail[8:12], "little")) & MASK
    c ^= b; c = (c - _rot(b, 14)) & MASK
    a ^= c; a = (a - _rot(c, 11)) & MASK
    b ^= a; b = (b - _rot(a, 25)) & MASK
    c ^= b; c = (c - _rot(b, 16)) & MASK
    a ^= c; a = (a - _rot(c, 4)) & MASK
    b ^= a; b = (b - _rot(a, 14)) & MASK
    c ^= b; c = (c - _rot(b, 24)) & MASK
    return c


CQDB_BOM = 0x62445371
CQDB_HEADER = 24 + 256 * 8


def cqdb(strings):
    """A CQDB chunk for strings[id] (ids dense from 0)."""
    records = bytearray()
    tables = [[] for _ in range(256)]
    offsets = []
    for i, s in enumerate(strings):
        key = s.encode("utf-8") + b"\0"
        off = CQDB_HEADER + len(records)
        offsets.append(off)
        records += struct.pack("<II", i, len(key)) + key
        h = hashlittle(key)
        tables[h % 256].append((h, off))
    body = bytearray(records)
    refs = []
    for entries in tables:
        if not entries:
            refs.append((0, 0))
            continue
        n = 2 * len(entries)
        slots = [(0, 0)] * n
        for h, off in entries:
            k = (h >> 8) % n
            while slots[k][1] != 0:
                k = (k + 1) % n
            slots[k] = (h, off)
        refs.append((CQDB_HEADER + len(body), n))
        for h, off in slots:
            body += struct.pack("<II", h, off)
    bwd_offset = CQDB_HEADER + len(body)
    body += struct.pack(f"<{len(offsets)}I", *offsets)
    size = CQDB_HEADER + len(body)
    head = b"CQDB" + struct.pack("<IIIII", size, 0, CQDB_BOM, len(strings), bwd_offset)
    head += b"".join(struct.pack("<II", o, n) for o, n in refs)
    return head + bytes(body)


def write(path, labels, attrs, state, trans):
    """labels, attrs: lists of names (the id is the index).
    state: [(attr_id, label_id, weight)]; trans: [(from, to, weight)]."""
    feats = [(1, a, b, w) for a, b, w in trans] + [(0, a, l, w) for a, l, w in state]
    feat = b"FEAT" + struct.pack("<II", 12 + 20 * len(feats), len(feats))
    feat += b"".join(struct.pack("<IIId", *f) for f in feats)
    by_label = [[] for _ in labels]
    by_attr = [[] for _ in attrs]
    for fid, (t, src, _, _) in enumerate(feats):
        (by_label if t == 1 else by_attr)[src].append(fid)

    off_features = 48
    off_labels = off_features + len(feat)
    label_db = cqdb(labels)
    off_attrs = off_labels + len(label_db)
    attr_db = cqdb(attrs)
    end = off_attrs + len(attr_db)
    pad = (4 - end % 4) % 4
    off_labelrefs = end + pad

    def refs(tag, lists, extra, base):
        m = len(lists) + extra
        pos = base + 12 + 4 * m
        offs, body = [], bytearray()
        for ids in lists:
            offs.append(pos + len(body))
            body += struct.pack(f"<I{len(ids)}I", len(ids), *ids)
        offs += [0] * extra
        chunk = struct.pack(f"<{m}I", *offs) + bytes(body)
        return tag + struct.pack("<II", 12 + len(chunk), m) + chunk

    lfrf = refs(b"LFRF", by_label, 2, off_labelrefs)
    off_attrrefs = off_labelrefs + len(lfrf)
    afrf = refs(b"AFRF", by_attr, 0, off_attrrefs)
    size = off_attrrefs + len(afrf)
    header = b"lCRF" + struct.pack("<I", size) + b"FOMC" + struct.pack(
        "<9I", 100, 0, len(labels), len(attrs), off_features, off_labels, off_attrs,
        off_labelrefs, off_attrrefs)
    data = header + feat + label_db + attr_db + bytes(pad) + lfrf + afrf
    assert len(data) == size
    with open(path, "wb") as f:
        f.write(data)
    return size


class Model:
    """A reader and Viterbi tagger, to check files written here."""

    def __init__(self, data: bytes):
        if data[:4] != b"lCRF" or data[8:12] != b"FOMC":
            raise ValueError("not a CRFsuite CRF1d model")
        (self.version, _, self.nl, self.na, off_f, off_l, off_a, off_lr,
         off_ar) = struct.unpack_from("<9I", data, 12)
        self.data = data
        self.labels_db = off_l
        self.attrs_db = off_a
        n = struct.unpack_from("<I", data, off_f + 8)[0]
        self.feats = [struct.unpack_from("<IIId", data, off_f + 12 + 20 * i) for i in range(n)]
        self.labels = [self._name(off_l, i) for i in range(self.nl)]
        self.trans = [[0.0] * self.nl for _ in range(self.nl)]
        for i in range(self.nl):
            for fid in self._refs(off_lr, i):
                t, a, b, w = self.feats[fid]
                self.trans[a][b] = w
        self.off_ar = off_ar

    def _refs(self, chunk, i):
        off = struct.unpack_from("<I", self.data, chunk + 12 + 4 * i)[0]
        k = struct.unpack_from("<I", self.data, off)[0]
        return struct.unpack_from(f"<{k}I", self.data, off + 4)

    def _name(self, db, i):
        bwd = struct.unpack_from("<I", self.data, db + 20)[0]
        rec = struct.unpack_from("<I", self.data, db + bwd + 4 * i)[0]
        ksize = struct.unpack_from("<I", self.data, db + rec + 4)[0]
        return self.data[db + rec + 8: db + rec + 8 + ksize - 1].decode("utf-8")

    def attr_id(self, name):
        key = name.encode("utf-8") + b"\0"
        h = hashlittle(key)
        db = self.attrs_db
        toff, n = struct.unpack_from("<II", self.data, db + 24 + 8 * (h % 256))
        if n == 0:
            return None
        k = (h >> 8) % n
        for _ in range(n):
            sh, rec = struct.unpack_from("<II", self.data, db + toff + 8 * k)
            if rec == 0:
                return None
            if sh == h:
                rid, ksize = struct.unpack_from("<II", self.data, db + rec)
                if self.data[db + rec + 8: db + rec + 8 + ksize] == key:
                    return rid
            k = (k + 1) % n
        return None

    def tag(self, items):
        if not items:
            return []
        state = []
        for attrs in items:
            s = [0.0] * self.nl
            for name, value in attrs:
                a = self.attr_id(name)
                if a is None:
                    continue
                for fid in self._refs(self.off_ar, a):
                    _, _, lab, w = self.feats[fid]
                    s[lab] += w * value
            state.append(s)
        score = list(state[0])
        back = []
        for s in state[1:]:
            new, bp = [], []
            for j in range(self.nl):
                best, arg = None, 0
                for i in range(self.nl):
                    v = score[i] + self.trans[i][j]
                    if best is None or v > best:
                        best, arg = v, i
                new.append(best + s[j])
                bp.append(arg)
            score = new
            back.append(bp)
        j = max(range(self.nl), key=lambda x: (score[x], -x))
        path = [j]
        for bp in reversed(back):
            j = bp[j]
            path.append(j)
        return [self.labels[j] for j in reversed(path)]
