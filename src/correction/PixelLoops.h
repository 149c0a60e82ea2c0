#pragma once
// Helpers shared by the pixel routines' wrappers (not part of the engine's interface).
#include "correction/BitMask.h"
#include "image/DIBImage.h"

#include <cstdint>

namespace pixel_loops {

// A 24-bit image with pixels.
inline bool IsPixelImage(const TDIBImage& image) {
    return image.Header && image.Bits && image.Header->biBitCount == 24 && image.Width() > 0 &&
           image.Height() > 0;
}

// Source and target can be walked together: both 24-bit with the same width and height.
inline bool SameShape(const TDIBImage& source, const TDIBImage& target) {
    return IsPixelImage(source) && IsPixelImage(target) && source.Width() == target.Width() &&
           source.Height() == target.Height();
}

// The mask has rows for every pixel of the image.
inline bool MaskCovers(const TBitMask& mask, const TDIBImage& image) {
    return mask.Allocated() && mask.Width >= image.Width() && mask.Height >= image.Height();
}

inline bool MaskBit(const uint8_t* row, int32_t x) {
    return row[x >> 3] & (0x80 >> (x & 7));
}

// The fraction of rows done, as the progress callback takes it.
inline float Fraction(int64_t done, int64_t total) {
    return float(done) / float(total);
}

} // namespace pixel_loops
