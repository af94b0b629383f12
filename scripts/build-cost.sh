#!/usr/bin/env bash
# What a build of the committed tree costs: clones it into a temporary folder and builds it with an
# empty compiler cache (cold), then clones it again into another folder and builds it with the cache
# the first build filled (warm). Prints wall and CPU time of each and the ten slowest steps of the
# cold build. Usage: scripts/build-cost.sh [jobs]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/valdrin-build-cost.XXXXXX")
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR="$work/ccache"

build_clone() {
    local folder=$1
    git clone -q "$source_dir" "$folder"
    cmake -S "$folder" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    local TIMEFORMAT="$2: wall %R s, CPU %U s user + %S s sys"
    time cmake --build "$folder/build" -j "$jobs" >"$folder/build.log" 2>&1 \
        || { tail -40 "$folder/build.log"; exit 1; }
}

echo "commit $(git -C "$source_dir" rev-parse --short HEAD), $jobs jobs, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
build_clone "$work/cold" cold
echo "ten slowest steps of the cold build (s):"
# .ninja_log: start, end (ms), mtime, output, hash; a restat can list an output twice.
awk -F'\t' 'NR > 1 { t[$4] = ($2 - $1) / 1000 } END { for (o in t) printf "%8.1f  %s\n", t[o], o }' \
    "$work/cold/build/.ninja_log" | sort -rn | sed -n 1,10p
ccache -z >/dev/null 2>&1 || true
build_clone "$work/warm" warm
ccache -s 2>/dev/null | grep -iE 'hits|misses' || true
