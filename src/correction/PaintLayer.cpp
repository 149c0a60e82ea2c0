/*
 * Repaints an image row by row, with one action for pixels inside the mask and another for those
 * outside. PaintLayer checks the shapes first, then picks the two actions by mode and hands them
 * to PaintRows, which runs them over bands of rows. The actions work on single pixels and share
 * nothing they write to, so bands can run in any order.
 */
#include "base/ParallelRows.h"
#include "correction/MaskedRows.h"
#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <array>
#include <cmath>

using namespace pixel_loops;

namespace {

// Runs one row kernel over all rows, in bands over the threads, with progress.
template <class Inside, class Outside>
bool PaintRows(const TDIBImage& source, TDIBImage& target, const TBitMask& mask,
               TProgressRef progress, Inside inside, Outside outside) {
    const int32_t width = source.Width(), height = source.Height();
    return ParallelRows(
        height, std::ptrdiff_t(width) * 6,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t y = begin; y < end; ++y)
                WalkMaskedRow(source.TopRow(int(y)), target.TopRow(int(y)), width, mask.Rows[y],
                              inside, outside);
        },
        progress);
}

} // namespace

bool PaintLayer(const TDIBImage& source, TDIBImage& target, const TBitMask& mask,
                TProgressRef progress, TPixelColor color, int mode) {
    if (!SameShape(source, target) || !MaskCovers(mask, source)) return false;
    auto copy = [](const uint8_t* s, uint8_t* d) { CopyPixel(s, d); };

    if (mode == 2) {
        // The new colour depends only on the pixel's brightness: one entry per level.
        uint8_t k = MaxOfThree(color.Red, color.Green, color.Blue);
        // Black would make the division below divide by zero; with k at 1 its three zero channels
        // still give an all-black table.
        if (k == 0) k = 1;
        std::array<TPixelColor, 256> byBrightness;
        for (int m = 0; m < 256; ++m) {
            // For red 200, green 100, blue 50, k is 200; level 100 gives r = 0.5 and the entry
            // 100, 50, 25. No channel exceeds k, so the results stay within a byte.
            const float r = float(m) / float(k);
            // A level times a float is exact in double precision.
            byBrightness[m] = TPixelColor{uint8_t(std::trunc(double(color.Blue) * r)),
                                          uint8_t(std::trunc(double(color.Green) * r)),
                                          uint8_t(std::trunc(double(color.Red) * r))};
        }
        auto recolor = [&byBrightness](const uint8_t* s, uint8_t* d) {
            // The entry is fetched before d is written, because s and d are the same bytes when
            // painting in place.
            const TPixelColor c = byBrightness[MaxOfThree(s[0], s[1], s[2])];
            d[0] = c.Blue, d[1] = c.Green, d[2] = c.Red;
        };
        return PaintRows(source, target, mask, progress, recolor, copy);
    }
    if (mode == 3) {
        auto fill = [color](const uint8_t*, uint8_t* d) {
            d[0] = color.Blue, d[1] = color.Green, d[2] = color.Red;
        };
        return PaintRows(source, target, mask, progress, fill, copy);
    }
    if (mode == 4) {
        auto white = [](const uint8_t*, uint8_t* d) { d[0] = d[1] = d[2] = 255; };
        return PaintRows(source, target, mask, progress, copy, white);
    }
    // Other modes still visit every row, so a separate target ends up as a plain copy.
    return PaintRows(source, target, mask, progress, copy, copy);
}
