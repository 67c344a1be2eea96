"""Training-time changes to a voice: room, accompaniment, noise, level, band.

The accompaniment is a synthesized clip (backing.py) or, when real banks are
given (real_bank.py), a real recording as the mix has it or as the
separation's vocal stem has it; in the latter case the voice also loses
what the separation keeps in the accompaniment (below 300 Hz)."""
import numpy as np
from scipy.fft import next_fast_len, irfft, rfft
from scipy.signal import sosfilt, butter

RATE = 16000


def room(rng):
    """A synthetic room response: direct sound plus decaying noise."""
    rt60 = rng.uniform(0.15, 1.2)
    n = int(rt60 * RATE)
    t = np.arange(n) / RATE
    tail = rng.standard_normal(n) * np.exp(-6.9 * t / rt60)
    tail[: int(0.005 * RATE)] = 0
    h = tail * rng.uniform(0.05, 0.4) / (np.sqrt(np.sum(tail ** 2)) + 1e-9)
    h[0] = 1.0
    return h


def rms(x):
    return float(np.sqrt(np.mean(x.astype(np.float64) ** 2)) + 1e-9)


def pink(n, rng):
    m = next_fast_len(n)
    white = rfft(rng.standard_normal(m))
    f = np.maximum(np.arange(white.size), 1)
    return irfft(white / np.sqrt(f), m)[:n]


def convolve(y, h):
    m = next_fast_len(y.size + h.size)
    return irfft(rfft(y, m) * rfft(h, m), m)[:y.size]


def excerpt(clip, n, rng, start=None):
    """n samples of a clip from a random (or the given) start, looped when short."""
    if clip.size > n:
        s = int(rng.integers(0, clip.size - n)) if start is None else start
        return clip[s:s + n].astype(np.float64), s
    return np.resize(clip, n).astype(np.float64), 0


def real_backing(y, rng, real):
    """The voice over a real recording: (voice, accompaniment scaled as its
    mix is, and the accompaniment to add). real = (mix bank, separated bank)."""
    mixes, seps = real  # seps None: mixes only
    i = int(rng.integers(len(mixes)))
    raw, at = excerpt(mixes[i], y.size, rng)
    if seps is not None and rng.random() < REAL_SEPARATED:
        sep, _ = excerpt(seps[i], y.size, rng, at)
        y = sosfilt(butter(4, 300, "highpass", fs=RATE, output="sos"), y)
        return y, raw, sep
    return y, raw, raw


REAL_SHARE = 0.6       # of accompanied voices, the share over a real recording
REAL_SEPARATED = 0.5   # of those, the share as the separation's vocal stem


def augment(voice, rng, bank, real=None):
    """voice: float32 samples at 16 kHz. Returns the augmented mixture."""
    y = voice.astype(np.float64)
    n = y.size
    if rng.random() < 0.45:
        y = convolve(y, room(rng))
    if rng.random() < 0.2:
        lo, hi = rng.uniform(60, 300), rng.uniform(3500, 7800)
        y = sosfilt(butter(2, [lo, hi], "bandpass", fs=RATE, output="sos"), y)
    v = rms(y)
    if bank is not None and rng.random() < 0.75:
        snr = rng.uniform(-6, 18) if rng.random() < 0.8 else rng.uniform(18, 30)
        if real is not None and rng.random() < REAL_SHARE:
            y, level, acc = real_backing(y, rng, real)
        else:
            level, _ = excerpt(bank[int(rng.integers(len(bank)))], n, rng)
            acc = level
        y = y + acc * (v / rms(level)) * 10 ** (-snr / 20)
    if rng.random() < 0.5:
        noise = rng.standard_normal(n) if rng.random() < 0.5 else pink(n, rng)
        snr = rng.uniform(5, 40)
        y = y + noise * (v / rms(noise)) * 10 ** (-snr / 20)
    peak = np.max(np.abs(y)) + 1e-9
    y = y / peak * 10 ** (rng.uniform(-30, 0) / 20)
    return y.astype(np.float32)
