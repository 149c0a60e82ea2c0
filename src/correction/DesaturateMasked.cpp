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
    auto gray = [](const uint8_t* s, uint8_t* d) {
        d[0] = d[1] = d[2] = MaxOfThree(s[0], s[1], s[2]);
    };
    auto copy = [](const uint8_t* s, uint8_t* d) { CopyPixel(s, d); };
    const int32_t width = source.Width(), height = source.Height();
    for (int32_t y = 0; y < height; ++y) {
        WalkMaskedRow(source.TopRow(y), target.TopRow(y), width, useMask ? mask.Rows[y] : nullptr,
                      gray, copy);
        if (!progress(Fraction(y + 1, height))) return false;
    }
    return true;
}
