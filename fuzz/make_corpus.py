#!/usr/bin/python3
"""Writes the seed corpus of every fuzz target into OUT/<target>/: small valid and near-valid inputs.

Audio seeds are encoded at run time with ffmpeg, so nothing binary is kept in the repository.
Inputs read through FuzzedDataProvider take their option bytes from the end and strings from the front
(a string ends at a backslash followed by another character)."""
import json
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures")


def fdp_string(text):
    return text.replace("\\", "\\\\").encode() + b"\\ "


def write(out, target, name, data):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def icy_body(metaint, titles):
    body = b""
    for i, title in enumerate(titles):
        body += bytes((i * 7 + j) % 256 for j in range(metaint))
        meta = title.encode()
        units = (len(meta) + 15) // 16
        body += bytes([units]) + meta + b"\0" * (units * 16 - len(meta))
    return body


def encode(args, suffix):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "seed" + suffix)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.4"]
                       + args + [path], check=True)
        with open(path, "rb") as f:
            return f.read()


def main(out):
    for i, text in enumerate(["2014-03-07", "20140307T1230", "2014-03-07T12:30:05", "P1D2H", "P1D", "PT5M",
                              "2014-03-07T12:30:05Z", "P999999999999999999D", "9999-12-31T23:59:59", "0000-00-00"]):
        write(out, "Iso8601Fuzz", "seed%d" % i, text)

    metadata = ["StreamTitle='Some Artist - Some Title';StreamUrl='http://127.0.0.1/';",
                "StreamTitle='Title only';", "StreamTitle='A-B';StreamUrl='';", "StreamTitle='';",
                "StreamTitle='It''s - quoted';StreamUrl='x'", "StreamUrl='http://127.0.0.1/a';StreamTitle='X - Y';",
                "StreamTitle='Ärzte - Über';"]
    for i, text in enumerate(metadata):
        write(out, "IcyMetadataFuzz", "seed%d" % i, text)

    playlists = [
        (0, "#EXTM3U\n#EXTINF:-1,Station\nhttp://127.0.0.1:8000/stream\nhttp://127.0.0.1:8000/stream2\n"),
        (1, "[playlist]\nNumberOfEntries=2\nFile1=http://127.0.0.1/a\nTitle1=A\nFile2=https://127.0.0.1/b\nVersion=2\n"),
        (2, "<asx version=\"3.0\"><entry><ref href=\"http://127.0.0.1/a\"/></entry>"
            "<entry><ref href=\"mms://127.0.0.1/b\"/></entry></asx>"),
        (3, "http://127.0.0.1/ram\n"),
        (4, "<html><body>not a playlist</body></html>"),
        (5, "[Reference]\nRef1=http://127.0.0.1/asf\n"),
    ]
    for i, (kind, text) in enumerate(playlists):
        write(out, "PlaylistFuzz", "seed%d" % i, bytes([kind]) + text.encode())

    with open(os.path.join(FIXTURES, "nodes", "directory_answer.json"), "rb") as f:
        directory = f.read()
    tree = json.loads(directory)["r"]
    write(out, "NodeJsonFuzz", "directory", json.dumps(tree))
    for i, entry in enumerate(tree["entries"]):
        write(out, "NodeJsonFuzz", "entry%d" % i, json.dumps(entry))

    with open(os.path.join(FIXTURES, "webapi", "stations.json"), "rb") as f:
        stations = json.load(f)
    guarded = [json.dumps(tree), json.dumps(stations), "[" * 300 + "]" * 300, "[" * 256 + "]" * 256,
               '{"n": 99999999999999999999}', '{"n": -9223372036854775808, "d": 1.5e308, "e": 1e999}',
               '{"s": "\\u00e9\\ud83d\\ude00", "t": true, "f": false, "z": null}', '{"a": [1, 2, ', "  "]
    for i, text in enumerate(guarded):
        write(out, "GuardedJsonFuzz", "seed%d" % i, text)
    for i, station in enumerate(stations["stations"]):
        write(out, "RadioJsonFuzz", "station%d" % i, json.dumps(station))
        for j, stream in enumerate(station.get("sl", [])):
            write(out, "RadioJsonFuzz", "stream%d_%d" % (i, j), json.dumps(stream))
    write(out, "RadioJsonFuzz", "playlist", json.dumps({"id": 1, "rid": 2, "url": "http://127.0.0.1/a.pls",
                                                        "br": 128, "oc": 0, "ac": True, "di": False}))

    answers = [{"s": True, "m": "", "streams": stations["streams"]["101"]},
               {"s": 1, "m": "ok", "radio": stations["stations"][0]},
               {"s": "true", "m": "", "e": "error text"}, {"s": False, "m": "refused"}, [1, 2, 3]]
    for i, answer in enumerate(answers):
        write(out, "WebApiAnswerFuzz", "answer%d" % i, json.dumps(answer))
    write(out, "WebApiAnswerFuzz", "broken", '{"s": true, "m": ')

    # Side files: a flag byte at the end picks ".env" (odd) or ".sei" (even), after a position and count.
    tail_sei = struct.pack("<b", 3) + struct.pack("<q", 4000) + b"\x00"
    sei = struct.pack("<qiq", 44100 * 3, 2, 44100) + b"".join(struct.pack("<qq", i * 1152, i * 417)
                                                              for i in range(8))
    write(out, "SideFilesFuzz", "sei", sei + tail_sei)
    write(out, "SideFilesFuzz", "sei_short", sei[:30] + tail_sei)
    env = struct.pack("<d", 0.9) + b"".join(struct.pack("<6d", *(0.1 * (i + b) for b in range(6))) for i in range(4))
    write(out, "SideFilesFuzz", "env", env + struct.pack("<b", 3) + struct.pack("<q", 0) + b"\x01")

    mp3 = encode(["-ar", "22050", "-ac", "1", "-c:a", "libmp3lame", "-b:a", "32k"], ".mp3")
    write(out, "Mp3DecoderFuzz", "sine.mp3", mp3)
    write(out, "Mp3DecoderFuzz", "sine_cut.mp3", mp3[: len(mp3) // 2])
    aac = encode(["-ar", "22050", "-ac", "1", "-c:a", "aac", "-b:a", "32k", "-f", "adts"], ".aac")
    write(out, "AacDecoderFuzz", "sine.aac", aac)
    write(out, "AacDecoderFuzz", "sine_cut.aac", aac[: len(aac) // 2])

    # Format detection: url, content type, icy-br and icy-name strings in front, the piece size at the end.
    def probe(url, content_type, body):
        return (fdp_string(url) + fdp_string(content_type) + fdp_string("128") + fdp_string("Fixture FM")
                + body + b"\x10\x00")
    write(out, "FormatDetectionFuzz", "mp3", probe("http://127.0.0.1/stream", "audio/mpeg", mp3[:512]))
    write(out, "FormatDetectionFuzz", "aac", probe("http://127.0.0.1/stream", "audio/aacp", aac[:512]))
    write(out, "FormatDetectionFuzz", "ogg", probe("http://127.0.0.1/stream.ogg", "application/ogg", b"OggS"))
    for i, (kind, text) in enumerate(playlists):
        url = ["a.m3u", "a.pls", "a.asx", "a.ram", "index.html", "a"][kind]
        write(out, "FormatDetectionFuzz", "playlist%d" % i,
              probe("http://127.0.0.1/" + url, ["audio/x-mpegurl", "audio/x-scpls", "video/x-ms-asf",
                                                "audio/x-pn-realaudio", "text/html", ""][kind], text.encode()))

    # ICY reader: icy-br in front; the chunking seed, the interval and "interval is a number" at the end.
    titles = ["StreamTitle='Artist %d - Title %d';StreamUrl='';" % (i, i) for i in range(4)] + [""]
    tail = struct.pack("<I", 12345) + bytes([16, 1])
    write(out, "IcyReaderFuzz", "stream16", fdp_string("128") + icy_body(16, titles) + tail)
    write(out, "IcyReaderFuzz", "stream1", fdp_string("64") + icy_body(1, titles[:2]) + struct.pack("<I", 7) + bytes([1, 1]))
    write(out, "IcyReaderFuzz", "noint", fdp_string("") + b"\xff\xfb\x90\x00" * 16 + struct.pack("<I", 1) + bytes([0, 1]))


if __name__ == "__main__":
    main(sys.argv[1])
