#!/usr/bin/env bash
# Writes small seed JPEGs for the JPEG fuzz harness into the given folder (default
# fuzz/corpus-jpeg-seeds): baseline, progressive, arithmetic, restarts, several subsamplings,
# RGB, grayscale, CMYK and a file cut short, made by cjpeg and ImageMagick.
set -euo pipefail
out=${1:-$(dirname "$0")/corpus-jpeg-seeds}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 33x21 gradient:red-blue -swirl 90 "$tmp/in.ppm"
i=0
for options in "" "-sample 1x1" "-sample 2x1" "-sample 1x2" "-sample 4x1" "-progressive" \
               "-arithmetic" "-restart 1" "-optimize -quality 30" "-rgb" "-grayscale" \
               "-progressive -sample 1x1 -arithmetic"; do
    # shellcheck disable=SC2086
    cjpeg $options -outfile "$out/cjpeg-$i.jpg" "$tmp/in.ppm"
    i=$((i + 1))
done
convert "$tmp/in.ppm" -colorspace CMYK "$out/magick-cmyk.jpg"
convert "$tmp/in.ppm" -interlace JPEG -density 300 -units PixelsPerInch "$out/magick-prog.jpg"
head -c 300 "$out/cjpeg-0.jpg" > "$out/cut.jpg"
ls "$out" | wc -l
