/*
 * Runs the 16-bit correction of a picture row by row, with the work of each pixel reduced to table
 * lookups and fixed-point scaling. The public functions check sizes and mask, gather the table
 * pointers into one struct, and pick a row kernel compiled for the active steps. ParallelRows then
 * hands out bands of rows. The threads share the tables read-only and write separate target rows,
 * so they need no locking.
 */
#include "correction/DeepCorrection.h"

#include "base/ParallelRows.h"

#include <algorithm>
#include <cstring>

namespace {

// (v * factor + 2^15) >> 16 with a 16.16 factor, clamped to 65535.
inline uint16_t Scaled(uint32_t v, uint32_t factor) {
    // The product needs 64 bits: 60000 * 98304 (a factor of 1.5) exceeds 32 bits, gives 90000
    // after the shift and is then clamped to 65535.
    const uint64_t s = (uint64_t(v) * factor + 32768u) >> 16;
    return uint16_t(s > 65535u ? 65535u : s);
}

// Borrowed pointers into a TDeepCorrectionTables, which must outlive the kernel calls. Gamma and
// Background are null when their step is off.
struct TKernelTables {
    const uint16_t* Blue;
    const uint16_t* Green;
    const uint16_t* Red;
    const uint32_t* Gamma;
    const uint32_t* Background;
    int Channel, Other1, Other2;
};

template <bool Background, bool Gamma>
inline void CorrectPixel(const uint16_t* s, uint16_t* d, const TKernelTables& t) {
    // Copied first because d may be s, and the steps need all three old samples.
    uint16_t px[3] = {s[0], s[1], s[2]};
    if constexpr (Background) {
        // The fraction is looked up by the brighter of the other two channels, before the tone
        // tables change them.
        const uint16_t m = std::max(px[t.Other1], px[t.Other2]);
        px[t.Channel] = Scaled(px[t.Channel], t.Background[m]);
    }
    uint16_t b = t.Blue[px[0]], g = t.Green[px[1]], r = t.Red[px[2]];
    if constexpr (Gamma) {
        // One factor, chosen by the brightest toned channel, scales all three, so their
        // proportions hold apart from rounding and clamping.
        const uint32_t f = t.Gamma[std::max(b, std::max(g, r))];
        b = Scaled(b, f), g = Scaled(g, f), r = Scaled(r, f);
    }
    d[0] = b, d[1] = g, d[2] = r;
}

// One row; maskRow null selects every pixel. s and d may be the same row.
template <bool Background, bool Gamma>
void CorrectRow(const uint16_t* s, uint16_t* d, int32_t width, const uint8_t* maskRow,
                const TKernelTables& t) {
    if (!maskRow) {
        for (int32_t x = 0; x < width; ++x, s += 3, d += 3)
            CorrectPixel<Background, Gamma>(s, d, t);
        return;
    }
    const bool inPlace = s == d;
    for (int32_t x0 = 0; x0 < width; x0 += 8, s += 24, d += 24) {
        // The highest bit is the leftmost pixel: x = 10 is bit 0x20 of byte 1. With width 10 the
        // second byte supplies only two pixels.
        const uint8_t bits = maskRow[x0 >> 3];
        const int n = std::min<int32_t>(8, width - x0);
        for (int i = 0; i < n; ++i) {
            if (bits & (0x80 >> i))
                CorrectPixel<Background, Gamma>(s + 3 * i, d + 3 * i, t);
            else if (!inPlace)
                std::memcpy(d + 3 * i, s + 3 * i, 6);
        }
    }
}

using RowKernel = void (*)(const uint16_t*, uint16_t*, int32_t, const uint8_t*,
                           const TKernelTables&);

} // namespace

bool ApplyDeepCorrection(const TDeepImage& source, TDeepImage& target,
                         const TCorrectionParams& params, TProgressRef progress) {
    // Tested here as well, so that mismatched pictures return before the costly table build.
    if (source.Empty() || target.Empty() || source.Width() != target.Width() ||
        source.Height() != target.Height())
        return false;
    return ApplyDeepCorrection(source, target, params, BuildDeepCorrectionTables(params), progress);
}

bool ApplyDeepCorrection(const TDeepImage& source, TDeepImage& target,
                         const TCorrectionParams& params, const TDeepCorrectionTables& tables,
                         TProgressRef progress) {
    if (source.Empty() || target.Empty() || source.Width() != target.Width() ||
        source.Height() != target.Height() || tables.Tones.size() != 3 * size_t(kDeepLevels))
        return false;
    const int32_t width = source.Width(), height = source.Height();
    // Layer mode without an allocated mask corrects the whole picture.
    const bool useMask = params.LayerMode && params.Mask.Allocated();
    if (useMask && (params.Mask.Width < width || params.Mask.Height < height)) return false;

    const bool background = !tables.Background.empty(), gamma = !tables.Gamma.empty();
    TKernelTables t{tables.Tones.data(),
                    tables.Tones.data() + kDeepLevels,
                    tables.Tones.data() + 2 * kDeepLevels,
                    gamma ? tables.Gamma.data() : nullptr,
                    background ? tables.Background.data() : nullptr,
                    tables.Channel,
                    (tables.Channel + 1) % 3,
                    (tables.Channel + 2) % 3};
    const RowKernel kernel = background
                                 ? (gamma ? CorrectRow<true, true> : CorrectRow<true, false>)
                                 : (gamma ? CorrectRow<false, true> : CorrectRow<false, false>);
    const std::ptrdiff_t samples = source.RowSamples();
    const uint16_t* in = source.Bits();
    uint16_t* out = target.Bits();
    // Rows in memory order (the bottom row of the picture first), in bands over the threads.
    return ParallelRows(
        height, 4 * samples,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t r = begin; r < end; ++r) {
                const uint16_t* s = in + r * samples;
                uint16_t* d = out + r * samples;
                // Mask rows count from the top, memory rows from the bottom: with height 100, r =
                // 0 uses mask row 99.
                const int32_t y = int32_t(height - 1 - r);
                if (tables.Identity) {
                    // The mask can be ignored here, since selected and unselected pixels both keep
                    // their levels.
                    if (s != d) std::memcpy(d, s, size_t(samples) * 2);
                } else {
                    kernel(s, d, width, useMask ? params.Mask.Rows[y] : nullptr, t);
                }
            }
        },
        progress);
}
