#include "base/ParallelRows.h"
#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <algorithm>
#include <array>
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

// Many boxes: the ratio axes are cut at every box bound into intervals on which no box starts or
// ends, so a pixel's pair of intervals holds the brightnesses that some box admits there; the
// answer is that of trying the boxes in order, with one look-up per pixel.
struct TBoxGrid {
    static constexpr uint32_t kRatios = 25501; // the ratio table's values are 0..25500
    std::unique_ptr<uint16_t[]> RgInterval{new uint16_t[65536]}; // by red * 256 + green
    std::unique_ptr<uint16_t[]> BgInterval{new uint16_t[65536]}; // by blue * 256 + green
    size_t BgCount = 0;
    std::vector<std::array<uint64_t, 4>> Cells; // brightness bits per (rg, bg) interval pair

    // False when the grid would be too large or too slow to fill; then try the boxes in order.
    bool Build(const std::vector<TColorBox>& boxes) {
        std::vector<const TColorBox*> live;
        std::vector<uint32_t> rgEdges{0}, bgEdges{0};
        for (const TColorBox& b : boxes) {
            if (b.MinRG > b.MaxRG || b.MinBG > b.MaxBG || b.MinM > b.MaxM || b.MinM > 255) continue;
            live.push_back(&b);
            rgEdges.push_back(b.MinRG), rgEdges.push_back(uint32_t(b.MaxRG) + 1);
            bgEdges.push_back(b.MinBG), bgEdges.push_back(uint32_t(b.MaxBG) + 1);
        }
        for (auto* edges : {&rgEdges, &bgEdges}) {
            std::sort(edges->begin(), edges->end());
            edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
        }
        auto interval = [](const std::vector<uint32_t>& edges, uint32_t v) {
            return size_t(std::upper_bound(edges.begin(), edges.end(), v) - edges.begin() - 1);
        };
        BgCount = bgEdges.size();
        const size_t cells = rgEdges.size() * BgCount;
        if (cells > (size_t(1) << 20)) return false;
        size_t work = 0;
        for (const TColorBox* b : live) {
            work += (interval(rgEdges, b->MaxRG) - interval(rgEdges, b->MinRG) + 1) *
                    (interval(bgEdges, b->MaxBG) - interval(bgEdges, b->MinBG) + 1);
            if (work > (size_t(1) << 26)) return false;
        }
        Cells.assign(cells, {0, 0, 0, 0});
        for (const TColorBox* b : live) {
            std::array<uint64_t, 4> m{0, 0, 0, 0};
            for (int v = b->MinM; v <= std::min<int>(b->MaxM, 255); ++v)
                m[size_t(v) >> 6] |= uint64_t(1) << (v & 63);
            const size_t i1 = interval(rgEdges, b->MaxRG), j1 = interval(bgEdges, b->MaxBG);
            for (size_t i = interval(rgEdges, b->MinRG); i <= i1; ++i)
                for (size_t j = interval(bgEdges, b->MinBG); j <= j1; ++j)
                    for (size_t w = 0; w < 4; ++w)
                        Cells[i * BgCount + j][w] |= m[w];
        }
        // The interval of every ratio in one sweep along the edges, then of every pair through
        // its ratio.
        std::vector<uint16_t> rgOfRatio(kRatios), bgOfRatio(kRatios);
        for (auto [edges, ofRatio] : {std::pair{&rgEdges, &rgOfRatio}, {&bgEdges, &bgOfRatio}}) {
            size_t k = 0;
            for (uint32_t v = 0; v < kRatios; ++v) {
                while (k + 1 < edges->size() && (*edges)[k + 1] <= v)
                    ++k;
                (*ofRatio)[v] = uint16_t(k);
            }
        }
        const uint16_t* ratios = RatioTable();
        for (int pair = 0; pair < 65536; ++pair) {
            RgInterval[pair] = rgOfRatio[ratios[pair]];
            BgInterval[pair] = bgOfRatio[ratios[pair]];
        }
        return true;
    }

    bool Contains(const uint8_t* p) const {
        const int b = p[0], g = p[1], r = p[2];
        const uint8_t m = MaxOfThree(p[0], p[1], p[2]);
        const auto& cell = Cells[RgInterval[r * 256 + g] * BgCount + BgInterval[b * 256 + g]];
        return (cell[m >> 6] >> (m & 63)) & 1;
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
    // Rows in bands over the threads; a row's mask bytes belong to that row alone.
    auto markRows = [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
        for (std::ptrdiff_t y = r.Top + begin; y < r.Top + end; ++y) {
            const uint8_t* row = image.TopRow(int(y));
            uint8_t* bits = mask.Rows[y];
            // A mask byte at a time: its set bits inside the rectangle are the pixels to test.
            for (int32_t i = firstByte; i <= lastByte; ++i) {
                uint8_t inside = 0xFF;
                if (i == firstByte) inside &= uint8_t(0xFF >> (r.Left & 7));
                if (i == lastByte) inside &= uint8_t(0xFF << (7 - ((r.Right - 1) & 7)));
                const uint8_t candidates = bits[i] & inside;
                if (candidates == 0) continue;
                uint8_t keep = 0;
                const uint8_t* p = row + 3 * std::ptrdiff_t(8 * i);
                for (int b = 0; b < 8; ++b)
                    if ((candidates & (0x80 >> b)) && test.Contains(p + 3 * b))
                        keep |= uint8_t(0x80 >> b);
                bits[i] = uint8_t((bits[i] & ~candidates) | keep);
            }
        }
    };
    return ParallelRows(r.Bottom - r.Top, 3 * std::ptrdiff_t(r.Right - r.Left), markRows, progress);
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
    TBoxGrid grid;
    if (grid.Build(boxes)) return MarkRows(image, grid, mask, r, progress);
    return MarkRows(image, TBoxList{boxes}, mask, r, progress);
}
