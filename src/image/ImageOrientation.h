#pragma once
#include "image/DIBImage.h"

#include <memory>

// The picture an EXIF or TIFF orientation (1..8) describes, made upright: 2 mirrors, 3 turns
// half round, 4 flips, 5 transposes, 6 turns a quarter clockwise, 7 transverses, 8 turns a
// quarter anticlockwise. Orientation 1 and values outside 1..8 leave the image as it is. A
// 24-bit image only; false (image unchanged) when memory is short.
bool TurnUpright(std::unique_ptr<TDIBImage>& image, int orientation);
