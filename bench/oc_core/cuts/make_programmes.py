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

Songs: the free music of Debian packages (setup.sh installs them) and generated songs with drum entries,
crescendos and quiet breaks inside them. The detection's choices are made on the tuning set (nexuiz-music
and asc-music) only; the held-out sets (singularity-music, ufoai-music, warzone2100-music,
drascula-music) show how it does on music it was never tuned on.

  make_programmes.py <folder>                          the tuning songs in two orders and generated songs
  make_programmes.py <folder> --set NAME --seed N      one programme of a set's songs (see SETS) per form
"""

import argparse
import json
import os
import subprocess
import sys
import zipfile
import zlib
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


def _unpacked(work, pk3, name):
    """The .ogg files of a game's music archive, unpacked into the work folder."""
    if not os.path.exists(pk3):
        return []
    out, songs = os.path.join(work, name), []
    with zipfile.ZipFile(pk3) as z:
        for member in sorted(z.namelist()):
            if member.endswith(".ogg"):
                target = os.path.join(out, member)
                if not os.path.exists(target):
                    z.extract(member, out)
                songs.append(target)
    return songs


def _folder(path, extensions=(".ogg", ".mp3", ".opus"), recursive=False):
    if not os.path.isdir(path):
        return []
    found = []
    for root, dirs, files in os.walk(path):
        dirs.sort()
        found += [os.path.join(root, f) for f in sorted(files) if f.endswith(extensions)]
        if not recursive:
            break
    return found


# The song collections, by set name: each a list of (package, files of the installed package).
SETS = {
    "tuning": [
        ("nexuiz-music", lambda work: _unpacked(work, "/usr/share/games/nexuiz/data/music.pk3", "nexuiz")),
        ("asc-music", lambda work: _folder("/usr/share/games/asc/music")),
    ],
    "singularity": [("singularity-music", lambda work: _folder("/usr/share/games/singularity/music"))],
    "ufoai": [("ufoai-music", lambda work: _unpacked(work, "/usr/share/games/ufoai/base/0music.pk3", "ufoai"))],
    "warzone2100": [("warzone2100-music",
                     lambda work: _folder("/usr/share/games/warzone2100/music", recursive=True))],
    # The language folders only link to the same tracks.
    "drascula": [("drascula-music", lambda work: _folder("/usr/share/scummvm/drascula/audio"))],
}
HELD_OUT = ["singularity", "ufoai", "warzone2100", "drascula"]


def song_files(work, set_name="tuning"):
    """The free music's files of one set, game archives unpacked into the work folder."""
    songs = []
    for _package, files in SETS[set_name]:
        songs += files(work)
    return songs


def real_songs(work, set_name="tuning", shortest=0.0):
    """The ends of every song of a set; songs shorter than shortest seconds (jingles, stingers) left out."""
    with ThreadPoolExecutor(max_workers=4) as pool:
        songs = list(pool.map(lambda s: trim(decode(s)), song_files(work, set_name)))
    return [ends(s) for s in songs if len(s) >= shortest * RATE]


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


def write_programmes(folder, sets, rnd):
    """Every form of every song row in sets, encoded, with truth.json."""
    os.makedirs(folder, exist_ok=True)
    truth = {"programmes": []}
    jobs = []
    for name, songs in sets:
        for form in ("silence", "back", "crossfade"):
            entries = []
            for i in range(len(songs) - 1):
                audio, lo, hi = excerpt(songs[i], songs[i + 1], form, rnd)
                file = os.path.join(folder, "%s_%s_%02d.mp3" % (name, form, i + 1))
                jobs.append((audio, file))
                announced = (lo + hi) / 2 + rnd.uniform(-2.0, 4.0)
                entries.append({"file": file, "from": lo, "to": hi, "announced": announced})
            truth["programmes"].append({"name": name, "form": form, "rate": RATE, "boundaries": entries})
    with ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(lambda job: encode(*job), jobs))
    with open(os.path.join(folder, "truth.json"), "w") as f:
        json.dump(truth, f, indent=1)
    print("%d excerpts in %s" % (len(jobs), folder), file=sys.stderr)


# A programme of a set takes at most this many songs, so that a large collection does not outweigh the
# others; each seed draws its own songs and order.
SONGS_PER_PROGRAMME = 24
# Stations play songs, not a game's stingers.
SHORTEST_SONG = 30.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--seed", type=int, default=17)
    parser.add_argument("--set", choices=sorted(SETS), help="one set's programmes, in <folder>/<set>/seed<N>")
    parser.add_argument("--seeds", type=int, nargs="+", default=[1, 2, 3])
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)

    if args.set:
        real = real_songs(args.folder, args.set, SHORTEST_SONG)
        if len(real) < 2:
            sys.exit("set %s: fewer than two songs installed (run setup.sh)" % args.set)
        for seed in args.seeds:
            # The seed and the set's name together: every set gets its own draws for the same seed.
            rnd = np.random.default_rng([seed, zlib.crc32(args.set.encode())])
            order = rnd.permutation(len(real))[:SONGS_PER_PROGRAMME]
            write_programmes(os.path.join(args.folder, args.set, "seed%d" % seed),
                             [("%s-s%d" % (args.set, seed), [real[i] for i in order])], rnd)
        return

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
    write_programmes(args.folder, sets, rnd)


if __name__ == "__main__":
    main()
