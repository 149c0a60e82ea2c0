#!/usr/bin/env bash
# Writes small seed files for the HEIF, AVIF, JPEG XL and camera raw harnesses into
# <folder>/heif, /avif, /jxl and /raw (default fuzz/corpus-formats-seeds), made by the formats'
# own encoders (heif-enc, avifenc, cjxl) and, for raw, a DNG written with Python's struct.
set -euo pipefail
out=${1:-$(dirname "$0")/corpus-formats-seeds}
mkdir -p "$out/heif" "$out/avif" "$out/jxl" "$out/raw"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 24x16 gradient:red-blue -swirl 90 "$tmp/in.png"
convert "$tmp/in.png" -alpha set -channel A -evaluate set 50% "$tmp/alpha.png"
convert "$tmp/in.png" -depth 16 "$tmp/deep.png"
q() { "$@" >/dev/null 2>&1; }
q heif-enc -q 50 -o "$out/heif/plain.heic" "$tmp/in.png"
q heif-enc -q 50 -o "$out/heif/alpha.heic" "$tmp/alpha.png"
q heif-enc -b 10 -q 50 -o "$out/heif/deep.heic" "$tmp/deep.png"
q avifenc -s 10 "$tmp/in.png" "$out/heif/av1.heif"
q avifenc -s 10 "$tmp/in.png" "$out/avif/plain.avif"
q avifenc -s 10 "$tmp/alpha.png" "$out/avif/alpha.avif"
q avifenc -s 10 -d 10 --cicp 12/13/6 "$tmp/deep.png" "$out/avif/deep.avif"
q avifenc -s 10 --irot 1 --imir 0 "$tmp/in.png" "$out/avif/turned.avif"
q cjxl -e 1 "$tmp/in.png" "$out/jxl/plain.jxl"
q cjxl -e 1 "$tmp/alpha.png" "$out/jxl/alpha.jxl"
q cjxl -e 1 -d 0 "$tmp/deep.png" "$out/jxl/deep.jxl"
convert "$tmp/in.png" -colorspace gray "$tmp/gray.png"
q cjxl -e 1 "$tmp/gray.png" "$out/jxl/gray.jxl"
/usr/bin/python3 - "$out/raw/linear.dng" <<'PY'
import struct, sys
# A 24 x 24 linear DNG: three 16-bit samples per pixel, a colour matrix and a white balance.
w = h = 24
data = b''.join(struct.pack('<3H', (x * 2700) % 65536, (y * 2700) % 65536, 30000)
                for y in range(h) for x in range(w))
tags = []
def tag(code, kind, count, value):
    tags.append((code, kind, count, value))
def srational(values):
    return b''.join(struct.pack('<ii', int(v * 10000), 10000) for v in values)
extra = []
def blob(b):
    extra.append(b)
    return b
tag(254, 4, 1, 0); tag(256, 3, 1, w); tag(257, 3, 1, h)
tag(258, 3, 3, blob(struct.pack('<3H', 16, 16, 16))); tag(259, 3, 1, 1); tag(262, 3, 1, 34892)
tag(271, 2, 4, b'Tin\0'); tag(273, 4, 1, 'data'); tag(277, 3, 1, 3); tag(278, 3, 1, h)
tag(279, 4, 1, len(data)); tag(284, 3, 1, 1)
tag(50706, 1, 4, b'\1\4\0\0'); tag(50708, 2, 4, b'Tin\0')
tag(50721, 10, 9, blob(srational([3.24, -1.54, -0.5, -0.97, 1.88, 0.04, 0.06, -0.2, 1.06])))
tag(50728, 5, 3, blob(struct.pack('<6I', 1, 1, 1, 1, 1, 1))); tag(50778, 3, 1, 21)
ifd_at = 8
ifd_size = 2 + 12 * len(tags) + 4
pos = ifd_at + ifd_size
out_extra = b''
entries = b''
offsets = {}
for code, kind, count, value in tags:
    if isinstance(value, bytes) and len(value) > 4:
        entries += struct.pack('<HHII', code, kind, count, pos + len(out_extra))
        out_extra += value
        continue
    if value == 'data':
        value = pos + len(out_extra) + 0  # patched below
        offsets['data'] = len(entries)
    if isinstance(value, bytes):
        entries += struct.pack('<HHI', code, kind, count) + value.ljust(4, b'\0')
    elif kind == 3:
        entries += struct.pack('<HHIHH', code, kind, count, value, 0)
    else:
        entries += struct.pack('<HHII', code, kind, count, value)
data_at = pos + len(out_extra)
e = bytearray(entries)
struct.pack_into('<I', e, offsets['data'] + 8, data_at)
with open(sys.argv[1], 'wb') as f:
    f.write(b'II*\0' + struct.pack('<I', ifd_at) + struct.pack('<H', len(tags)) + bytes(e) +
            b'\0\0\0\0' + out_extra + data)
PY
