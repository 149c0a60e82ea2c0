#pragma once
#include "image/DIBImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Pictures for the tests, without Qt: the core's tests and the frame's use the same ones.

// A 24-bit picture of the size, its pixels for the caller to fill.
inline std::unique_ptr<TDIBImage> BlankImage(int width, int height) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    auto image = std::make_unique<TDIBImage>();
    EXPECT_TRUE(image->Allocate(h));
    return image;
}

// A picture of the size whose bytes count up in sevens from seed, so that any two differ.
inline std::unique_ptr<TDIBImage> MakeImage(int width, int height, uint8_t seed = 0) {
    auto image = BlankImage(width, height);
    for (int64_t i = 0; i < image->ImageSize(); ++i)
        image->Bits[i] = uint8_t(i * 7 + seed);
    return image;
}

// The two pictures have the same size and the same pixels (row padding aside).
inline bool SamePixels(const TDIBImage& a, const TDIBImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.TopRow(y), b.TopRow(y), size_t(a.Width()) * 3) != 0) return false;
    return true;
}

// A 24-bit picture's pixels as RGB samples, top row first.
inline std::vector<uint8_t> ImageRgb(const TDIBImage& image) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const uint8_t* p = image.TopRow(y) + 3 * x;
            rgb.insert(rgb.end(), {p[2], p[1], p[0]});
        }
    return rgb;
}
