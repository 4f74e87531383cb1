#!/bin/bash
# Installs the free music the cut benchmark builds its programmes from (Debian packages only).
set -e
packages="nexuiz-music asc-music"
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
