#!/usr/bin/env bash
# Media files for the audio tests in the real window (and the Chromium run):
#   audio-media.sh DIR SET...   with SET one of: analysis, mixer, export, bench
# Samples are written by numpy (Debian's python3, as the build uses);
# compressed files by the ffmpeg tool.
set -euo pipefail
dir=$1
shift
mkdir -p "$dir"
cd "$dir"
ff() { ffmpeg -nostdin -v error -y "$@"; }

# song.wav: 10 s, 44.1 kHz stereo: two tones and a low thump every 0.5 s.
# acc.wav / voc.wav (SECONDS): the accompaniment (220 Hz) and vocals (880 Hz).
"${VNK_PYTHON:-/usr/bin/python3}" - "$@" <<'PY'
import sys, wave
import numpy as np

def write(name, channels, rate):
    data = np.clip(np.stack(channels, axis=1), -1, 1)
    pcm = (data * 32767).astype('<i2')
    with wave.open(name, 'wb') as w:
        w.setnchannels(len(channels)); w.setsampwidth(2); w.setframerate(rate); w.writeframes(pcm.tobytes())

def song(seconds, rate=44100):
    t = np.arange(int(seconds * rate)) / rate
    thump = 0.6 * np.sin(2 * np.pi * 60 * t) * np.exp(-25 * np.mod(t, 0.5))
    return [0.3 * np.sin(2 * np.pi * 220 * t) + 0.2 * np.sin(2 * np.pi * 330 * t) + thump,
            0.3 * np.sin(2 * np.pi * 220 * t) + 0.2 * np.sin(2 * np.pi * 440 * t) + thump]

def stems(seconds, rate=44100):
    t = np.arange(int(seconds * rate)) / rate
    acc = 0.35 * np.sin(2 * np.pi * 220 * t)
    voc = 0.35 * np.sin(2 * np.pi * 880 * t)
    write('acc.wav', [acc, acc], rate)
    write('voc.wav', [voc, voc], rate)

sets = sys.argv[1:]
if 'analysis' in sets or 'bench' in sets:
    write('song.wav', song(10), 44100)
if 'analysis' in sets:
    write('silence.wav', [np.zeros(2 * 44100)] * 2, 44100)
if 'mixer' in sets:
    stems(1.5)
if 'export' in sets:
    stems(6)
PY

for set in "$@"; do
  case $set in
    analysis)
      ff -i song.wav -c:a aac -b:a 128k song.m4a
      ff -i song.wav -c:a libmp3lame -b:a 128k song.mp3
      ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=2" -ac 2 -c:a ac3 ac3.mka
      ff -f lavfi -i "testsrc=size=64x64:rate=10" -t 1 -c:v mpeg4 video.mp4
      head -c 20000 /dev/urandom > noise.bin
      ;;
    bench)
      # A 4-minute song: the 10 s song 24 times over, as AAC.
      ff -i song.wav -c:a aac -b:a 160k one.m4a
      ff -stream_loop 23 -i one.m4a -c copy bench-song.m4a
      rm one.m4a
      # A 5-minute song as 16-bit WAV, for the analysis's stage timings.
      ff -stream_loop 29 -i song.wav -c copy long.wav
      ;;
  esac
done
