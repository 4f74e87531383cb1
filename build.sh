#!/usr/bin/env bash
# Orvane's one entry point: installs what is missing, builds, then runs the demo or every test.
#   ./build.sh run    build and start the application (for now the engine headless on a local demo station)
#   ./build.sh test   build and run all tests, then the ThreadSanitizer run of the concurrency tests,
#                     then every fuzz target for 30 seconds
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
mode="${1:-run}"
jobs="$(nproc)"
export CCACHE_NOHASHDIR=1 CCACHE_BASEDIR="$PWD"

bash tools/setup.sh

configure_and_build() # <build dir> [cmake options...]
{
    local dir="$1"; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

case "$mode" in
    run)
        configure_and_build build -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF
        exec build/app/orvane-demo "${@:2}"
        ;;
    test)
        configure_and_build build
        ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600
        configure_and_build build-tsan -DORVANE_TSAN=ON -DORVANE_BUILD_BENCH=OFF
        TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
            ctest --test-dir build-tsan -j "$jobs" --output-on-failure --timeout 600
        # Every parser of outside input under libFuzzer with ASan + UBSan, 30 s each on its seed corpus.
        configure_and_build build-fuzz -DORVANE_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
        fuzz/run_fuzzers.sh build-fuzz 30 "$jobs"
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
