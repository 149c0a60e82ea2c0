/*
 * Finds dark and bright pixels by the sum of their three channels. FindExtremePixels keeps two
 * ranked lists in one walk over the rectangle and returns the last entry of each, so that a few
 * stray pixels do not decide the result; FindExtremePixel returns the single darkest or brightest
 * one.
 */
#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <algorithm>
#include <array>
#include <functional>

using namespace pixel_loops;

namespace {

struct TRankedPixel {
    TPixelColor Color;
    int Sum;
};

// The `size` best pixels so far, best first; `Better(a, b)` orders sums strictly, so a pixel
// goes below every entry that is at least as good and the first one found wins ties.
template <class Better> class TRankList {
  public:
    TRankList(int size, TPixelColor emptyColor, int emptySum) : size_(size), emptySum_(emptySum) {
        entries_.fill(TRankedPixel{emptyColor, emptySum});
    }

    void Offer(TPixelColor color, int sum) {
        // Most of the work is saved here: a sum no better than the worst entry cannot enter the
        // list.
        if (!Better()(sum, entries_[size_ - 1].Sum)) return;
        int i = size_ - 1;
        // Worse entries move down one place and the last drops out. A dark list of 10, 20, 30
        // offered 15 becomes 10, 15, 20.
        for (; i > 0 && Better()(sum, entries_[i - 1].Sum); --i)
            entries_[i] = entries_[i - 1];
        entries_[i] = TRankedPixel{color, sum};
    }

    // The last entry filled, if any.
    void TakeLast(TPixelColor& color) const {
        // With fewer pixels than places, the worst pixel found is taken; with none at all, the
        // caller's colour stays as it was.
        for (int i = size_ - 1; i >= 0; --i)
            if (entries_[i].Sum != emptySum_) {
                color = entries_[i].Color;
                return;
            }
    }

  private:
    // Room for the largest list; the constructor does not check size, so callers must keep it
    // within 1..100.
    std::array<TRankedPixel, 100> entries_;
    int size_;
    int emptySum_;
};

} // namespace

void FindExtremePixels(const TDIBImage& image, const std::optional<TWorkRect>& rect,
                       const TBitMask& mask, TPixelColor& dark, TPixelColor& bright, bool skipZero,
                       bool skipSaturated, int n, int m) {
    if (!IsPixelImage(image)) return;
    const bool useMask = mask.Allocated();
    if (useMask && !MaskCovers(mask, image)) return;
    const TWorkRect r = ClipRect(GetWorkRect(rect, image), image.Width(), image.Height());
    // Dark entries start white with sum 766, bright entries black with sum -1: both empty.
    TRankList<std::less<int>> darkList(std::clamp(n, 1, 100), TPixelColor{255, 255, 255}, 766);
    TRankList<std::greater<int>> brightList(std::clamp(m, 1, 100), TPixelColor{0, 0, 0}, -1);
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const uint8_t* row = image.TopRow(y);
        for (int32_t x = r.Left; x < r.Right; ++x) {
            if (useMask && !MaskBit(mask.Rows[y], x)) continue;
            const uint8_t* p = row + PixelOffset(x);
            const TPixelColor c{p[0], p[1], p[2]};
            const int sum = c.Blue + c.Green + c.Red;
            // The two skips are independent: a pixel with a channel at 255 can still enter the
            // dark list, and one with a channel at 0 the bright list.
            if (!(skipSaturated && (c.Blue == 255 || c.Green == 255 || c.Red == 255)))
                brightList.Offer(c, sum);
            if (!(skipZero && (c.Blue == 0 || c.Green == 0 || c.Red == 0))) darkList.Offer(c, sum);
        }
    }
    brightList.TakeLast(bright);
    darkList.TakeLast(dark);
}

void FindExtremePixel(const TDIBImage& image, const std::optional<TWorkRect>& rect, int mode,
                      TPixelColor& color, bool skip) {
    if (mode != 1 && mode != 2) return;
    const bool darkest = mode == 1;
    TPixelColor best = darkest ? TPixelColor{255, 255, 255} : TPixelColor{0, 0, 0};
    int bestSum = darkest ? 765 : 0;
    if (IsPixelImage(image)) {
        const TWorkRect r = ClipRect(GetWorkRect(rect, image), image.Width(), image.Height());
        const uint8_t ignored = darkest ? 0 : 255;
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            const uint8_t* p = image.TopRow(y) + PixelOffset(r.Left);
            for (int32_t x = r.Left; x < r.Right; ++x, p += 3) {
                if (skip && (p[0] == ignored || p[1] == ignored || p[2] == ignored)) continue;
                const int sum = p[0] + p[1] + p[2];
                if (darkest ? sum < bestSum : sum > bestSum) {
                    best = TPixelColor{p[0], p[1], p[2]};
                    bestSum = sum;
                }
            }
        }
    }
    // When no pixel qualifies this still writes the starting colour, white for the darkest and
    // black for the brightest; only an unknown mode leaves color alone.
    color = best;
}
