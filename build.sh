#!/usr/bin/env bash
# Orvane's one entry point: installs what is missing, builds, then runs the demo or every test.
#   ./build.sh run    build and start the application; without a station directory configured it runs on a
#                     local demo (kept in build/demo); without a display, the engine headless on that demo
#   ./build.sh test   build and run all tests, then the ThreadSanitizer run of the concurrency tests,
#                     then every fuzz target for 30 seconds
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
mode="${1:-run}"
jobs="$(nproc)"
export CCACHE_NOHASHDIR=1 CCACHE_BASEDIR="$PWD"

bash tools/setup.sh

# Each phase of a test run reports how long it took, so a slow phase shows in every CI log.
phase_started=0
phase_name=""
phase_report=""
phase() # <name>: ends the running phase (if any) and starts the next
{
    local now
    now=$(date +%s)
    if [[ -n "$phase_name" ]]; then
        local took=$((now - phase_started))
        local line
        line=$(printf '%-28s %4d:%02d' "$phase_name" $((took / 60)) $((took % 60)))
        echo "== $line"
        phase_report+="$line"$'\n'
    fi
    phase_name="$1"
    phase_started=$now
}
report_phases() # also on a failed run: the log then shows how far it got and how long that took
{
    phase ""
    local total=$(($(date +%s) - run_started))
    printf '\nPhase times (min:s)\n%s%-28s %4d:%02d\n' "$phase_report" "total" $((total / 60)) $((total % 60))
}

configure_and_build() # <build dir> [cmake options...]
{
    local dir="$1"; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

case "$mode" in
    run)
        configure_and_build build -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF
        mkdir -p build/demo
        if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
            echo "No display: running the engine headless on the local demo (Ctrl-C ends it)."
            ORVANE_DATA_DIR="${ORVANE_DATA_DIR:-$PWD/build/demo/headless}" exec build/app/orvane-demo "${@:2}"
        fi
        exec build/app/orvane --demo-folder "$PWD/build/demo" "${@:2}"
        ;;
    test)
        run_started=$(date +%s)
        trap report_phases EXIT
        phase "build"
        configure_and_build build
        phase "tests"
        ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600
        phase "ThreadSanitizer build"
        configure_and_build build-tsan -DORVANE_TSAN=ON -DORVANE_BUILD_BENCH=OFF
        phase "ThreadSanitizer tests"
        TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
            ctest --test-dir build-tsan -j "$jobs" --output-on-failure --timeout 600
        # Every parser of outside input under libFuzzer with ASan + UBSan, 30 s each on its seed corpus.
        phase "fuzz build"
        configure_and_build build-fuzz -DORVANE_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
        phase "fuzz"
        fuzz/run_fuzzers.sh build-fuzz 30 "$jobs"
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
