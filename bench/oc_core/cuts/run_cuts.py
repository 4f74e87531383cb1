#!/usr/bin/python3
"""Runs end-point detection over every title change of the benchmark programmes and reports, per form,
the mean and maximum distance of the cut from the true boundary and the audio of the wrong song inside
each recording.

Each cut is searched as the recorder searches it: the title change arrives at a byte of the stream
(anywhere inside a frame), the search window is bytes(30000 ms) at icy-br 128 with the 1024 rule
(491520 bytes), centred on that byte, and the cut is the byte offset the detection returns. A cut
inside a separating silence counts as 0; a crossfade's boundary is its middle.

  run_cuts.py <folder with truth.json> <orvane-endpoint-offset> [--method boundary|loudness ...]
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
        return programme["name"], programme["form"], t, err, fallback, (t > b["to"])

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
        }
    return table


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("tool")
    parser.add_argument("--method", action="append", default=[])
    parser.add_argument("--only", default="", help="programme name prefix")
    parser.add_argument("--form", default="", help="only this form")
    parser.add_argument("--verbose", action="store_true", help="every cut with its signed error")
    args = parser.parse_args()
    methods = args.method or ["loudness", "boundary"]
    print("%-10s %-10s %5s %9s %9s %8s %11s %11s %5s" % ("method", "form", "cuts", "mean |e|", "max |e|",
                                                          "<=0.5 s", "wrong mean", "wrong max", "none"))
    for method in methods:
        global VERBOSE
        VERBOSE = args.verbose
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
