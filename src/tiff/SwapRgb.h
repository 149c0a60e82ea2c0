#pragma once
#include <cstddef>
#include <cstdint>

namespace tifflib {

// Copies count 3-byte pixels, turning the byte order of each around (red, green, blue to blue,
// green, red and back). Source and target do not overlap. Processors with SSSE3 get a byte
// shuffle of five pixels per step, chosen when the library loads.
void SwapRgb(uint8_t* __restrict target, const uint8_t* __restrict source, size_t count);

} // namespace tifflib
