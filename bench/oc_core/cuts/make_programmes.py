#!/usr/bin/python3
"""Builds the cut benchmark's programmes with their truth.

Each programme is a row of whole songs, in three forms: separated by 0.2-1.2 s of silence, back to
back, and joined by 3-6 s equal-power crossfades. Every boundary gets a title change announced at a
random offset from -2 s to +4 s of it. A detection only ever sees the 30 s search window around a title
change, so each boundary of a programme is stored as its own excerpt: the last 25 s of one song and the
first 25 s of the next, joined in the programme's form, encoded as 128 kbit/s MP3 (CBR, no header
frame, as a station sends it). truth.json describes them:

  {"programmes": [{"name", "form", "rate", "boundaries": [{"file", "from", "to", "announced"}]}]}

where [from, to] is the true boundary in seconds of the excerpt (the silence; a single point for back to
back; the middle of a crossfade) and announced the second of the title change.

Songs: the free music of the Debian packages nexuiz-music and asc-music (setup.sh installs them) and
generated songs with drum entries, crescendos and quiet breaks inside them.
"""

import argparse
import json
import os
import subprocess
import sys
import zipfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np

RATE = 44100


def decode(path):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-ac", "2", "-ar", str(RATE), "-"],
                         check=True, stdout=subprocess.PIPE).stdout
    return np.frombuffer(raw, dtype=np.float32).reshape(-1, 2).copy()


def trim(song, floor_db=-50.0):
    """Drops leading and trailing near-silence, so that the forms are what they say."""
    block = RATE // 20
    n = len(song) // block
    if n == 0:
        return song
    rms = np.sqrt(np.mean(song[: n * block].reshape(n, block * 2) ** 2, axis=1) + 1e-20)
    loud = np.nonzero(20 * np.log10(rms) > floor_db)[0]
    if len(loud) == 0:
        return song
    return song[loud[0] * block : (loud[-1] + 1) * block]


def song_files(work):
    """The free music's files, the Nexuiz songs unpacked into the work folder."""
    songs = []
    pk3 = "/usr/share/games/nexuiz/data/music.pk3"
    if os.path.exists(pk3):
        out = os.path.join(work, "nexuiz")
        with zipfile.ZipFile(pk3) as z:
            for name in sorted(z.namelist()):
                if name.endswith(".ogg"):
                    z.extract(name, out)
                    songs.append(os.path.join(out, name))
    asc = "/usr/share/games/asc/music"
    if os.path.isdir(asc):
        songs += [os.path.join(asc, f) for f in sorted(os.listdir(asc)) if f.endswith(".mp3")]
    return songs


def real_songs(work):
    with ThreadPoolExecutor(max_workers=4) as pool:
        return list(pool.map(lambda s: ends(trim(decode(s))), song_files(work)))


EDGE = 40 * RATE


def ends(song):
    """The first and last 40 s of a song: all that any boundary's excerpt needs of it."""
    return song[:EDGE].copy(), song[-EDGE:].copy()


def generated_song(rnd, seconds):
    """A song of chords in one key over a beat; drums enter late, one crescendo, one quiet break."""
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    root = 110.0 * 2 ** (rnd.integers(0, 12) / 12)
    bpm = rnd.uniform(80, 150)
    beat = 60.0 / bpm
    progression = [0, 5, 7, 3] if rnd.random() < 0.5 else [0, 9, 5, 7]
    bar = 4 * beat
    signal = np.zeros(n)
    chord_index = (t // bar).astype(int) % len(progression)
    timbre = rnd.uniform(0.2, 0.8, size=5)
    for step in range(len(progression)):
        mask = chord_index == step
        base = root * 2 ** (progression[step] / 12)
        for interval in (0, 4 if rnd.random() < 0.6 else 3, 7):
            f = base * 2 ** (interval / 12)
            for h, amp in enumerate(timbre, start=1):
                signal[mask] += amp / h * np.sin(2 * np.pi * f * h * t[mask])
    signal /= np.max(np.abs(signal)) + 1e-9
    # A note attack on every beat.
    phase = (t % beat) / beat
    signal *= 0.6 + 0.4 * np.exp(-phase * 6)
    # Drums from a random point on: noise bursts on the beat, a kick below.
    drums_from = rnd.uniform(0.2, 0.5) * seconds
    kick = np.sin(2 * np.pi * 55 * t) * np.exp(-phase * 25)
    snare = rnd.standard_normal(n) * np.exp(-((t + beat / 2) % beat) / beat * 30)
    signal += (t > drums_from) * (0.8 * kick + 0.25 * snare)
    # One crescendo over 8 s and one quiet break of 1-2 s at -30 dB, both well inside the song.
    c0 = rnd.uniform(0.1, 0.6) * seconds
    gain = np.clip((t - c0) / 8.0, 0, 1) * 0.7 + 0.3
    b0 = rnd.uniform(0.3, 0.8) * seconds
    gain = np.where((t > b0) & (t < b0 + rnd.uniform(1, 2)), 0.03, gain)
    # Songs fade in and out briefly, as recorded songs do.
    gain *= np.clip(t / 0.3, 0, 1) * np.clip((seconds - t) / 1.5, 0, 1)
    signal *= gain
    signal *= 0.5 / (np.max(np.abs(signal)) + 1e-9)
    pan = rnd.uniform(0.4, 0.6)
    return ends(np.stack([signal * (1 - pan) * 2, signal * pan * 2], axis=1).astype(np.float32))


def excerpt(previous, following, form, rnd, keep=25.0):
    """The last `keep` seconds of one song and the first of the next, joined in the form, with the true
    boundary [from, to] in seconds of the excerpt."""
    n = int(keep * RATE)
    tail, head = previous[1][-n:], following[0][:n]
    if form == "silence":
        gap = int(rnd.uniform(0.2, 1.2) * RATE)
        audio = np.concatenate([tail, np.zeros((gap, 2), dtype=np.float32), head])
        return audio, len(tail) / RATE, (len(tail) + gap) / RATE
    if form == "back":
        return np.concatenate([tail, head]), len(tail) / RATE, len(tail) / RATE
    fade = int(rnd.uniform(3.0, 6.0) * RATE)
    x = np.linspace(0, np.pi / 2, fade, dtype=np.float32)[:, None]
    mixed = tail[-fade:] * np.cos(x) + head[:fade] * np.sin(x)
    audio = np.concatenate([tail[:-fade], mixed, head[fade:]])
    middle = (len(tail) - fade / 2) / RATE
    return audio, middle, middle


def encode(audio, path):
    pcm = np.clip(audio, -1, 1).astype(np.float32).tobytes()
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "f32le", "-ar", str(RATE), "-ac", "2", "-i", "-",
                    "-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0", "-id3v2_version", "0", path],
                   input=pcm, check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--seed", type=int, default=17)
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    rnd = np.random.default_rng(args.seed)

    sets = []
    real = real_songs(args.folder)
    if real:
        for shuffle in range(2):
            order = rnd.permutation(len(real))
            sets.append(("real%d" % (shuffle + 1), [real[i] for i in order]))
    else:
        print("no free music installed (run setup.sh); generated songs only", file=sys.stderr)
    sets.append(("generated", [generated_song(rnd, rnd.uniform(60, 120)) for _ in range(12)]))

    truth = {"programmes": []}
    jobs = []
    for name, songs in sets:
        for form in ("silence", "back", "crossfade"):
            entries = []
            for i in range(len(songs) - 1):
                audio, lo, hi = excerpt(songs[i], songs[i + 1], form, rnd)
                file = os.path.join(args.folder, "%s_%s_%02d.mp3" % (name, form, i + 1))
                jobs.append((audio, file))
                announced = (lo + hi) / 2 + rnd.uniform(-2.0, 4.0)
                entries.append({"file": file, "from": lo, "to": hi, "announced": announced})
            truth["programmes"].append({"name": name, "form": form, "rate": RATE, "boundaries": entries})
    with ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(lambda job: encode(*job), jobs))
    with open(os.path.join(args.folder, "truth.json"), "w") as f:
        json.dump(truth, f, indent=1)
    print("%d excerpts in %s" % (len(jobs), args.folder), file=sys.stderr)


if __name__ == "__main__":
    main()
