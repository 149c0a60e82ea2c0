#pragma once
// Tiny images for the correction tests, addressed by picture row (0 = top) through the raw
// bottom-up layout, so the tests do not lean on the code under test to find rows.
#include "correction/ColorArithmetic.h"
#include "image/DIBImage.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace testimg {

inline void Make(TDIBImage& image, int width, int height) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    image.Allocate(h);
    std::memset(image.Bits, 0, size_t(image.ImageSize()));
}

inline uint8_t* At(TDIBImage& image, int x, int y) {
    const int stride = (image.Width() * 3 + 3) / 4 * 4;
    return image.Bits + (image.Height() - 1 - y) * stride + 3 * x;
}

// Red, green, blue, as colours are written in the tests.
inline void Set(TDIBImage& image, int x, int y, int red, int green, int blue) {
    uint8_t* p = At(image, x, y);
    p[0] = uint8_t(blue), p[1] = uint8_t(green), p[2] = uint8_t(red);
}

inline TPixelColor Get(TDIBImage& image, int x, int y) {
    const uint8_t* p = At(image, x, y);
    return TPixelColor{p[0], p[1], p[2]};
}

// A deterministic pseudo-random image (with some pure black, white and gray pixels).
inline void Noise(TDIBImage& image, int width, int height, uint32_t seed) {
    Make(image, width, height);
    uint32_t s = seed;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return uint8_t(s >> 24);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int kind = next() % 16;
            if (kind == 0)
                Set(image, x, y, 0, 0, 0);
            else if (kind == 1)
                Set(image, x, y, 255, 255, 255);
            else if (kind == 2) {
                const uint8_t v = next();
                Set(image, x, y, v, v, v);
            } else
                Set(image, x, y, next(), next(), next());
        }
}

// All pixel bytes (without row padding), top row first.
inline std::vector<uint8_t> Pixels(TDIBImage& image) {
    std::vector<uint8_t> v;
    for (int y = 0; y < image.Height(); ++y)
        v.insert(v.end(), At(image, 0, y), At(image, 0, y) + 3 * image.Width());
    return v;
}

} // namespace testimg

inline std::ostream& operator<<(std::ostream& os, const TPixelColor& c) {
    return os << "(R" << int(c.Red) << " G" << int(c.Green) << " B" << int(c.Blue) << ")";
}
