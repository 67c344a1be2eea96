"""Khmer words spoken or sung by espeak-ng's Vietnamese voices.

The lexicon's phones are turned into espeak-ng phoneme mnemonics; every
syllable can be synthesized on its own note (sung style, known word times)
or a whole word sequence in one breath (spoken style). Everything here runs
in-process through libespeak-ng (ctypes), at about half a millisecond per
syllable.
"""
import ctypes
import unicodedata

import numpy as np
from scipy.signal import resample_poly

VOCAB = [".", "a", "c", "e", "f", "g", "h", "i", "j", "k", "l", "m",
         "n", "o", "p", "r", "s", "t", "u", "w", "z", "ŋ", "ɑ", "ɓ",
         "ɔ", "ɗ", "ə", "ɛ", "ɨ", "ɲ", "ʔ", "|", "[UNK]", "[PAD]"]
VOCAB_ID = {s: i for i, s in enumerate(VOCAB)}
SEPARATOR = 31
BLANK = 33
RATE = 16000

# Khmer phone -> espeak-ng (Vietnamese voice) phoneme mnemonic.
ESPEAK = {
    "k": "k", "kh": "kh", "c": "c", "ch": "ch", "t": "t", "th": "th",
    "p": "p", "ph": "ph", "ɓ": "b", "ɗ": "d_", "ɲ": "n^", "ŋ": "N",
    "ʔ": "?", "m": "m", "n": "n", "l": "l", "r": "r", "s": "s", "h": "h",
    "w": "w", "j": "j", "f": "f", "g": "g", "z": "z",
    "a": "a", "aa": "a:", "i": "i", "ii": "i:", "u": "u", "uu": "u:",
    "e": "e", "ee": "e:", "o": "o", "oo": "o:", "ə": "@", "əə": "@:",
    "ɨ": "y", "ɨɨ": "y:", "ɔ": "O", "ɔɔ": "O:", "ɛ": "E", "ɛɛ": "E:",
    "ɑ": "O", "ɑɑ": "O:", "iə": "i@", "uə": "u@", "ɨə": "y@",
    "ie": "ie", "ea": "ea", "ae": "ae", "oa": "oa", "ao": "ao",
    "aə": "a@", "ɛə": "E@",
}


def normalise_key(word):
    """Lexicon keys are looked up in NFC with COENG DA spelt as COENG TA."""
    return unicodedata.normalize("NFC", word).replace("\u17d2\u178a", "\u17d2\u178f")


def load_lexicon(path):
    """word -> list of syllables, each a list of phones."""
    lex = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 2 or not parts[1].strip():
                continue
            phones = parts[1].split()
            if any(p != "." and p not in ESPEAK for p in phones):
                continue
            sylls, cur = [], []
            for p in phones:
                if p == ".":
                    if cur:
                        sylls.append(cur)
                    cur = []
                else:
                    cur.append(p)
            if cur:
                sylls.append(cur)
            if sylls:
                lex.setdefault(normalise_key(parts[0]), sylls)
    return lex


def load_prompts(path):
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 2:
                out.append(parts[1].split())
    return out


def word_ids(sylls):
    """Label ids of one word: its compact phone string, character by character."""
    compact = ".".join("".join(s) for s in sylls)
    return [VOCAB_ID.get(ch, 32) for ch in compact]


def targets(words):
    ids = []
    for i, w in enumerate(words):
        if i:
            ids.append(SEPARATOR)
        ids.extend(word_ids(w))
    return ids


def ctc_need(ids):
    """Frames CTC needs for these targets: labels plus adjacent repeats."""
    return len(ids) + sum(1 for a, b in zip(ids, ids[1:]) if a == b)


def syllable_text(syll):
    return "".join(ESPEAK[p] for p in syll)


class Espeak:
    """One in-process espeak-ng synthesizer (synchronous, 22,050 Hz)."""

    _CB = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(ctypes.c_short), ctypes.c_int, ctypes.c_void_p)

    def __init__(self):
        self.lib = ctypes.CDLL("libespeak-ng.so.1")
        self.buf = []
        self._cb = self._CB(self._collect)
        self.rate = self.lib.espeak_Initialize(2, 0, None, 0)
        self.lib.espeak_SetSynthCallback(self._cb)
        self.lib.espeak_Synth.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_uint, ctypes.c_int,
                                          ctypes.c_uint, ctypes.c_uint, ctypes.c_void_p, ctypes.c_void_p]
        self.voice = None

    def _collect(self, wav, n, _events):
        if n > 0:
            self.buf.append(np.ctypeslib.as_array(wav, shape=(n,)).copy())
        return 0

    def say(self, voice, phonemes, rate=150, pitch=50, prange=50):
        """Samples (float32, 16 kHz) of phoneme mnemonics spoken by voice."""
        if voice != self.voice:
            if self.lib.espeak_SetVoiceByName(voice.encode()) != 0:
                raise RuntimeError("espeak-ng has no voice " + voice)
            self.voice = voice
        self.lib.espeak_SetParameter(1, int(rate), 0)
        self.lib.espeak_SetParameter(3, int(pitch), 0)
        self.lib.espeak_SetParameter(4, int(prange), 0)
        self.buf = []
        text = ("[[" + phonemes + "]]").encode()
        self.lib.espeak_Synth(text, len(text) + 1, 0, 0, 0, 1, None, None)
        self.lib.espeak_Synchronize()
        if not self.buf:
            return np.zeros(0, np.float32)
        y = np.concatenate(self.buf).astype(np.float32) / 32768.0
        return resample_poly(y, 320, 441).astype(np.float32)


def trim(y, db=-40.0):
    """Cut leading and trailing silence (below db of the peak)."""
    if y.size == 0:
        return y
    peak = np.max(np.abs(y)) + 1e-9
    idx = np.nonzero(np.abs(y) > peak * 10 ** (db / 20))[0]
    if idx.size == 0:
        return y[:0]
    return y[max(idx[0] - 32, 0): idx[-1] + 32]


def sustain(y, extra, rng):
    """Lengthen a syllable by extra samples by looping whole pitch periods of
    its voiced middle, as a sung vowel is held."""
    n = y.size
    if extra <= 0 or n < 1600:
        return y
    c = int(n * rng.uniform(0.45, 0.7))
    seg = y[max(c - 640, 0): c + 640]
    if seg.size < 800:
        return y
    seg = seg - seg.mean()
    ac = np.correlate(seg, seg, "full")[seg.size - 1:]
    lo, hi = 40, 320  # 50-400 Hz at 16 kHz
    period = lo + int(np.argmax(ac[lo:hi]))
    k = max(1, 480 // period)
    loop = y[c - k * period: c]
    if loop.size < 2 * 32:
        return y
    reps = int(np.ceil(extra / loop.size))
    fade = 32
    ramp = np.linspace(0, 1, fade, dtype=np.float32)
    body = np.tile(loop, reps)
    # Crossfade each repeat seam a little so loops do not click.
    for r in range(1, reps):
        s = r * loop.size
        body[s - fade: s] = body[s - fade: s] * (1 - ramp) + loop[:fade] * ramp
    body = body[:extra]
    vib = 1.0 + 0.08 * np.sin(2 * np.pi * rng.uniform(4, 6.5) * np.arange(body.size) / RATE)
    return np.concatenate([y[:c], (body * vib).astype(np.float32), y[c:]])


def pitch_shift(y, semitones):
    """Shift pitch (and formants) by resampling; the length changes too."""
    if abs(semitones) < 0.05:
        return y
    ratio = 2 ** (semitones / 12)
    up = 1000
    down = int(round(up * ratio))
    return resample_poly(y, up, down).astype(np.float32)


def sing(tts, voice, words, rng, tempo=1.0):
    """Sung style: every syllable on its own note, held vowels, gaps.
    Returns samples and the [start, end) seconds of every word."""
    pieces, times, pos = [], [], 0
    base = rng.uniform(25, 75)
    scale = np.array([0, 2, 4, 5, 7, 9, 11, 12, 14])
    lead = int(rng.uniform(0.1, 1.5) * RATE)
    pieces.append(np.zeros(lead, np.float32))
    pos += lead
    rate = rng.uniform(90, 220) * tempo
    for wi, w in enumerate(words):
        start = pos
        for si, s in enumerate(w):
            note = base + 3.0 * rng.choice(scale) - 12
            y = trim(tts.say(voice, syllable_text(s), rate=rate * rng.uniform(0.85, 1.15),
                             pitch=np.clip(note, 0, 99), prange=rng.uniform(0, 15)))
            if rng.random() < 0.45:
                y = sustain(y, int(rng.uniform(0.05, 0.6) * RATE / tempo), rng)
            pieces.append(y)
            pos += y.size
            if si + 1 < len(w):
                g = int(rng.uniform(0, 0.05) * RATE)
                pieces.append(np.zeros(g, np.float32))
                pos += g
        times.append((start / RATE, pos / RATE))
        r = rng.random()
        gap = rng.uniform(0.0, 0.12) if r < 0.6 else rng.uniform(0.1, 0.5) if r < 0.93 else rng.uniform(0.6, 2.5)
        g = int(gap * RATE / tempo)
        pieces.append(np.zeros(g, np.float32))
        pos += g
    return np.concatenate(pieces), times


def sing_slow(tts, voice, words, rng):
    """Slow style: every word in one breath, its syllables run together, slow
    and high (a long-held, drawn-out line), short gaps between words.
    Returns samples and the [start, end) seconds of every word."""
    pieces, times, pos = [], [], 0
    lead = int(rng.uniform(0.1, 1.5) * RATE)
    pieces.append(np.zeros(lead, np.float32))
    pos += lead
    pitch = rng.uniform(45, 95)
    for w in words:
        text = " ".join(syllable_text(s) for s in w)
        y = trim(tts.say(voice, text, rate=rng.uniform(80, 130),
                         pitch=np.clip(pitch + rng.uniform(-8, 8), 0, 99), prange=rng.uniform(0, 30)))
        times.append((pos / RATE, (pos + y.size) / RATE))
        pieces.append(y)
        pos += y.size
        gap = rng.uniform(0.03, 0.4) if rng.random() < 0.85 else rng.uniform(0.6, 2.5)
        g = int(gap * RATE)
        pieces.append(np.zeros(g, np.float32))
        pos += g
    return np.concatenate(pieces), times


def speak(tts, voice, words, rng):
    """Spoken style: the whole sequence in one breath, syllables as words."""
    text = "  ".join(" ".join(syllable_text(s) for s in w) for w in words)
    y = trim(tts.say(voice, text, rate=rng.uniform(110, 260), pitch=rng.uniform(20, 80),
                     prange=rng.uniform(10, 90)))
    lead = np.zeros(int(rng.uniform(0.05, 1.0) * RATE), np.float32)
    tail = np.zeros(int(rng.uniform(0.05, 1.0) * RATE), np.float32)
    return np.concatenate([lead, y, tail])
