"""A synthetic song whose word times are known, for the whole-road tests.

usage: khmer_song.py OUT_DIR SECONDS [NAME]

Khmer lyric lines are spoken word by word by espeak-ng's Vietnamese voice
(each syllable written as the voice's phoneme mnemonics, as the aligner's
own test voices are made), after known pauses, over a chord bed made by sox
(I-V-vi-IV, two seconds a chord, spread left and right, 20 dB under the
voice, which is in the middle). The lines repeat until the song is full. Deterministic: the same arguments give the same files.

Writes into OUT_DIR:
  NAME.wav       44.1 kHz stereo, 16-bit, exactly SECONDS long (default "song")
  NAME.m4a       the same as AAC
  lyrics.txt     one line a sung line, words separated by spaces
  words.json     [{"text", "line", "start", "end"}] in seconds
"""
import array
import json
import os
import subprocess
import sys
import tempfile
import wave

RATE = 22050
LEAD, WORD_GAP, SYLLABLE_GAP, LINE_GAP, TAIL = 1.5, 0.25, 0.04, 1.1, 1.5

# Lines of (word, its syllables as espeak-ng mnemonics), from the lexicon's phones.
LINES = [
    [("ខ្ញុំ", "kn^om"), ("ស្រឡាញ់", "srO lan^"), ("អ្នក", "neak"), ("ដួង", "d_u@N"), ("ចិត្ត", "c@t")],
    [("ភ្លៀង", "pli@N"), ("ធ្លាក់", "tleak"), ("យប់", "jup"), ("នេះ", "nih")],
    [("ផ្កា", "pka:"), ("រីក", "ri:k"), ("ស្អាត", "s?a:t"), ("ពន្លឺ", "pun ly:"), ("ច័ន្ទ", "can")],
    [("មេឃ", "me:k"), ("ខៀវ", "khi@w"), ("ភ្នំ", "pnum"), ("សមុទ្រ", "sa? mot")],
    [("ច្រៀង", "cri@N"), ("ចម្រៀង", "cOm ri@N"), ("ស្នេហ៍", "snae"), ("សុបិន", "so? b@n")],
]
CHORDS = [(220.0, 277.18, 329.63), (164.81, 207.65, 246.94), (185.0, 220.0, 277.18), (146.83, 185.0, 220.0)]


def run(*cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getframerate() == RATE and w.getnchannels() == 1 and w.getsampwidth() == 2, path
        return array.array("h", w.readframes(w.getnframes()))


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())


def trimmed(samples, floor=200):
    """The syllable without the voice's own leading and trailing silence."""
    loud = [i for i, s in enumerate(samples) if abs(s) > floor]
    return samples[loud[0]:loud[-1] + 1] if loud else samples[:0]


def syllable(tmp, cache, mnemonics):
    if mnemonics not in cache:
        path = os.path.join(tmp, "syllable.wav")
        run("espeak-ng", "-v", "vi", "-s", "130", "-w", path, f"[[{mnemonics}]]")
        cache[mnemonics] = trimmed(read_wav(path))
    return cache[mnemonics]


def voice(tmp, seconds):
    """The spoken track, the lines sung and the words' times."""
    cache, out, words, sung = {}, array.array("h"), [], []
    silence = lambda s: out.extend([0] * int(round(s * RATE)))
    silence(LEAD)
    while True:
        line = LINES[len(sung) % len(LINES)]
        pieces = [[syllable(tmp, cache, m) for m in sylls.split()] for _, sylls in line]
        length = sum(sum(len(p) for p in ps) + SYLLABLE_GAP * RATE * (len(ps) - 1) for ps in pieces)
        length += WORD_GAP * RATE * (len(pieces) - 1)
        if (len(out) + length) / RATE > seconds - TAIL:
            break
        for k, ((text, _), ps) in enumerate(zip(line, pieces)):
            if k:
                silence(WORD_GAP)
            start = len(out) / RATE
            for j, p in enumerate(ps):
                if j:
                    silence(SYLLABLE_GAP)
                out.extend(p)
            words.append({"text": text, "line": len(sung), "start": round(start, 4), "end": round(len(out) / RATE, 4)})
        sung.append(" ".join(text for text, _ in line))
        silence(LINE_GAP)
    out.extend([0] * (int(seconds * RATE) - len(out)))
    return out, words, sung


def chord_bed(tmp, seconds, path):
    """Stereo chords, as a band spreads them: the root and fifth on the left,
    the third and the octave on the right, nothing in the middle."""
    sides = []
    for side, pick in (("left", lambda c: (c[0], c[2])), ("right", lambda c: (c[1], 2 * c[0]))):
        parts = []
        for i, chord in enumerate(CHORDS):
            pair, part = os.path.join(tmp, "pair.wav"), os.path.join(tmp, f"{side}{i}.wav")
            tones = [a for f in pick(chord) for a in ("sine", str(f))]
            run("sox", "-n", "-r", str(RATE), "-c", "2", pair, "synth", "2", *tones)
            run("sox", pair, part, "remix", "-", "fade", "0.02", "2", "0.1")
            parts.append(part)
        bar = os.path.join(tmp, f"{side}.wav")
        run("sox", *parts, bar, "repeat", str(int(seconds // 8)), "trim", "0", str(seconds))
        sides.append(bar)
    run("sox", "-M", *sides, path, "gain", "-n", "-26")


def main():
    out_dir, seconds = sys.argv[1], float(sys.argv[2])
    name = sys.argv[3] if len(sys.argv) > 3 else "song"
    with tempfile.TemporaryDirectory() as tmp:
        samples, words, sung = voice(tmp, seconds)
        spoken = os.path.join(tmp, "voice.wav")
        write_wav(spoken, samples)
        bed = os.path.join(tmp, "bed.wav")
        chord_bed(tmp, seconds, bed)
        level = os.path.join(tmp, "voice-level.wav")
        run("sox", spoken, "-c", "2", level, "gain", "-n", "-6")
        song = os.path.join(out_dir, name + ".wav")
        run("sox", "-m", level, bed, "-r", "44100", "-c", "2", "-b", "16", song, "trim", "0", str(seconds))
    run("ffmpeg", "-nostdin", "-v", "error", "-y", "-i", song, "-c:a", "aac", "-b:a", "160k",
        os.path.join(out_dir, name + ".m4a"))
    with open(os.path.join(out_dir, "lyrics.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(sung) + "\n")
    with open(os.path.join(out_dir, "words.json"), "w", encoding="utf-8") as f:
        json.dump(words, f, ensure_ascii=False, indent=0)


if __name__ == "__main__":
    main()
