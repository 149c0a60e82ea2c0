#pragma once
// The row walk shared by the routines that treat mask pixels one way and the rest another.
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pixel_loops {

// Copies a pixel unless source and target are the same place.
inline void CopyPixel(const uint8_t* s, uint8_t* d) {
    if (s != d) std::memcpy(d, s, 3);
}

// Calls inside(s, d) for the pixels whose mask bit is set and outside(s, d) for the others, one
// mask byte per eight pixels. maskRow null counts every pixel as inside.
template <class Inside, class Outside>
inline void WalkMaskedRow(const uint8_t* s, uint8_t* d, int32_t width, const uint8_t* maskRow,
                          Inside inside, Outside outside) {
    if (!maskRow) {
        for (int32_t x = 0; x < width; ++x, s += 3, d += 3)
            inside(s, d);
        return;
    }
    for (int32_t x0 = 0; x0 < width; x0 += 8, s += 24, d += 24) {
        const uint8_t bits = maskRow[x0 >> 3];
        const int n = std::min<int32_t>(8, width - x0);
        if (bits == 0xFF && n == 8) {
            for (int i = 0; i < 8; ++i)
                inside(s + 3 * i, d + 3 * i);
        } else if (bits == 0) {
            for (int i = 0; i < n; ++i)
                outside(s + 3 * i, d + 3 * i);
        } else {
            for (int i = 0; i < n; ++i) {
                if (bits & (0x80 >> i))
                    inside(s + 3 * i, d + 3 * i);
                else
                    outside(s + 3 * i, d + 3 * i);
            }
        }
    }
}

} // namespace pixel_loops
