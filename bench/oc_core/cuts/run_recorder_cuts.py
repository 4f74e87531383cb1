#!/usr/bin/python3
"""The cut benchmark through the real recorder: each programme is served by the ICY fixture server at
full speed with its title changes, recorded by orvane-record into a library in a temporary data folder,
and the finished recordings' cuts (stream-in offset + out offset, in stream bytes) are compared with the
true song boundaries. Also reports the recorder's CPU time per hour of stream.

  run_recorder_cuts.py <folder with truth.json> <orvane-record> [--form F] [--only NAME] [--metaint N]
                       [--jobs N] [--no-station] [--song-minutes M] [--verbose] [--json FILE]

(bench/oc_core/cuts/run_recorder.sh <build folder> [work folder] [options] makes the programmes first.)

A programme's stream is its excerpts (see make_programmes.py) one after the other, byte for byte: every
song then plays its first 25 s and its last 25 s, and the join inside a song lies 25 s from any boundary,
outside every search window. The title of song k+1 is announced at the metadata block nearest to the
truth's announced second of boundary k (metaint bytes apart, 8192 by default, so up to 0.26 s away);
the first title comes with the first block and never splits. One more programme, "station" (left out
with --no-station), plays the free music's songs whole and back to back, as a station does, each title
change -2..+4 s from its boundary; it is encoded once into <folder>/streams with station.json.

Per form: the mean and maximum |cut - boundary| over the cuts (a cut inside a separating silence counts
as 0; a crossfade's boundary is its middle), the seconds of the wrong song's audio inside each recording
(the previous song's end before its start, the next song's start after its end), the recordings made
against the songs, cuts where the two recordings do not meet at the same stream byte, and cuts the
recorder placed at the title change because the detection found no endpoint. Every recording still on
disk must hold exactly the stream's bytes from its stream-in offset on; any other is named.

CPU is orvane-record's user + system time (the whole process: library, database, ICY reading,
detection, file writes), each programme recorded as one connection at full speed, over the stream's
duration * 3600. The excerpt programmes change songs every 50 s, far more often than a station; every
programme is therefore also recorded once without its title changes, which gives the CPU per cut and
from both a projection for songs of --song-minutes (3.5 by default); the station programme measures it.
"""

import argparse
import bisect
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_cuts import DELAY, SAMPLES_PER_FRAME, frame_offsets  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ICY_SERVER = os.path.join(HERE, "..", "..", "..", "tests", "fixtures", "icy", "icy_server.py")
BYTES_PER_SECOND = 16000  # 128 kbit/s
HANG_GUARD = 1800  # seconds for one recording at full speed (a few take seconds) before it is killed


class Programme:
    """One programme's stream, made of MP3 parts one after the other byte for byte, with the stream byte
    and second of every frame and the true boundaries."""

    def __init__(self, name, form, rate, path, parts):
        """parts: (MP3 file, [(from, to, announced) in seconds of that file]) in stream order."""
        self.name, self.form, self.rate, self.path = name, form, rate, path
        self.boundaries = []  # (from, to, announced) in seconds of the stream
        self.frame_bytes = []  # stream byte of every frame
        self.frame_seconds = []  # second of the stream where every frame's audio begins
        self.announced_bytes = []  # the stream byte of each boundary's announced second
        base, first_frame = 0, 0
        for file, boundaries in parts:
            offsets, size = frame_offsets(file)
            start = first_frame * SAMPLES_PER_FRAME / self.rate
            for lo, hi, announced in boundaries:
                self.boundaries.append((start + lo, start + hi, start + announced))
                k = int((announced * self.rate + DELAY) // SAMPLES_PER_FRAME)
                self.announced_bytes.append(base + offsets[max(0, min(k, len(offsets) - 1))])
            for i, offset in enumerate(offsets):
                self.frame_bytes.append(base + offset)
                self.frame_seconds.append(((first_frame + i) * SAMPLES_PER_FRAME - DELAY) / self.rate)
            base += size
            first_frame += len(offsets)
        self.size = base
        self.duration = base / BYTES_PER_SECOND
        files = [file for file, _ in parts]
        if files != [path] and (not os.path.exists(path) or os.path.getsize(path) != self.size):
            with open(path + ".tmp", "wb") as out:
                for file in files:
                    with open(file, "rb") as f:
                        shutil.copyfileobj(f, out)
            os.replace(path + ".tmp", path)

    @staticmethod
    def of_excerpts(programme, folder):
        """A programme of make_programmes.py: its excerpts one after the other."""
        name = "%s_%s" % (programme["name"], programme["form"])
        parts = [(b["file"], [(b["from"], b["to"], b["announced"])]) for b in programme["boundaries"]]
        return Programme(name, programme["form"], programme["rate"], os.path.join(folder, name + ".mp3"), parts)

    @staticmethod
    def station(work, folder, seed=17):
        """The free music's songs whole and back to back, as a station plays them (minutes between title
        changes instead of the excerpts' 50 s), each change announced -2..+4 s from its boundary; None
        when the music is not installed."""
        path, truth = os.path.join(folder, "station.mp3"), os.path.join(folder, "station.json")
        if not (os.path.exists(path) and os.path.exists(truth)):
            import make_programmes
            import numpy as np
            rnd = random.Random(seed)
            rate = make_programmes.RATE
            encoder = subprocess.Popen(["ffmpeg", "-v", "error", "-y", "-f", "f32le", "-ar", str(rate), "-ac", "2",
                                        "-i", "-", "-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0",
                                        "-id3v2_version", "0", path + ".tmp.mp3"], stdin=subprocess.PIPE)
            boundaries, t = [], 0.0
            for file in make_programmes.song_files(work):
                song = make_programmes.trim(make_programmes.decode(file))
                if len(song) < 60 * rate:  # a jingle, not a song
                    continue
                if t > 0:
                    boundaries.append((t, t, t + rnd.uniform(-2.0, 4.0)))
                encoder.stdin.write(np.clip(song, -1, 1).astype(np.float32).tobytes())
                t += len(song) / rate
            encoder.stdin.close()
            if encoder.wait() != 0 or not boundaries:
                return None
            os.replace(path + ".tmp.mp3", path)
            with open(truth, "w") as f:
                json.dump({"rate": rate, "boundaries": boundaries}, f)
        data = json.load(open(truth))
        return Programme("station", "station", data["rate"], path, [(path, data["boundaries"])])

    def seconds(self, byte):
        """Where the audio of the frame holding a stream byte begins, in seconds of the stream."""
        k = max(0, bisect.bisect_right(self.frame_bytes, byte) - 1)
        return self.frame_seconds[k]

    def titles(self, metaint):
        """The title of each song, each change at the metadata block nearest to its announced byte."""
        titles = [{"at": 0, "text": "StreamTitle='Artist 0 - Song 0';"}]
        for i, byte in enumerate(self.announced_bytes, start=1):
            at = max(metaint, int(round(byte / metaint)) * metaint)
            titles.append({"at": at, "text": "StreamTitle='Artist %d - Song %d';" % (i, i)})
        return titles


class Recording:
    """What one run of the recorder over a programme left: its finished recordings (sorted by where they
    begin in the stream), the title-change bytes, CPU and wall seconds, the cuts it placed at the title
    change, and the recordings whose file is not the stream's bytes from its stream-in offset on."""

    def __init__(self):
        self.finished, self.changes, self.cpu, self.wall, self.fallbacks, self.mismatched = [], [], 0.0, 0.0, 0, []


def unlike_stream(programme, finished):
    """The recordings still on disk whose bytes differ from the programme's at their stream position."""
    mismatched = []
    with open(programme.path, "rb") as stream:
        for e in finished:
            if not os.path.exists(e["file"]):
                continue
            data = open(e["file"], "rb").read()
            stream.seek(e["streamIn"])
            if stream.read(len(data)) != data:
                mismatched.append(os.path.basename(e["file"]))
    return mismatched


def record(programme, recorder, metaint, split=True):
    """Serves the programme once at full speed and records it (without its title changes unless split)."""
    titles = programme.titles(metaint) if split else programme.titles(metaint)[:1]
    result = Recording()
    work = tempfile.mkdtemp(prefix="orvane-recorder-cuts-")
    try:
        config = {"lifetime": HANG_GUARD, "max_connections": 1,
                  "routes": {"/stream": {"audio": {"file": programme.path}, "metaint": metaint,
                                         "titles": titles, "chunk": 16384}}}
        config_path = os.path.join(work, "icy.json")
        with open(config_path, "w") as f:
            json.dump(config, f)
        port_file = os.path.join(work, "port")
        server = subprocess.Popen(["/usr/bin/python3", ICY_SERVER, "--config", config_path, "--port-file",
                                   port_file], stdout=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 30
            while not os.path.exists(port_file):
                if time.monotonic() > deadline or server.poll() is not None:
                    raise RuntimeError("the ICY fixture server did not start")
                time.sleep(0.05)
            port = int(open(port_file).read())
            out_path = os.path.join(work, "events.jsonl")
            err_path = os.path.join(work, "stderr")
            with open(out_path, "w") as out, open(err_path, "w") as err:
                started = time.monotonic()
                proc = subprocess.Popen([recorder, os.path.join(work, "data"), "http://127.0.0.1:%d/stream" % port,
                                         "--name", programme.name, "--once", "--keep-short", "--no-writes"],
                                        stdout=out, stderr=err)
                guard = threading.Timer(HANG_GUARD, proc.kill)
                guard.start()
                # wait4 gives this child's own CPU time, not that of the server or the other programmes.
                _, status, usage = os.wait4(proc.pid, 0)
                guard.cancel()
                proc.returncode = os.waitstatus_to_exitcode(status)
                wall = time.monotonic() - started
            if proc.returncode != 0:
                raise RuntimeError("orvane-record failed (%d): %s" % (proc.returncode, open(err_path).read()))
        finally:
            server.kill()
            server.wait()
        events = [json.loads(line) for line in open(out_path) if line.startswith("{")]
        log = os.path.join(work, "data", "Orvane.log")
        if os.path.exists(log):
            result.fallbacks = open(log, errors="replace").read().count("cutting at the title change")
        result.finished = sorted((e for e in events if e["event"] == "finished"),
                                 key=lambda e: (e["streamIn"] + e["in"], e["streamIn"] + e["out"]))
        result.mismatched = unlike_stream(programme, result.finished)
        result.cpu, result.wall = usage.ru_utime + usage.ru_stime, wall
        result.changes = [t["at"] for t in titles[1:]]
        return result
    finally:
        shutil.rmtree(work, ignore_errors=True)


def evaluate(programme, finished):
    """Per boundary, the recorder's cut nearest to it: (|error|, signed error from the boundary's middle,
    whether the two recordings meet at the same stream byte); per recording, the seconds of audio that
    belong to a song other than the one it holds most of."""
    pairs = [(programme.seconds(a["streamIn"] + a["out"]), a["streamIn"] + a["out"] == b["streamIn"] + b["in"])
             for a, b in zip(finished, finished[1:])]
    cuts = []
    for lo, hi, _ in programme.boundaries:
        if not pairs:
            break
        t, joined = min(pairs, key=lambda p: abs(p[0] - (lo + hi) / 2))
        err = lo - t if t < lo else (t - hi if t > hi else 0.0)
        cuts.append((err, t - (lo + hi) / 2, joined))
    edges = [-float("inf")] + [x for lo, hi, _ in programme.boundaries for x in (lo, hi)] + [float("inf")]
    songs = list(zip(edges[0::2], edges[1::2]))  # what lies between two boundaries
    gaps = [(lo, hi) for lo, hi, _ in programme.boundaries]  # silences: no song's audio

    def overlap(b, e, lo, hi):
        return max(0.0, min(e, hi) - max(b, lo))

    wrong = []
    for e in finished:
        begin, end = programme.seconds(e["streamIn"] + e["in"]), programme.seconds(e["streamIn"] + e["out"])
        own = max(overlap(begin, end, lo, hi) for lo, hi in songs)
        silent = sum(overlap(begin, end, lo, hi) for lo, hi in gaps)
        wrong.append(max(0.0, end - begin - own - silent))
    return cuts, wrong


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("recorder", help="path of orvane-record")
    parser.add_argument("--form", default="", help="only this form")
    parser.add_argument("--only", default="", help="programme name prefix")
    parser.add_argument("--metaint", type=int, default=8192, help="audio bytes between metadata blocks")
    parser.add_argument("--jobs", type=int, default=3, help="programmes recorded at the same time")
    parser.add_argument("--song-minutes", type=float, default=3.5,
                        help="song length for the CPU per hour of a station's programme")
    parser.add_argument("--no-station", action="store_true",
                        help="leave out the station programme (the free music's songs whole)")
    parser.add_argument("--verbose", action="store_true", help="every cut with its signed error")
    parser.add_argument("--json", help="also write the figures to this file")
    args = parser.parse_args()

    truth = json.load(open(os.path.join(args.folder, "truth.json")))
    streams = os.path.join(args.folder, "streams")
    os.makedirs(streams, exist_ok=True)
    programmes = [Programme.of_excerpts(p, streams) for p in truth["programmes"]
                  if (not args.form or p["form"] == args.form) and p["name"].startswith(args.only)]
    if not args.no_station and args.form in ("", "station") and "station".startswith(args.only):
        station = Programme.station(args.folder, streams)
        if station is None:
            print("no free music installed (run setup.sh): no station programme", file=sys.stderr)
        else:
            programmes.append(station)

    def run(programme):
        try:
            split = record(programme, args.recorder, args.metaint)
            whole = record(programme, args.recorder, args.metaint, split=False)
        except RuntimeError as e:
            return programme, str(e)
        return programme, (split, whole, evaluate(programme, split.finished))

    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        outcomes = list(pool.map(run, programmes))
    failed = [(programme, outcome) for programme, outcome in outcomes if isinstance(outcome, str)]
    results = [(programme,) + outcome for programme, outcome in outcomes if not isinstance(outcome, str)]
    for programme, reason in failed:
        print("%s: not measured: %s" % (programme.name, reason.strip()), file=sys.stderr)

    forms, report = {}, {"programmes": [], "forms": {}}
    print("%-20s %5s %5s %7s %7s %8s %8s %7s %8s" % ("programme", "songs", "media", "stream", "wall", "cpu",
                                                    "cpu/h", "no cuts", "per cut"))
    for programme, split, whole, (cuts, wrong) in results:
        songs = len(programme.boundaries) + 1
        per_cut = (split.cpu - whole.cpu) / max(1, len(programme.boundaries))
        print("%-20s %5d %5d %6.0fs %6.1fs %7.2fs %7.2fs %6.2fs %7.3fs" % (
            programme.name, songs, len(split.finished), programme.duration, split.wall, split.cpu,
            split.cpu / programme.duration * 3600, whole.cpu, per_cut))
        if args.verbose:
            for i, (err, signed, joined) in enumerate(cuts):
                lo, hi, _ = programme.boundaries[i]
                change = programme.seconds(split.changes[i])
                print("  cut %2d at %8.3f boundary %8.3f-%8.3f title change %+6.2f s: error %6.3f s (%+.3f)%s" % (
                    i + 1, (lo + hi) / 2 + signed, lo, hi, change - (lo + hi) / 2, err, signed,
                    "" if joined else " NOT JOINED"))
        for name in split.mismatched:
            print("  %s: the file is not the stream's bytes at its stream-in offset" % name)
        f = forms.setdefault(programme.form, {"cuts": [], "wrong": [], "songs": 0, "media": 0, "fallbacks": 0,
                                              "mismatched": 0, "stream": 0.0, "cpu": 0.0, "cpu_whole": 0.0})
        f["cuts"] += cuts
        f["wrong"] += wrong
        f["songs"] += songs
        f["media"] += len(split.finished)
        f["fallbacks"] += split.fallbacks
        f["mismatched"] += len(split.mismatched)
        f["stream"] += programme.duration
        f["cpu"] += split.cpu
        f["cpu_whole"] += whole.cpu
        report["programmes"].append({"name": programme.name, "songs": songs, "media": len(split.finished),
                                     "stream_s": programme.duration, "cpu_s": split.cpu,
                                     "cpu_s_no_cuts": whole.cpu, "wall_s": split.wall,
                                     "cut_errors": [c[1] for c in cuts], "wrong_s": wrong})

    print()
    print("%-10s %5s %9s %9s %8s %11s %11s %7s %8s %5s %8s" % (
        "form", "cuts", "mean |e|", "max |e|", "<=0.5 s", "wrong mean", "wrong max", "media", "unjoined",
        "none", "cpu/h"))
    totals = {"cpu": 0.0, "cpu_whole": 0.0, "stream": 0.0, "cuts": 0}
    for form in ("silence", "back", "crossfade", "station"):
        if form not in forms:
            continue
        f = forms[form]
        errs = [c[0] for c in f["cuts"]] or [0.0]
        row = {"cuts": len(f["cuts"]), "mean": sum(errs) / len(errs), "max": max(errs),
               "within_0.5s": sum(1 for e in errs if e <= 0.5) / len(errs),
               "wrong_mean": sum(f["wrong"]) / max(1, len(f["wrong"])), "wrong_max": max(f["wrong"] or [0.0]),
               "media": f["media"], "songs": f["songs"], "unjoined": sum(1 for c in f["cuts"] if not c[2]),
               "no_endpoint": f["fallbacks"], "not_stream_bytes": f["mismatched"],
               "cpu_s_per_stream_hour": f["cpu"] / f["stream"] * 3600}
        report["forms"][form] = row
        for key in ("cpu", "cpu_whole", "stream"):
            totals[key] += f[key]
        totals["cuts"] += f["songs"] - len([p for p in programmes if p.form == form])
        print("%-10s %5d %8.3fs %8.3fs %7.0f%% %10.3fs %10.3fs %3d/%-3d %8d %5d %7.2fs" % (
            form, row["cuts"], row["mean"], row["max"], 100 * row["within_0.5s"], row["wrong_mean"],
            row["wrong_max"], row["media"], row["songs"], row["unjoined"], row["no_endpoint"],
            row["cpu_s_per_stream_hour"]))
    if totals["stream"] > 0:
        hours = totals["stream"] / 3600
        measured = totals["cpu"] / hours
        whole = totals["cpu_whole"] / hours
        per_cut = (totals["cpu"] - totals["cpu_whole"]) / max(1, totals["cuts"])
        projected = whole + per_cut * 60 / args.song_minutes
        report.update({"cpu_s_per_stream_hour": measured, "cpu_s_per_stream_hour_no_cuts": whole,
                       "cpu_s_per_cut": per_cut, "song_minutes": args.song_minutes,
                       "cpu_s_per_stream_hour_projected": projected})
        print("\nrecorder CPU (goal: under 7 s per hour of stream):")
        print("  %.2f s per hour over all programmes (%.1f s over %.2f h, a cut every %.0f s)" % (
            measured, totals["cpu"], hours, totals["stream"] / max(1, totals["cuts"])))
        print("  %.2f s per hour without title changes, %.3f s per cut" % (whole, per_cut))
        if "station" in forms:
            f = forms["station"]
            print("  %.2f s per hour of the station programme (songs whole, a cut every %.1f min)" % (
                f["cpu"] / f["stream"] * 3600, f["stream"] / 60 / max(1, f["songs"] - 1)))
        print("  %.2f s per hour projected for a station with %.1f-minute songs" % (projected, args.song_minutes))
    if args.json:
        report["failed"] = [programme.name for programme, _ in failed]
        with open(args.json, "w") as f:
            json.dump(report, f, indent=1)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
