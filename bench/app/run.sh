#!/bin/bash
# The window program's benchmarks as its figures are taken: on a private Xvfb display with openbox
# managing the windows, the whole program (start, memory, quit idle and while recording) and the main
# panel's resize frame, each followed by the machine's load at the time.
#   bench/app/run.sh <build folder> [benchmark options, e.g. --benchmark_repetitions=3]
set -e
build="$(cd "${1:?build folder}" && pwd)"
shift
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    trap "kill $wm" EXIT
    sleep 0.5
    build="$1"; shift
    "$build/bench/orvane_app_bench" "$@"; uptime
    "$build/bench/oc_juceui_bench" --benchmark_filter=BM_MainPanelResizeFrame "$@"; uptime
' run "$build" "$@"
