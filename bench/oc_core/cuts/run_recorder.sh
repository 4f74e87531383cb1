#!/bin/bash
# The cut benchmark through the recorder: installs the free music, builds the programmes (once) and
# records each one with orvane-record from the ICY fixture server at full speed, then reports the cuts
# against the true boundaries and the recorder's CPU per hour of stream.
#   bench/oc_core/cuts/run_recorder.sh <build folder> [work folder] [run_recorder_cuts.py options]
set -e
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
work="${2:-${TMPDIR:-/tmp}/orvane-cut-benchmark}"
shift $(( $# < 2 ? $# : 2 ))
bash "$here/setup.sh"
[ -f "$work/truth.json" ] || /usr/bin/python3 "$here/make_programmes.py" "$work"
/usr/bin/python3 "$here/run_recorder_cuts.py" "$work" "$build/app/orvane-record" "$@"
