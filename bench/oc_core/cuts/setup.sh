#!/bin/bash
# Installs what the cut benchmark builds its programmes with (numpy) and the free music it builds them
# from (Debian packages only): the tuning set (nexuiz-music, asc-music) and the held-out sets no choice of
# the detection was made on (singularity-music, ufoai-music, warzone2100-music, drascula-music).
set -e
packages="python3-numpy nexuiz-music asc-music singularity-music ufoai-music warzone2100-music drascula-music"
missing=""
for p in $packages; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
for attempt in 1 2 3 4 5 6 7 8 9 10; do
    if DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing >/dev/null; then
        exit 0
    fi
    sleep 20
done
exit 1
