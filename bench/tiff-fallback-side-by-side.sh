#!/usr/bin/env bash
# Reading a 6000 x 4000 LZW TIFF through the program's libtiff fall-back (whole process, into a
# 24-bit image) against `tiffcp -c none` converting the same file to an uncompressed one. The two
# run alternately, the order swapped every round; prints each side's minimum and median and the
# minimum and median of the per-round ratios ours / tiffcp.
# Usage: bench/tiff-fallback-side-by-side.sh [build folder, default build/bench] [rounds, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
rounds=${2:-15}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTWISE_BUILD_BENCH=ON \
      -DTINTWISE_BUILD_UI=OFF -DTINTWISE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target tiff_fallback_read >/dev/null
read=$build/bin/tiff_fallback_read

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A photograph-like picture: gradients with a little noise, LZW with the horizontal predictor as
# most writers store it.
convert -size 6000x4000 gradient:navy-orange -attenuate 0.2 +noise Uniform -depth 8 \
    -type TrueColor -compress None "$work/src.tif"
tiffcp -c lzw:2 "$work/src.tif" "$work/lzw.tif"
ls -l "$work/lzw.tif" | awk '{ printf "LZW file: %.1f MB\n", $5 / 1e6 }'

ms() { # command...: wall time of one run in milliseconds
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000)) | awk '{ printf "%.1f", $1 / 1000 }'
}
ours() { "$read" "$work/lzw.tif"; }
theirs() { tiffcp -c none "$work/lzw.tif" "$work/out.tif"; }

ours >/dev/null; theirs # warm the page cache
: >"$work/times"
for ((i = 0; i < rounds; i++)); do
    if ((i % 2 == 0)); then
        a=$(ms ours); b=$(ms theirs)
    else
        b=$(ms theirs); a=$(ms ours)
    fi
    echo "$a $b" >>"$work/times"
done
sort -n -k1 "$work/times" | awk '{ a[NR] = $1 } END { printf "ours    min %7.1f ms  median %7.1f ms\n", a[1], a[int((NR + 1) / 2)] }'
sort -n -k2 "$work/times" | awk '{ b[NR] = $2 } END { printf "tiffcp  min %7.1f ms  median %7.1f ms\n", b[1], b[int((NR + 1) / 2)] }'
awk '{ print $1 / $2 }' "$work/times" | sort -g |
    awk '{ r[NR] = $1 } END { printf "ratio ours/tiffcp  min %.3f  median %.3f  (%d rounds)\n", r[1], r[int((NR + 1) / 2)], NR }'
