#!/usr/bin/env python3
"""Draws the application icon (a white microphone on an orange square with
soft corners) and writes the bundle icons and the raw 32x32 RGBA pixels the
window uses. Run it again after changing the drawing; the outputs are
committed."""
import struct
import zlib
from pathlib import Path

import numpy as np

ORANGE = (242, 110, 34)
WHITE = (255, 255, 255)


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = np.clip(x, x0 + r, x1 - r)
    cy = np.clip(y, y0 + r, y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def draw(size):
    s = 4  # supersampling
    n = size * s
    y, x = (np.mgrid[0:n, 0:n] + 0.5) / n
    square = rounded_rect(x, y, 0.03, 0.03, 0.97, 0.97, 0.2)
    head = rounded_rect(x, y, 0.39, 0.16, 0.61, 0.58, 0.11)
    ring_r = np.hypot(x - 0.5, y - 0.45)
    holder = (ring_r >= 0.19) & (ring_r <= 0.245) & (y >= 0.45)
    stem = (np.abs(x - 0.5) <= 0.028) & (y >= 0.68) & (y <= 0.80)
    base = rounded_rect(x, y, 0.36, 0.78, 0.64, 0.83, 0.025)
    mic = head | holder | stem | base
    rgba = np.zeros((n, n, 4), np.float64)
    rgba[square] = (*ORANGE, 255)
    rgba[square & mic] = (*WHITE, 255)
    # Premultiplied box filter down to the final size.
    a = rgba[..., 3:4] / 255.0
    pre = np.concatenate([rgba[..., :3] * a, a], axis=2)
    pre = pre.reshape(size, s, size, s, 4).mean(axis=(1, 3))
    alpha = pre[..., 3:4]
    color = np.where(alpha > 0, pre[..., :3] / np.maximum(alpha, 1e-9), 0)
    out = np.concatenate([color, alpha * 255.0], axis=2)
    return np.clip(np.rint(out), 0, 255).astype(np.uint8)


def png(pixels):
    h, w, _ = pixels.shape
    raw = b"".join(b"\0" + pixels[row].tobytes() for row in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(pngs):
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = 6 + 16 * len(pngs)
    entries, blobs = b"", b""
    for size, data in pngs:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset + len(blobs))
        blobs += data
    return header + entries + blobs


def icns(entries):
    body = b"".join(kind + struct.pack(">I", 8 + len(data)) + data for kind, data in entries)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def main():
    here = Path(__file__).resolve().parent
    p32, p128, p256 = draw(32), draw(128), draw(256)
    (here / "32x32.png").write_bytes(png(p32))
    (here / "128x128.png").write_bytes(png(p128))
    (here / "128x128@2x.png").write_bytes(png(p256))
    (here / "icon.ico").write_bytes(ico([(32, png(p32)), (128, png(p128)), (256, png(p256))]))
    (here / "icon.icns").write_bytes(icns([(b"ic07", png(p128)), (b"ic08", png(p256))]))
    (here / "32x32.rgba").write_bytes(p32.tobytes())


if __name__ == "__main__":
    main()
