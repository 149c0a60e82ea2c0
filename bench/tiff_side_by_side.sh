#!/usr/bin/env bash
# Times our TIFF library against libtiff's tiffcp on the same 6000 × 4000 24-bit files, in one run:
# copying an uncompressed file, a PackBits file (both written uncompressed) and writing LZW.
# Usage: bench/tiff_side_by_side.sh [build folder with -DTINTWISE_BUILD_BENCH=ON]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
copy=$build/bin/tiff_copy
[[ -x $copy ]] || { echo "build $copy first (cmake -DTINTWISE_BUILD_BENCH=ON)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A photograph-like source: gradients with a little noise, uncompressed, strips of 8 rows.
convert -size 6000x4000 gradient:navy-orange -attenuate 0.2 +noise Uniform -depth 8 \
    -type TrueColor -compress None "$work/src.tif"
tiffcp -c packbits "$work/src.tif" "$work/packbits.tif"

run() { # name, command...: mean wall, user and system time over several runs
    local name=$1
    shift
    if command -v hyperfine >/dev/null; then
        hyperfine --warmup 2 --runs 10 --style none --export-csv "$work/t.csv" "$*" >/dev/null 2>&1
        tail -1 "$work/t.csv" | awk -F, -v n="$name" \
            '{ printf "%-26s %7.1f ms  (user %6.1f ms, system %6.1f ms)\n", n, $2 * 1000, $5 * 1000, $6 * 1000 }'
    else
        local start end
        start=$(date +%s%N)
        for _ in 1 2 3 4 5; do "$@" >/dev/null; done
        end=$(date +%s%N)
        printf '%-26s %7d ms\n' "$name" $(((end - start) / 5000000))
    fi
}

for pair in "uncompressed:src.tif:none" "packbits:packbits.tif:none" "lzw-write:src.tif:lzw"; do
    IFS=: read -r what input method <<<"$pair"
    run "ours   $what" "$copy" "$work/$input" "$work/ours.tif" "$method"
    run "tiffcp $what" tiffcp -c "$method" "$work/$input" "$work/theirs.tif"
done
