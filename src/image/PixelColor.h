#pragma once
#include <cstdint>

// A colour in the pixel order of the image: blue, green, red.
struct TPixelColor {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    friend bool operator==(const TPixelColor&, const TPixelColor&) = default;
};
static_assert(sizeof(TPixelColor) == 3);
