#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <cstring>
#include <memory>

using namespace pixel_loops;

namespace {

// Which boxes admit each pair of levels and each brightness, one bit per box. A pixel lies in
// some box exactly when the three sets meet, so the pixel loop needs no search over the boxes
// (and, the first box that contains a pixel being enough, none of them has to be named).
template <class Bits> struct TBoxTables {
    std::unique_ptr<Bits[]> ByRG{new Bits[65536]}; // index red * 256 + green
    std::unique_ptr<Bits[]> ByBG{new Bits[65536]}; // index blue * 256 + green
    Bits ByM[256];

    explicit TBoxTables(const std::vector<TColorBox>& boxes) {
        const uint16_t* ratios = RatioTable();
        std::memset(ByM, 0, sizeof ByM);
        for (int pair = 0; pair < 65536; ++pair) {
            const uint16_t ratio = ratios[pair];
            Bits rg = 0, bg = 0;
            for (size_t i = 0; i < boxes.size(); ++i) {
                const Bits bit = Bits(Bits(1) << i);
                if (boxes[i].MinRG <= ratio && ratio <= boxes[i].MaxRG) rg |= bit;
                if (boxes[i].MinBG <= ratio && ratio <= boxes[i].MaxBG) bg |= bit;
            }
            ByRG[pair] = rg;
            ByBG[pair] = bg;
        }
        for (int m = 0; m < 256; ++m)
            for (size_t i = 0; i < boxes.size(); ++i)
                if (boxes[i].MinM <= m && m <= boxes[i].MaxM) ByM[m] |= Bits(Bits(1) << i);
    }

    bool Contains(const uint8_t* p) const {
        const int b = p[0], g = p[1], r = p[2];
        return (ByRG[r * 256 + g] & ByBG[b * 256 + g] & ByM[MaxOfThree(p[0], p[1], p[2])]) != 0;
    }
};

// More boxes than bits: try them in order.
struct TBoxList {
    const std::vector<TColorBox>& Boxes;
    const uint16_t* Ratios = RatioTable();

    bool Contains(const uint8_t* p) const {
        const uint16_t rg = Ratios[p[2] * 256 + p[1]], bg = Ratios[p[0] * 256 + p[1]];
        const uint8_t m = MaxOfThree(p[0], p[1], p[2]);
        for (const TColorBox& box : Boxes)
            if (box.MinRG <= rg && rg <= box.MaxRG && box.MinBG <= bg && bg <= box.MaxBG &&
                box.MinM <= m && m <= box.MaxM)
                return true;
        return false;
    }
};

template <class Test>
bool MarkRows(const TDIBImage& image, const Test& test, TBitMask& mask, const TWorkRect& r,
              TProgressRef progress) {
    if (r.Left >= r.Right) {
        // Nothing to test, but the rows are still reported, as for an empty box list.
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            if (!progress(Fraction(y - r.Top + 1, r.Bottom - r.Top))) return false;
        return true;
    }
    const int32_t firstByte = r.Left >> 3, lastByte = (r.Right - 1) >> 3;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const uint8_t* row = image.TopRow(y);
        uint8_t* bits = mask.Rows[y];
        // A mask byte at a time: its set bits inside the rectangle are the pixels to test.
        for (int32_t i = firstByte; i <= lastByte; ++i) {
            uint8_t inside = 0xFF;
            if (i == firstByte) inside &= uint8_t(0xFF >> (r.Left & 7));
            if (i == lastByte) inside &= uint8_t(0xFF << (7 - ((r.Right - 1) & 7)));
            const uint8_t candidates = bits[i] & inside;
            if (candidates == 0) continue;
            uint8_t keep = 0;
            const uint8_t* p = row + 3 * (8 * i);
            for (int b = 0; b < 8; ++b)
                if ((candidates & (0x80 >> b)) && test.Contains(p + 3 * b))
                    keep |= uint8_t(0x80 >> b);
            bits[i] = uint8_t((bits[i] & ~candidates) | keep);
        }
        if (!progress(Fraction(y - r.Top + 1, r.Bottom - r.Top))) return false;
    }
    return true;
}

} // namespace

bool MarkLayer(const TDIBImage& image, const std::vector<TColorBox>& boxes, TBitMask& mask,
               const std::optional<TWorkRect>& rect, TProgressRef progress) {
    if (!IsPixelImage(image) || !MaskCovers(mask, image)) return false;
    const TWorkRect r = ClipRect(GetWorkRect(rect, image), image.Width(), image.Height());
    if (boxes.empty()) {
        // No box contains anything.
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            FillMaskRect(mask, TWorkRect{r.Left, y, r.Right, y + 1}, false);
            if (!progress(Fraction(y - r.Top + 1, r.Bottom - r.Top))) return false;
        }
        return true;
    }
    if (boxes.size() <= 8) return MarkRows(image, TBoxTables<uint8_t>(boxes), mask, r, progress);
    if (boxes.size() <= 16) return MarkRows(image, TBoxTables<uint16_t>(boxes), mask, r, progress);
    if (boxes.size() <= 32) return MarkRows(image, TBoxTables<uint32_t>(boxes), mask, r, progress);
    return MarkRows(image, TBoxList{boxes}, mask, r, progress);
}
