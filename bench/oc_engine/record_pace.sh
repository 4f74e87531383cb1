#!/bin/bash
# CPU of the recorder at a station's pace: the ICY fixture server sends a programme of 128 kbit/s MP3
# songs in real time, in pieces of about one MP3 frame (as Icecast passes on what its source sends),
# with a new title a few seconds into every song; orvane-record records it into one file per song under
# /usr/bin/time -v until the server ends the stream. Prints the CPU time (user + system) scaled to an
# hour of stream, cuts included. Goal: at most 7 s per hour.
#
#   bench/oc_engine/record_pace.sh BUILD [MINUTES] [CHUNK]
#
# MINUTES of stream (default 20), CHUNK bytes per server write (default 418, one frame). The machine may
# be busy: CPU time, not wall time, is what counts, and the load average is printed next to it.
# PERF=1 also samples the recorder with `perf record --call-graph dwarf` (package linux-perf) into WORK/perf.data and
# prints the heaviest symbols; WORK=folder keeps the run's files there (default: a temporary folder).
set -e
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
minutes="${2:-20}"
chunk="${3:-418}"
recorder="$build/app/orvane-record"
[ -x "$recorder" ] || { echo "no $recorder" >&2; exit 1; }

work="${WORK:-}"
if [ -z "$work" ]; then
    work="$(mktemp -d "${TMPDIR:-/tmp}/orvane-record-pace.XXXXXX")"
    trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
else
    mkdir -p "$work"
    trap 'kill $server 2>/dev/null || true' EXIT
fi

# Songs of 2.5 to 4 minutes, back to back, each its own sound (chord, beat and a little noise), cut to
# the programme's length.
total=$((minutes * 60))
lengths=()
left=$total
i=0
cycle=(170 215 150 240 190 235 160 205)
while [ "$left" -gt 0 ]; do
    n=${cycle[$((i % ${#cycle[@]}))]}
    [ "$n" -gt "$left" ] && n=$left
    lengths+=("$n")
    left=$((left - n))
    i=$((i + 1))
done
programme="$work/programme.mp3"
if [ ! -s "$programme" ]; then
    inputs=()
    graph=""
    for k in "${!lengths[@]}"; do
        f=$((110 + 37 * k))
        beat=$((2 + k % 3))
        inputs+=(-f lavfi -i "aevalsrc=(0.25*sin(2*PI*$f*t)+0.15*sin(2*PI*$((f * 5 / 4))*t)+0.1*sin(2*PI*$((f * 3 / 2))*t))*(0.55+0.45*sin(2*PI*$beat*t)):s=44100:d=${lengths[$k]}")
        graph+="[$k:a]"
    done
    graph+="concat=n=${#lengths[@]}:v=0:a=1,aformat=sample_rates=44100:channel_layouts=stereo[m];"
    graph+="anoisesrc=c=pink:a=0.03:r=44100:d=$total[n];[m][n]amix=inputs=2:normalize=0[out]"
    ffmpeg -v error -y "${inputs[@]}" -filter_complex "$graph" -map "[out]" -c:a libmp3lame -b:a 128k \
        -write_xing 0 "$programme"
fi

# A title 2 s into every song (audio bytes at 16000 bytes a second).
bytes_per_second=16000
config="$work/server.json"
/usr/bin/python3 - "$programme" "$config" "$chunk" "$bytes_per_second" "$((total + 120))" "${lengths[@]}" <<'EOF'
import json, sys
programme, config, chunk, rate, lifetime = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
lengths = [int(x) for x in sys.argv[6:]]
titles, start = [], 0
for i, n in enumerate(lengths):
    at = 0 if i == 0 else (start + 2) * rate
    titles.append({"at": at, "text": "StreamTitle='Artist %d - Song %d';" % (i + 1, i + 1)})
    start += n
route = {"audio": {"file": programme}, "metaint": 16000, "titles": titles, "rate": rate, "chunk": chunk}
json.dump({"lifetime": lifetime, "routes": {"/stream": route}}, open(config, "w"))
EOF

rm -f "$work/port"
/usr/bin/python3 "$root/tests/fixtures/icy/icy_server.py" --config "$config" --port-file "$work/port" >/dev/null &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(cat "$work/port")"

rm -rf "$work/data"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
"/usr/bin/time" -v -o "$work/time.txt" "$recorder" "$work/data" "http://127.0.0.1:$port/stream" --once \
    --no-writes --keep-short >"$work/events.jsonl" 2>"$work/recorder.err" &
timer=$!
for _ in $(seq 50); do
    pid="$(pgrep -P "$timer" -f orvane-record || true)"
    [ -n "$pid" ] && break
    sleep 0.1
done
# CPU per thread, from /proc every few seconds until the recorder ends (the last look is printed).
(
    while [ -d "/proc/$pid" ]; do
        snapshot="$(for t in /proc/"$pid"/task/*; do
            echo "$(cat "$t/comm" 2>/dev/null)|$(cut -d')' -f2 "$t/stat" 2>/dev/null | awk '{print $12, $13}')"
        done)"
        [ -d "/proc/$pid" ] && printf '%s\n' "$snapshot" >"$work/threads.txt"
        sleep 5
    done
) &
if [ "${PERF:-0}" = 1 ]; then
    perf record -F 499 --call-graph dwarf,16384 -q -o "$work/perf.data" -p "$pid" 2>"$work/perf.err" &
    perf_pid=$!
fi
wait "$timer"
[ -n "${perf_pid:-}" ] && { kill -INT "$perf_pid" 2>/dev/null || true; wait "$perf_pid" || true; }
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

stream_bytes=$(stat -c %s "$programme")
/usr/bin/python3 - "$work/time.txt" "$work/events.jsonl" "$stream_bytes" "$bytes_per_second" <<EOF
import json, sys
fields = {}
for line in open(sys.argv[1]):
    if ": " in line:
        k, v = line.split(": ", 1)
        fields[k.strip()] = v.strip()
user, system = float(fields["User time (seconds)"]), float(fields["System time (seconds)"])
seconds = int(sys.argv[3]) / int(sys.argv[4])
events = [json.loads(l) for l in open(sys.argv[2]) if l.startswith("{")]
finished = sum(1 for e in events if e.get("event") == "finished")
per_hour = 3600.0 / seconds
print("stream: %.0f s of 128 kbit/s in pieces of $chunk bytes, %d songs recorded" % (seconds, finished))
print("cpu: user %.2f s + system %.2f s = %.2f s" % (user, system, user + system))
print("cpu_s_per_stream_hour: %.2f (user %.2f, system %.2f)" % ((user + system) * per_hour, user * per_hour, system * per_hour))
print("context switches per hour: voluntary %.0f, involuntary %.0f" % (
    int(fields["Voluntary context switches"]) * per_hour, int(fields["Involuntary context switches"]) * per_hour))
print("wall: %s, max RSS %s kB" % (fields["Elapsed (wall clock) time (h:mm:ss or m:ss)"], fields["Maximum resident set size (kbytes)"]))
EOF
echo "load average before: $load_before, after: $load_after ($(nproc) cores)"
if [ -s "$work/threads.txt" ]; then
    echo "cpu per thread (s per stream hour, user + system, at the last look before the end):"
    /usr/bin/python3 - "$work/threads.txt" "$stream_bytes" "$bytes_per_second" "$(getconf CLK_TCK)" <<'EOF'
import collections, sys
per_hour = 3600.0 / (int(sys.argv[2]) / int(sys.argv[3]))
tick = float(sys.argv[4])
totals = collections.OrderedDict()
for line in open(sys.argv[1]):
    name, _, times = line.rstrip("\n").rpartition("|")
    if times.strip():
        user, system = (int(x) / tick for x in times.split())
        u, s = totals.get(name, (0.0, 0.0))
        totals[name] = (u + user, s + system)
for name, (user, system) in sorted(totals.items(), key=lambda kv: -sum(kv[1])):
    print("  %-20s %6.2f (user %.2f, system %.2f)" % (name, (user + system) * per_hour, user * per_hour, system * per_hour))
EOF
fi
if [ -f "$work/perf.data" ]; then
    echo "per thread:"
    perf report -i "$work/perf.data" --no-children -g none --sort comm --stdio 2>/dev/null | grep '%' | head -10
    echo "heaviest symbols:"
    perf report -i "$work/perf.data" --no-children -g none --sort dso,symbol --stdio 2>/dev/null | grep '%' |
        sed 's/ *$//' | head -30
fi
