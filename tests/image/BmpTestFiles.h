#pragma once
// Small BMP files put together byte by byte for the tests, and the pixels they hold.
#include "image/DIBImage.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace bmptest {

// The colour the tests put at (x, y), y counted from the top.
inline TPixelColor PixelAt(int x, int y) {
    return {uint8_t(x * 40 + y), uint8_t(y * 50 + 7), uint8_t((x + y) * 30 + 1)};
}

inline int Stride24(int width) {
    return (width * 3 + 3) / 4 * 4;
}

// 24-bit rows of PixelAt as a file stores them: bottom row first, or top row first.
inline std::vector<uint8_t> Rows24(int width, int height, bool topDown = false) {
    std::vector<uint8_t> rows;
    for (int i = 0; i < height; ++i) {
        int y = topDown ? i : height - 1 - i;
        for (int x = 0; x < width; ++x) {
            TPixelColor c = PixelAt(x, y);
            rows.insert(rows.end(), {c.Blue, c.Green, c.Red});
        }
        rows.resize(rows.size() + size_t(Stride24(width) - 3 * width), 0);
    }
    return rows;
}

struct BmpSpec {
    uint32_t infoSize = 40; // 12 writes the core header; more than 40 pads it with 0xCC
    int32_t width = 3;
    int32_t height = 2;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    std::vector<uint8_t> table;                 // colour-table bytes as stored
    size_t gap = 0;                             // 0xCC bytes between the table and the pixels
    std::optional<uint32_t> pixelOffset;        // default: where the pixels really start
    std::optional<std::vector<uint8_t>> pixels; // default: Rows24(width, |height|, height < 0)
};

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

inline std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
    std::vector<uint8_t> info;
    Put32(info, s.infoSize);
    if (s.infoSize == 12) {
        Put16(info, uint32_t(s.width));
        Put16(info, uint32_t(s.height));
        Put16(info, s.planes);
        Put16(info, s.bitCount);
    } else {
        Put32(info, uint32_t(s.width));
        Put32(info, uint32_t(s.height));
        Put16(info, s.planes);
        Put16(info, s.bitCount);
        Put32(info, s.compression);
        Put32(info, s.sizeImage);
        Put32(info, uint32_t(s.xPelsPerMeter));
        Put32(info, uint32_t(s.yPelsPerMeter));
        Put32(info, s.clrUsed);
        Put32(info, 0);
        // An absurd size is only stated, the file keeps the 40 bytes.
        if (s.infoSize <= 4096) info.resize(std::max<size_t>(s.infoSize, 40), 0xCC);
    }
    std::vector<uint8_t> pixels =
        s.pixels ? *s.pixels : Rows24(s.width, s.height < 0 ? -s.height : s.height, s.height < 0);
    uint32_t start = uint32_t(14 + info.size() + s.table.size() + s.gap);
    std::vector<uint8_t> file = {'B', 'M'};
    Put32(file, uint32_t(start + pixels.size()));
    Put32(file, 0);
    Put32(file, s.pixelOffset.value_or(start));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), s.table.begin(), s.table.end());
    file.resize(file.size() + s.gap, 0xCC);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// RLE8 data painting every pixel of a width x height picture with colour `index` in runs of up
// to 255, each row closed by an end-of-row mark and the last by the end-of-picture mark.
inline std::vector<uint8_t> RleRows(int width, int height, uint8_t index) {
    std::vector<uint8_t> data;
    for (int y = 0; y < height; ++y) {
        for (int left = width; left > 0; left -= 255)
            data.insert(data.end(), {uint8_t(std::min(left, 255)), index});
        data.insert(data.end(), {0, uint8_t(y + 1 == height ? 1 : 0)});
    }
    return data;
}

} // namespace bmptest
