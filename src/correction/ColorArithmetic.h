#pragma once
#include "image/PixelColor.h"

#include <array>
#include <cstdint>

// Colour arithmetic of the correction engine: ranks, the ratio representation, channel-order
// classes and histogram statistics. Brightness of a colour is its largest channel throughout.

// 256 signed counts, index = level.
using THistogram = std::array<int32_t, 256>;

// A colour from its red, green and blue levels (stored blue, green, red).
inline TPixelColor MakeColor(uint8_t red, uint8_t green, uint8_t blue) {
    return TPixelColor{blue, green, red};
}

// Packs a colour into 32 bits: blue in bits 0-7, green 8-15, red 16-23.
inline uint32_t PackColor(TPixelColor c) {
    return uint32_t(c.Blue) | uint32_t(c.Green) << 8 | uint32_t(c.Red) << 16;
}
inline TPixelColor UnpackColor(uint32_t v) {
    return TPixelColor{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};
}

// The k-th smallest of three values: k = 1 minimum, 2 median, 3 maximum (other k: maximum).
int RankOfThree(int a, int b, int c, int k);

// The largest of three levels: the brightness of a colour.
inline uint8_t MaxOfThree(uint8_t a, uint8_t b, uint8_t c) {
    uint8_t m = a > b ? a : b;
    return m > c ? m : c;
}

// The ratio table: entry i * 256 + j is Round(100 * i / j) for j >= 1 (0..25500) and 100 * i for
// j = 0. Built on first use, read-only afterwards; pixel loops fetch the pointer once.
const uint16_t* RatioTable();

// The percent ratio of level i to level j (entry (i, j) of the ratio table).
inline uint16_t RatioOf(uint8_t i, uint8_t j) {
    return RatioTable()[i * 256 + j];
}

// The channel-order class 1..6 of a colour; ties go to the lower class, gray is class 1:
// 1 r>=g>=b, 2 r>=b>=g, 3 g>=r>=b, 4 g>=b>=r, 5 b>=r>=g, 6 b>=g>=r.
inline int ChannelOrderClass(uint8_t r, uint8_t g, uint8_t b) {
    if (r >= g && g >= b) return 1;
    if (r >= b && b >= g) return 2;
    if (g >= r && r >= b) return 3;
    if (g >= b && b >= r) return 4;
    if (b >= r && r >= g) return 5;
    return 6;
}

// The rounded mean level of a histogram (ties to even); 0 for an empty histogram.
uint8_t HistogramMean(const THistogram& h);

// The first level at which the running count reaches `count`, walking from the dark end
// (direction 1) or from the bright end (any other direction); 0 (dark) or 255 (bright) when the
// count is never reached.
uint8_t HistogramLimit(const THistogram& h, uint16_t count, int direction);
