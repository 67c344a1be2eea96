"""Synthesized accompaniment (mono, 16 kHz by default): chords, bass, drums and
sometimes a lead line, at a random tempo and key. Used to mix training voices
over music; the evaluation songs use other instruments (FluidSynth's GM
soundfont) that training never hears."""
import numpy as np

MAJOR = [0, 2, 4, 5, 7, 9, 11]


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def tone(f, t, rng, tilt, nharm):
    out = np.zeros_like(t)
    for k in range(1, nharm + 1):
        if f * k > 7500:
            break
        out += np.sin(2 * np.pi * f * k * t + rng.uniform(0, 6.28)) * k ** -tilt
    return out


def envelope(t, dur, style):
    if style == "pluck":
        return np.exp(-t * 4.0)
    attack = np.minimum(t / 0.05, 1.0)
    release = np.clip((dur - t) / 0.1, 0, 1)
    return attack * release


def drums(n, beat, rng, rate):
    out = np.zeros(n, np.float32)
    t = np.arange(int(0.3 * rate)) / rate
    kick = np.sin(2 * np.pi * np.cumsum(45 + 80 * np.exp(-t * 30)) / rate) * np.exp(-t * 12)
    snare = (rng.standard_normal(t.size) * 0.6 + np.sin(2 * np.pi * 185 * t)) * np.exp(-t * 18)
    hat = np.diff(rng.standard_normal(t.size + 1)) * np.exp(-t * 60) * 0.3
    step = beat / 2
    i = 0
    while True:
        pos = int(i * step * rate)
        if pos >= n:
            break
        for hit, on in ((kick, i % 4 == 0 or (i % 8 == 5 and rng.random() < 0.5)),
                        (snare, i % 4 == 2), (hat, True)):
            if on:
                m = min(hit.size, n - pos)
                out[pos:pos + m] += hit[:m]
        i += 1
    return out


def backing(seconds, rng, rate=16000):
    n = int(seconds * rate)
    t_all = np.arange(n) / rate
    beat = 60.0 / rng.uniform(65, 165)
    root = int(rng.integers(40, 56))
    degrees = [0, 3, 4, 5, 1, 2]
    bar = 4 * beat
    mix = np.zeros(n)
    chord_style = "pluck" if rng.random() < 0.5 else "pad"
    tilt, nh = rng.uniform(0.7, 2.0), int(rng.integers(3, 9))
    lead = rng.random() < 0.4
    pos, bars = 0.0, 0
    while pos < seconds:
        dur = bar * int(rng.integers(1, 3))
        d = degrees[int(rng.integers(len(degrees)))]
        notes = [root + 12 + MAJOR[(d + k) % 7] + 12 * ((d + k) // 7) for k in (0, 2, 4)]
        s0, s1 = int(pos * rate), min(int((pos + dur) * rate), n)
        t = t_all[s0:s1] - pos
        hits = np.arange(0, dur, beat if chord_style == "pluck" else dur)
        for h in hits:
            seg = t >= h
            tt = t[seg] - h
            env = envelope(tt, dur - h, chord_style)
            for m in notes:
                mix[s0:s1][seg] += 0.25 * env * tone(midi_hz(m), tt, rng, tilt, nh)
            bass = midi_hz(root - 12 + MAJOR[d % 7])
            mix[s0:s1][seg] += 0.5 * np.exp(-tt * 3) * tone(bass, tt, rng, 1.5, 3)
        if lead:
            k = 0
            while k * beat / 2 < dur:
                a, b = int(k * beat / 2 * rate), int((k + 1) * beat / 2 * rate)
                seg = slice(s0 + a, min(s0 + b, s1))
                tt = t_all[seg] - t_all[seg.start] if seg.start < s1 else None
                if tt is not None and tt.size and rng.random() < 0.7:
                    m = root + 24 + MAJOR[int(rng.integers(7))]
                    mix[seg] += 0.2 * envelope(tt, tt[-1], "pad") * tone(midi_hz(m), tt, rng, 1.0, 6)
                k += 1
        pos += dur
        bars += 1
    if rng.random() < 0.85:
        mix += rng.uniform(0.3, 1.0) * drums(n, beat, rng, rate)
    peak = np.max(np.abs(mix)) + 1e-9
    return (mix / peak).astype(np.float32)




if __name__ == "__main__":
    import argparse
    from multiprocessing import Pool

    ap = argparse.ArgumentParser(description="write a bank of accompaniment clips (int16, 16 kHz)")
    ap.add_argument("out")
    ap.add_argument("--count", type=int, default=600)
    ap.add_argument("--seconds", type=float, default=24)
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    per = a.count // a.jobs

    def part(i):
        rng = np.random.default_rng(500 + i)
        return np.stack([(backing(a.seconds, rng) * 32767 * 0.9).astype(np.int16) for _ in range(per)])

    with Pool(a.jobs) as pool:
        np.save(a.out, np.concatenate(pool.map(part, range(a.jobs))))
