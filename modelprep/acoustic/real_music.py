"""Real, human-made instrumental recordings from Debian packages with free
licences: which package serves what, fetching them, and decoding excerpts.

usage: real_music.py fetch WORK_DIR     (apt-get download + dpkg -x, needs ffmpeg to decode)

Each package has one role, so that what the model is evaluated on was never
heard in training or used to choose a checkpoint:
  training    the acoustic model's real backings (raw and separated)
  validation  choosing among checkpoints and separator settings
  evaluation  eval-audio's real-backing songs only
Never use hyperrogue-music here: it is kept for a check from outside.
The audio is unpacked into WORK_DIR (never committed).
"""
import glob
import os
import subprocess
import sys

import numpy as np

# package -> (role, licence as its debian/copyright states it, where the audio is)
PACKAGES = {
    "warzone2100-music": ("training", "GPL-2+ (Warzone 2100 Project)", "usr/share/games/warzone2100/music"),
    "planetblupi-music-ogg": ("training", "GPL-3+ (Daniel Roux, EPSITEC SA, Denis Dumoulin)",
                              "usr/share/planetblupi/music"),
    "nexuiz-music": ("training", "GPL-2+ (Alientrap)", "pk3/sound/cdtracks"),
    "asc-music": ("training", "GPL-2+ (Michael Kievernagel)", "usr/share/games/asc"),
    "singularity-music": ("validation", "CC-BY-SA-3.0 (Max McCracken)", "usr/share/games/singularity/music"),
    "wesnoth-1.16-music": ("evaluation", "GPL-2+ (The Battle for Wesnoth project's composers)",
                           "usr/share/games/wesnoth/1.16/data/core/music"),
}
FORBIDDEN = "hyperrogue-music"
EXTENSIONS = (".ogg", ".opus", ".mp3", ".flac")


def fetch(work):
    """Download and unpack every package into WORK/pkgs/NAME (Nexuiz's pk3 is a zip)."""
    debs = os.path.join(work, "debs")
    os.makedirs(debs, exist_ok=True)
    missing = [name for name in PACKAGES if not glob.glob(os.path.join(debs, name + "_*.deb"))]
    if missing:
        subprocess.run(["apt-get", "download", *missing], cwd=debs, check=True)
    for name in PACKAGES:
        deb = glob.glob(os.path.join(debs, name + "_*.deb"))[0]
        dest = os.path.join(work, "pkgs", name)
        os.makedirs(dest, exist_ok=True)  # dpkg -x makes the last folder only
        subprocess.run(["dpkg", "-x", deb, dest], check=True)
        for pk3 in glob.glob(os.path.join(dest, "**", "*.pk3"), recursive=True):
            subprocess.run(["unzip", "-qo", pk3, "-d", os.path.join(dest, "pk3")], check=True)


def tracks(work, role):
    """Audio files of every package with this role, sorted."""
    if role not in ("training", "validation", "evaluation"):
        raise ValueError("unknown role " + role)
    out = []
    for name, (r, _, where) in PACKAGES.items():
        if r == role and name != FORBIDDEN:
            root = os.path.join(work, "pkgs", name, where)
            out += [p for p in glob.glob(os.path.join(root, "**", "*"), recursive=True) if p.endswith(EXTENSIONS)]
    if not out:
        raise RuntimeError(f"no {role} music under {work}/pkgs: run real_music.py fetch {work}")
    return sorted(out)


def duration(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                         check=True, capture_output=True, text=True)
    return float(out.stdout.strip())


def excerpt(path, start, seconds, rate=44100, channels=2):
    """float32 [n, channels] of the recording from start (s), at most seconds long."""
    out = subprocess.run(["ffmpeg", "-v", "error", "-ss", f"{start:.3f}", "-t", f"{seconds:.3f}", "-i", path,
                          "-f", "f32le", "-ac", str(channels), "-ar", str(rate), "-"],
                         check=True, capture_output=True)
    return np.frombuffer(out.stdout, np.float32).reshape(-1, channels).copy()


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "fetch":
        sys.exit("usage: real_music.py fetch WORK_DIR")
    fetch(sys.argv[2])
