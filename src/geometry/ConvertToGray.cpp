#include "base/ParallelRows.h"
#include "geometry/Geometry.h"

#include <array>
#include <cstring>

namespace {

// The weighted sum 30 red + 59 green + 11 blue (+ 50 for the rounding) from three tables, and the
// gray of every possible sum from a fourth: per pixel three small look-ups, two additions and one
// look-up, with the exact result of GrayOf.
struct TGrayTables {
    std::array<uint16_t, 256> Red{}, Green{}, Blue{};
    std::array<uint8_t, 30 * 255 + 59 * 255 + 11 * 255 + 1> Gray{};
    TGrayTables() {
        for (int i = 0; i < 256; ++i) {
            Red[size_t(i)] = uint16_t(30 * i);
            Green[size_t(i)] = uint16_t(59 * i);
            Blue[size_t(i)] = uint16_t(11 * i);
        }
        for (int v = 0; v < int(Gray.size()); ++v) {
            // round(v / 100), halves to even: GrayOf with the sum given
            const int t = v + 50;
            int q = t / 100;
            q -= (t % 100 == 0) & q;
            Gray[size_t(v)] = uint8_t(q);
        }
    }
};

const TGrayTables& Tables() {
    static const TGrayTables tables;
    return tables;
}

// One row of n pixels; s and d may be the same row. Four pixels are read before any of them is
// written (so a row converted in place reads its own bytes), then written with two stores.
void GrayRow(const uint8_t* s, uint8_t* d, int n, const TGrayTables& t) {
    auto gray = [&t](const uint8_t* p) {
        return t.Gray[size_t(t.Red[p[2]] + t.Green[p[1]] + t.Blue[p[0]])];
    };
    int i = 0;
    for (; i + 4 <= n; i += 4, s += 12, d += 12) {
        const uint8_t g0 = gray(s), g1 = gray(s + 3), g2 = gray(s + 6), g3 = gray(s + 9);
        // the twelve bytes as one 8-byte and one 4-byte store
        const uint64_t low = uint64_t(g0) * 0x010101u | uint64_t(g1) * 0x010101u << 24 |
                             uint64_t(g2) * 0x0101u << 48;
        const uint32_t high = uint32_t(g2) | uint32_t(g3) * 0x010101u << 8;
        std::memcpy(d, &low, 8);
        std::memcpy(d + 8, &high, 4);
    }
    for (; i < n; ++i, s += 3, d += 3) {
        const uint8_t g = gray(s);
        d[0] = d[1] = d[2] = g;
    }
}

} // namespace

bool ConvertToGray(const TDIBImage& source, TDIBImage& target, TProgressRef progress) {
    if (!source.Header || !source.Bits || !target.Header || !target.Bits ||
        source.Header->biBitCount != 24 || target.Header->biBitCount != 24 ||
        source.Width() != target.Width() || source.Height() != target.Height() ||
        source.Width() <= 0 || source.Height() <= 0)
        return false;
    const TGrayTables& tables = Tables();
    const int w = source.Width(), h = source.Height();
    const std::ptrdiff_t stride = source.RowStride();
    const std::ptrdiff_t used = PixelOffset(w);
    const bool separate = &source != &target && source.Bits != target.Bits;
    return ParallelRows(
        h, 2 * used,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t y = begin; y < end; ++y) {
                uint8_t* d = target.TopRow(int(y));
                GrayRow(source.TopRow(int(y)), d, w, tables);
                // A fresh target gets defined padding bytes.
                if (separate && used < stride) std::memset(d + used, 0, size_t(stride - used));
            }
        },
        progress);
}
