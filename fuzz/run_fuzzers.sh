#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build on its seed corpus, several at a time, and prints executions and
# coverage per target. Any crash, leak, time-out or sanitizer report fails the run; the input that caused
# it is kept as <build>/fuzz-artifacts/<target>-crash-... and can be replayed with `<target> <file>`.
#   fuzz/run_fuzzers.sh <fuzz build dir> [seconds per target, 30] [targets at a time, 4] [target regex]
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="$(realpath "$1")"
seconds="${2:-30}"
parallel="${3:-4}"
only="${4:-.}"

seeds="$build/fuzz-seeds"
work="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
logs="$build/fuzz-logs"
rm -rf "$seeds" "$logs"
mkdir -p "$work" "$artifacts" "$logs"
/usr/bin/python3 fuzz/make_corpus.py "$seeds" || exit 1

targets=()
for exe in "$build"/fuzz/*Fuzz; do
    name="$(basename "$exe")"
    [[ -x "$exe" && "$name" =~ $only ]] && targets+=("$name")
done
if ((${#targets[@]} == 0)); then
    echo "no fuzz targets in $build/fuzz" >&2
    exit 1
fi

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export ORVANE_DATA_DIR="$data" ORVANE_RESOURCES_DIR="$PWD/resources"
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one()
{
    local name="$1"
    mkdir -p "$work/$name" "$seeds/$name"
    # New inputs go to the working corpus (kept between runs); the seeds are only read.
    "$build/fuzz/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "$work/$name" "$seeds/$name" >"$logs/$name.log" 2>&1
    echo $? >"$logs/$name.rc"
}
export -f run_one
export build seconds work seeds artifacts logs
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'

failed=0
printf '%-22s %12s %10s %8s %8s  %s\n' target executions exec/s cov ft result
for name in "${targets[@]}"; do
    log="$logs/$name.log"
    rc="$(cat "$logs/$name.rc" 2>/dev/null || echo 1)"
    execs="$(grep -o 'stat::number_of_executed_units:[[:space:]]*[0-9]*' "$log" | tail -1 | awk '{print $2}')"
    speed="$(grep -o 'stat::average_exec_per_sec:[[:space:]]*[0-9]*' "$log" | tail -1 | awk '{print $2}')"
    cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | awk '{print $2}')"
    ft="$(grep -o 'ft: [0-9]*' "$log" | tail -1 | awk '{print $2}')"
    result=ok
    if [[ "$rc" != 0 ]]; then
        result="FAILED (exit $rc, log $log)"
        failed=1
    fi
    printf '%-22s %12s %10s %8s %8s  %s\n' "$name" "${execs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
if ((failed)); then
    for name in "${targets[@]}"; do
        if [[ "$(cat "$logs/$name.rc" 2>/dev/null)" != 0 ]]; then
            echo "---- $name" >&2
            grep -A40 -m1 -E 'ERROR: |runtime error|fuzz mismatch|deadly signal' "$logs/$name.log" | head -60 >&2
        fi
    done
fi
exit "$failed"
