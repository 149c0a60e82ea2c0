#!/usr/bin/env bash
# Writes small seed files for the converting readers' fuzz harnesses into <folder>/bmp,
# <folder>/tiff and <folder>/png (default fuzz/corpus-open-seeds): the kinds of BMP, TIFF, PNG and
# WebP that other programs write, made by ImageMagick and Pillow.
set -euo pipefail
out=${1:-$(dirname "$0")/corpus-open-seeds}
mkdir -p "$out/bmp" "$out/tiff" "$out/png"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 13x9 gradient:red-blue -swirl 90 "$tmp/in.png"
convert "$tmp/in.png" -alpha set -channel A -evaluate set 50% "$tmp/alpha.png"

b=$out/bmp
convert "$tmp/in.png" -type Palette -compress None "BMP3:$b/p8.bmp"
convert "$tmp/in.png" -type Palette -compress RLE "BMP3:$b/rle8.bmp"
convert "$tmp/in.png" -colors 16 -compress None "BMP3:$b/p4.bmp"
convert "$tmp/in.png" -monochrome "BMP3:$b/p1.bmp"
convert "$tmp/in.png" -define bmp:subtype=RGB565 "$b/565.bmp"
convert "$tmp/in.png" -define bmp:subtype=RGB555 "$b/555.bmp"
convert "$tmp/alpha.png" "$b/alpha.bmp"
convert "$tmp/in.png" "BMP2:$b/core.bmp"
/usr/bin/python3 - "$tmp/in.png" "$b" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
im.convert('RGBA').save(sys.argv[2] + '/pillow32.bmp')
im.convert('1').save(sys.argv[2] + '/pillow1.bmp')
# RLE4: runs, an absolute run, a delta and the end mark, behind a 16-colour table.
import struct
table = b''.join(bytes((i * 16, 255 - i * 16, i * 8, 0)) for i in range(16))
rle = bytes([5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 1, 1, 4, 0xAB, 0, 0, 0, 1])
head = struct.pack('<IiiHHIIiiII', 40, 7, 3, 1, 4, 2, len(rle), 0, 0, 16, 0)
off = 14 + len(head) + len(table)
open(sys.argv[2] + '/rle4.bmp', 'wb').write(b'BM' + struct.pack('<IHHI', off + len(rle), 0, 0, off) + head + table + rle)
PY

t=$out/tiff
for c in LZW Zip JPEG None; do convert "$tmp/in.png" -compress $c "$t/rgb-$c.tif"; done
convert "$tmp/in.png" -compress LZW -define tiff:predictor=2 "$t/predictor.tif"
convert "$tmp/in.png" -compress LZW -define tiff:tile-geometry=16x16 "$t/tiled.tif"
convert "$tmp/in.png" -interlace Plane "$t/planar.tif"
convert "$tmp/in.png" -depth 16 "$t/rgb16.tif"
convert "$tmp/in.png" -colorspace Gray -compress Zip "$t/gray.tif"
convert "$tmp/in.png" -type Palette "$t/palette.tif"
convert "$tmp/in.png" -monochrome -compress Group4 "$t/g4.tif"
convert "$tmp/in.png" -monochrome -compress Fax "$t/g3.tif"
convert "$tmp/alpha.png" -compress LZW "$t/rgba.tif"
convert "$tmp/in.png" -colorspace CMYK "$t/cmyk.tif"
convert "$tmp/in.png" "TIFF64:$t/big.tif"

p=$out/png
cp "$tmp/in.png" "$tmp/alpha.png" "$p/"
convert "$tmp/in.png" -colorspace Gray "$p/gray.png"
convert "$tmp/in.png" -depth 16 "PNG48:$p/rgb16.png"
convert "$tmp/in.png" -type Palette "PNG8:$p/palette.png"
/usr/bin/python3 -c "from PIL import Image; Image.open('$tmp/alpha.png').save('$p/lossless.webp', lossless=True); Image.open('$tmp/in.png').save('$p/lossy.webp')"
ls "$out"/* | wc -l
