#!/bin/bash
# The cut benchmark: installs the free music, builds the programmes (once) and runs both detection
# methods over every title change.
#   bench/oc_core/cuts/run.sh <build folder> [work folder]
set -e
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
work="${2:-${TMPDIR:-/tmp}/orvane-cut-benchmark}"
bash "$here/setup.sh"
[ -f "$work/truth.json" ] || /usr/bin/python3 "$here/make_programmes.py" "$work"
/usr/bin/python3 "$here/run_cuts.py" "$work" "$build/app/orvane-endpoint-offset"
