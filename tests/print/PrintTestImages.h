#pragma once
#include "image/DIBImage.h"

#include <cstring>
#include <memory>

// A grey 24-bit image of the given size and resolution (pixels per metre, 0 for none).
inline std::unique_ptr<TDIBImage> MakePrintImage(int width, int height, int ppmX = 0,
                                                 int ppmY = 0) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biXPelsPerMeter = ppmX;
    h.biYPelsPerMeter = ppmY;
    auto image = std::make_unique<TDIBImage>();
    image->Allocate(h);
    if (image->Bits) std::memset(image->Bits, 128, size_t(image->ImageSize()));
    return image;
}
