"""Training-time changes to a voice: room, accompaniment, noise, level, band."""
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


def augment(voice, rng, bank):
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
        clip = bank[int(rng.integers(len(bank)))]
        if clip.size > n:
            s = int(rng.integers(0, clip.size - n))
            acc = clip[s:s + n].astype(np.float64)
        else:
            acc = np.resize(clip, n).astype(np.float64)
        snr = rng.uniform(-6, 18) if rng.random() < 0.8 else rng.uniform(18, 30)
        y = y + acc * (v / rms(acc)) * 10 ** (-snr / 20)
    if rng.random() < 0.5:
        noise = rng.standard_normal(n) if rng.random() < 0.5 else pink(n, rng)
        snr = rng.uniform(5, 40)
        y = y + noise * (v / rms(noise)) * 10 ** (-snr / 20)
    peak = np.max(np.abs(y)) + 1e-9
    y = y / peak * 10 ** (rng.uniform(-30, 0) / 20)
    return y.astype(np.float32)
