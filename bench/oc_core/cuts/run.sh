#!/bin/bash
# The cut benchmark: installs the free music, builds the programmes (once) and runs both detection
# methods over every title change; the tuning set and the held-out sets are reported apart.
#   bench/oc_core/cuts/run.sh <build folder> [work folder] [run_cuts.py options, e.g. --method boundary]
set -e
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
work="${2:-${TMPDIR:-/tmp}/orvane-cut-benchmark-sets}"
shift $(( $# < 2 ? $# : 2 ))
bash "$here/setup.sh"
for set in tuning singularity ufoai warzone2100 drascula; do
    [ -f "$work/$set/seed3/truth.json" ] ||
        /usr/bin/python3 "$here/make_programmes.py" "$work" --set "$set" --seeds 1 2 3
done
/usr/bin/python3 "$here/run_cuts.py" "$work" "$build/app/orvane-endpoint-offset" "$@"
