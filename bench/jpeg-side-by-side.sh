#!/usr/bin/env bash
# JPEG load and save of one 6000 x 4000 picture: the program's codec (Google Benchmark, with
# libjpeg driven bare beside it) against djpeg and cjpeg (hyperfine) on the same file.
# Usage: bench/jpeg-side-by-side.sh [build folder, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTWISE_BUILD_BENCH=ON \
      -DTINTWISE_BUILD_UI=OFF -DTINTWISE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target jpeg_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TINTWISE_BENCH_JPEG=$work/source.jpg

echo "== Tintwise (Google Benchmark; the picture is written on first use)"
"$build/bin/jpeg_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

djpeg -ppm -outfile "$work/source.ppm" "$work/source.jpg"
echo
echo "== djpeg / cjpeg on the same picture (quality 75, slow integer DCT, baseline)"
hyperfine --warmup 2 --runs 10 --style basic \
    -n 'djpeg -> BMP' "djpeg -dct int -bmp -outfile /dev/null $work/source.jpg" \
    -n 'djpeg -> PPM' "djpeg -dct int -ppm -outfile /dev/null $work/source.jpg" \
    -n 'cjpeg <- PPM' "cjpeg -quality 75 -dct int -baseline -outfile $work/cjpeg.jpg $work/source.ppm"
