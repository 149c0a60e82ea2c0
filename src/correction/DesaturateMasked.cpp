/*
 * Turns the pixels selected by the mask gray at the level of their brightest channel and copies
 * the others, working over the rows in parallel; a mismatched target or mask is refused before
 * anything is written.
 */
#include "base/ParallelRows.h"
#include "correction/MaskedRows.h"
#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

using namespace pixel_loops;

bool DesaturateMasked(const TDIBImage& source, TDIBImage& target, const TBitMask& mask,
                      TProgressRef progress) {
    if (!SameShape(source, target)) return false;
    // Without rows the mask selects every pixel.
    const bool useMask = mask.Allocated();
    if (useMask && !MaskCovers(mask, source)) return false;
    // Blue 10, green 200, red 90 becomes 200 in all three. The maximum is computed before the
    // first store, so source and target may be the same pixel.
    auto gray = [](const uint8_t* s, uint8_t* d) {
        d[0] = d[1] = d[2] = MaxOfThree(s[0], s[1], s[2]);
    };
    auto copy = [](const uint8_t* s, uint8_t* d) { CopyPixel(s, d); };
    const int32_t width = source.Width(), height = source.Height();
    return ParallelRows(
        height, std::ptrdiff_t(width) * 6,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t y = begin; y < end; ++y)
                WalkMaskedRow(source.TopRow(int(y)), target.TopRow(int(y)), width,
                              useMask ? mask.Rows[y] : nullptr, gray, copy);
        },
        progress);
}
