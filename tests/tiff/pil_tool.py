"""Pillow as an independent oracle for the TIFF library tests.

  pil_tool.py dump <in.tif> <out.raw>   prints "<mode> <width> <height>" and writes the pixels:
                                         CMYK images as they are, every other image as RGB
  pil_tool.py make <out.tif> <mode> <width> <height> <in.raw> <compression> [<palette.raw>]
                                         writes raw pixels (mode RGB, CMYK, P, 1 or L) as a TIFF
"""
import sys

from PIL import Image


def dump(path, out):
    with Image.open(path) as im:
        im.load()
        mode = im.mode
        pixels = im if mode == "CMYK" else im.convert("RGB")
        with open(out, "wb") as f:
            f.write(pixels.tobytes())
        print(mode, im.width, im.height)


def make(out, mode, width, height, raw, compression, palette=None):
    with open(raw, "rb") as f:
        data = f.read()
    im = Image.frombytes(mode, (int(width), int(height)), data)
    if palette:
        with open(palette, "rb") as f:
            im.putpalette(f.read())
    im.save(out, format="TIFF", compression=None if compression == "raw" else compression)


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(*sys.argv[2:])
    else:
        make(*sys.argv[2:])
