#!/usr/bin/python3
"""Runs end-point detection over every title change of the benchmark programmes and reports, per form,
the mean and maximum distance of the cut from the true boundary and the audio of the wrong song inside
each recording.

Each cut is searched as the recorder searches it: the title change arrives at a byte of the stream
(anywhere inside a frame), the search window is bytes(30000 ms) at icy-br 128 with the 1024 rule
(491520 bytes), centred on that byte, and the cut is the byte offset the detection returns. A cut
inside a separating silence counts as 0; a crossfade's boundary is its middle.

  run_cuts.py <folder with truth.json> <orvane-endpoint-offset> [--method boundary|loudness ...]
  run_cuts.py <folder of sets> <orvane-endpoint-offset> [--method ...]

A folder of sets holds <set>/seed<N>/truth.json (make_programmes.py --set); the report then gives the
tuning set and the held-out sets apart, pooled over their seeds, and each held-out set on its own line.
"""

import argparse
import json
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
RATES = [44100, 48000, 32000]
SAMPLES_PER_FRAME = 1152
# LAME's encoder delay plus the decoder's: decoded sample s is sample s - DELAY of the programme.
DELAY = 576 + 529
VERBOSE = False
WINDOW = int(30000 * 128 * 1024 / 1000 * 0.125)


def frame_offsets(path):
    data = open(path, "rb").read()
    offsets, pos = [], 0
    while pos + 4 <= len(data):
        h = data[pos : pos + 4]
        if h[0] == 0xFF and (h[1] & 0xE0) == 0xE0:
            bitrate = BITRATES[(h[2] >> 4) & 0xF] if ((h[2] >> 4) & 0xF) < 15 else 0
            rate = RATES[(h[2] >> 2) & 3] if ((h[2] >> 2) & 3) < 3 else 0
            if bitrate and rate:
                length = 144 * bitrate * 1000 // rate + ((h[2] >> 1) & 1)
                offsets.append(pos)
                pos += length
                continue
        pos += 1
    return offsets, len(data)


def seconds_at_frame(k, rate):
    return (k * SAMPLES_PER_FRAME - DELAY) / rate


class Cut:
    """One cut: where it fell (t, seconds of the excerpt), its distance from the true boundary (err) and
    that distance signed (negative: early), whether the detection gave nothing (fallback)."""

    def __init__(self, name, form, t, err, fallback, late, file, signed, boundary):
        self.name, self.form, self.t, self.err, self.fallback, self.late = name, form, t, err, fallback, late
        self.file, self.signed, self.boundary = file, signed, boundary

    def __iter__(self):
        return iter((self.name, self.form, self.t, self.err, self.fallback, self.late))


def detect(tool, method, file, begin, end):
    out = subprocess.run([tool, file, "--begin", str(begin), "--end", str(end), "--type", "audio/mpeg",
                          "--method", method], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    for line in out.stdout.splitlines():
        if line.startswith("file offset "):
            return int(line.split()[-1])
    return None


def evaluate(folder, tool, method, form="", rnd_seed=5):
    truth = json.load(open(os.path.join(folder, "truth.json")))
    if form:
        truth["programmes"] = [p for p in truth["programmes"] if p["form"] == form]
    rnd = random.Random(rnd_seed)
    jobs = []
    for programme in truth["programmes"]:
        rate = programme["rate"]
        for b in programme["boundaries"]:
            offsets, size = frame_offsets(b["file"])
            k = int((b["announced"] * rate + DELAY) // SAMPLES_PER_FRAME)
            k = max(0, min(k, len(offsets) - 1))
            change = offsets[k] + rnd.randrange(0, 417)
            begin, end = max(0, change - WINDOW // 2), min(size, change + WINDOW // 2)
            jobs.append((programme, b, offsets, begin, end, change))

    def run(job):
        programme, b, offsets, begin, end, change = job
        cut = detect(tool, method, b["file"], begin, end)
        fallback = cut is None
        if fallback:
            cut = change  # the recorder then cuts at the title change
        import bisect
        k = max(0, bisect.bisect_right(offsets, cut) - 1)
        t = seconds_at_frame(k, programme["rate"])
        if t < b["from"]:
            err = b["from"] - t
        elif t > b["to"]:
            err = t - b["to"]
        else:
            err = 0.0
        if VERBOSE:
            print("%-40s cut %7.3f boundary %7.3f-%7.3f announced %7.3f error %+.3f" % (
                os.path.basename(b["file"]), t, b["from"], b["to"], b["announced"],
                -err if t < b["from"] else err))
        return Cut(programme["name"], programme["form"], t, err, fallback, t > b["to"], b["file"],
                   t - b["from"] if t < b["from"] else (t - b["to"] if t > b["to"] else 0.0), b)

    with ThreadPoolExecutor(max_workers=6) as pool:
        results = list(pool.map(run, jobs))
    return results


def summarise(results):
    forms = {}
    for name, form, t, err, fallback, late in results:
        forms.setdefault(form, []).append((name, t, err, fallback, late))
    table = {}
    for form, rows in forms.items():
        errs = [r[2] for r in rows]
        # Wrong-song audio per recording: a late cut puts the next song's start at the end of the recording
        # before it, an early cut the song's end at the start of the recording after it.
        per_recording = {}
        order = {}
        for i, (name, t, err, fallback, late) in enumerate(rows):
            order.setdefault(name, []).append((err, late))
        wrong = []
        for name, cuts in order.items():
            for i in range(len(cuts) + 1):
                w = 0.0
                if i > 0 and not cuts[i - 1][1]:
                    w += cuts[i - 1][0]
                if i < len(cuts) and cuts[i][1]:
                    w += cuts[i][0]
                wrong.append(w)
        table[form] = {
            "cuts": len(errs),
            "mean": sum(errs) / len(errs),
            "max": max(errs),
            "within_0.5s": sum(1 for e in errs if e <= 0.5) / len(errs),
            "wrong_mean": sum(wrong) / len(wrong),
            "wrong_max": max(wrong),
            "no_endpoint": sum(1 for r in rows if r[3]),
            "median": sorted(errs)[len(errs) // 2],
            "over_2.5s": sum(1 for e in errs if e > 2.5),
        }
        worst = max((c for c in results if c.form == form), key=lambda c: c.err)
        table[form]["worst"] = "%s %+.2fs" % (os.path.basename(worst.file), worst.signed)
    return table


def seeded_folders(root):
    """(set, seed, folder) of every <set>/seed<N>/truth.json under root, in set and seed order."""
    found = []
    for set_name in sorted(os.listdir(root)):
        path = os.path.join(root, set_name)
        if not os.path.isdir(path):
            continue
        for seed in sorted(os.listdir(path)):
            if seed.startswith("seed") and os.path.exists(os.path.join(path, seed, "truth.json")):
                found.append((set_name, int(seed[4:]), os.path.join(path, seed)))
    return found


def print_rows(label, method, results):
    table = summarise(results)
    for form in ("silence", "back", "crossfade"):
        if form in table:
            r = table[form]
            print("%-9s %-22s %-10s %5d %7.3fs %7.3fs %7.3fs %5d %5d  %s" % (
                method, label, form, r["cuts"], r["mean"], r["median"], r["max"], r["over_2.5s"],
                r["no_endpoint"], r["worst"]))


def report_sets(root, tool, methods, form, by_seed, save):
    folders = seeded_folders(root)
    print("%-9s %-22s %-10s %5s %8s %8s %8s %5s %5s  %s" % ("method", "set", "form", "cuts", "mean|e|", "median",
                                                          "max|e|", ">2.5s", "none", "worst cut"))
    saved = []
    for method in methods:
        per_set = {}
        for set_name, seed, folder in folders:
            results = evaluate(folder, tool, method, form, rnd_seed=seed)
            per_set.setdefault(set_name, []).append((seed, results))
            saved += [dict(method=method, set=set_name, seed=seed, file=os.path.basename(c.file), form=c.form,
                           cut=c.t, signed=c.signed, err=c.err, none=c.fallback, boundary=[c.boundary["from"], c.boundary["to"]],
                           announced=c.boundary["announced"]) for c in results]
        tuning = [c for _seed, rs in per_set.get("tuning", []) for c in rs]
        held = [c for name, runs in per_set.items() if name != "tuning" for _seed, rs in runs for c in rs]
        if tuning:
            print_rows("tuning", method, tuning)
        if held:
            print_rows("held-out", method, held)
        for name, runs in per_set.items():
            if name != "tuning":
                print_rows("  " + name, method, [c for _seed, rs in runs for c in rs])
            if by_seed:
                for seed, rs in runs:
                    print_rows("    %s seed %d" % (name, seed), method, rs)
        sys.stdout.flush()
    if save:
        with open(save, "w") as f:
            json.dump(saved, f, indent=0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("tool")
    parser.add_argument("--method", action="append", default=[])
    parser.add_argument("--only", default="", help="programme name prefix")
    parser.add_argument("--form", default="", help="only this form")
    parser.add_argument("--verbose", action="store_true", help="every cut with its signed error")
    parser.add_argument("--by-seed", action="store_true", help="a folder of sets: also each seed on its own")
    parser.add_argument("--save", default="", help="a folder of sets: every cut as JSON into this file")
    args = parser.parse_args()
    methods = args.method or ["loudness", "boundary"]
    global VERBOSE
    VERBOSE = args.verbose
    if not os.path.exists(os.path.join(args.folder, "truth.json")):
        report_sets(args.folder, args.tool, methods, args.form, args.by_seed, args.save)
        return
    print("%-10s %-10s %5s %9s %9s %8s %11s %11s %5s" % ("method", "form", "cuts", "mean |e|", "max |e|",
                                                          "<=0.5 s", "wrong mean", "wrong max", "none"))
    for method in methods:
        results = evaluate(args.folder, args.tool, method, args.form)
        if args.only:
            results = [r for r in results if r[0].startswith(args.only)]
        table = summarise(results)
        for form in ("silence", "back", "crossfade"):
            if form in table:
                r = table[form]
                print("%-10s %-10s %5d %8.3fs %8.3fs %7.0f%% %10.3fs %10.3fs %5d" % (
                    method, form, r["cuts"], r["mean"], r["max"], 100 * r["within_0.5s"], r["wrong_mean"],
                    r["wrong_max"], r["no_endpoint"]))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
