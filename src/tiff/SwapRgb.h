#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tifflib {

// Copies count 3-byte pixels, turning the byte order of each around (red, green, blue to blue,
// green, red and back). Four pixels at a time, through a 12-byte block the compiler keeps in
// registers.
inline void SwapRgb(uint8_t* __restrict target, const uint8_t* __restrict source, size_t count) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4, source += 12, target += 12) {
        uint8_t s[12], d[12];
        std::memcpy(s, source, 12);
        for (int p = 0; p < 12; p += 3)
            d[p] = s[p + 2], d[p + 1] = s[p + 1], d[p + 2] = s[p];
        std::memcpy(target, d, 12);
    }
    for (; i < count; ++i, source += 3, target += 3) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
    }
}

} // namespace tifflib
