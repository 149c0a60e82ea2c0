#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

using namespace pixel_loops;

namespace {

// Everything the row kernel looks up, built once per call.
struct TCorrectionTables {
    // The table sets composed into one: blue at 0, green at 256, red at 512.
    std::array<uint8_t, 768> Tones;
    // Gamma: entry g * 256 + v is the new level v of a pixel whose brightest channel is g.
    std::unique_ptr<uint8_t[]> Gamma;
    // Background: entry m * 256 + c is the reduced level c when the other channels peak at m.
    std::unique_ptr<uint8_t[]> Background;
    int Channel = 0;            // byte index of the background channel
    int Other1 = 1, Other2 = 2; // byte indexes of the two other channels
};

// Round(level * factor), kept within 0..255; the product is exact in double precision.
uint8_t ScaledLevel(int level, float factor) {
    double v = std::nearbyint(double(level) * double(factor));
    if (!(v > 0)) return 0; // also NaN
    return v > 255 ? 255 : uint8_t(v);
}

std::unique_ptr<uint8_t[]> BuildScaleTable(const TFactorTable& factors) {
    auto table = std::make_unique<uint8_t[]>(65536);
    for (int g = 0; g < 256; ++g)
        for (int v = 0; v < 256; ++v)
            table[g * 256 + v] = ScaledLevel(v, factors[g]);
    return table;
}

template <bool Background, bool Gamma>
inline void CorrectPixel(const uint8_t* s, uint8_t* d, const TCorrectionTables& t) {
    uint8_t px[3] = {s[0], s[1], s[2]};
    if constexpr (Background) {
        const uint8_t m = std::max(px[t.Other1], px[t.Other2]);
        px[t.Channel] = t.Background[m * 256 + px[t.Channel]];
    }
    uint8_t b = t.Tones[px[0]], g = t.Tones[256 + px[1]], r = t.Tones[512 + px[2]];
    if constexpr (Gamma) {
        const uint8_t* scale = &t.Gamma[MaxOfThree(b, g, r) * 256];
        b = scale[b], g = scale[g], r = scale[r];
    }
    d[0] = b, d[1] = g, d[2] = r;
}

// Four pixels through the tones alone, read and written as whole words (12 bytes: channels
// blue, green, red repeating); all bytes are read before any is written.
inline void TonesOfFour(const uint8_t* s, uint8_t* d, const uint8_t* tones) {
    uint64_t a;
    uint32_t b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + 8, 4);
    auto at = [tones](uint64_t word, int byte, int channel) {
        return uint64_t(tones[channel * 256 + ((word >> (8 * byte)) & 0xFF)]) << (8 * byte);
    };
    const uint64_t ra = at(a, 0, 0) | at(a, 1, 1) | at(a, 2, 2) | at(a, 3, 0) | at(a, 4, 1) |
                        at(a, 5, 2) | at(a, 6, 0) | at(a, 7, 1);
    const uint32_t rb = uint32_t(at(b, 0, 2) | at(b, 1, 0) | at(b, 2, 1) | at(b, 3, 2));
    std::memcpy(d, &ra, 8);
    std::memcpy(d + 8, &rb, 4);
}

// One row; maskRow null selects every pixel. s and d may be the same row.
template <bool Background, bool Gamma>
void CorrectRow(const uint8_t* s, uint8_t* d, int32_t width, const uint8_t* maskRow,
                const TCorrectionTables& t) {
    if constexpr (!Background && !Gamma) {
        if (!maskRow) {
            int32_t x = 0;
            for (; x + 4 <= width; x += 4, s += 12, d += 12)
                TonesOfFour(s, d, t.Tones.data());
            for (; x < width; ++x, s += 3, d += 3)
                CorrectPixel<false, false>(s, d, t);
            return;
        }
    }
    if (!maskRow) {
        for (int32_t x = 0; x < width; ++x, s += 3, d += 3)
            CorrectPixel<Background, Gamma>(s, d, t);
        return;
    }
    const bool inPlace = s == d;
    // One mask byte per eight pixels.
    for (int32_t x0 = 0; x0 < width; x0 += 8, s += 24, d += 24) {
        const uint8_t bits = maskRow[x0 >> 3];
        const int n = std::min<int32_t>(8, width - x0);
        if (bits == 0) {
            if (!inPlace) std::memcpy(d, s, size_t(3 * n));
            continue;
        }
        for (int i = 0; i < n; ++i) {
            if (bits & (0x80 >> i))
                CorrectPixel<Background, Gamma>(s + 3 * i, d + 3 * i, t);
            else if (!inPlace)
                std::memcpy(d + 3 * i, s + 3 * i, 3);
        }
    }
}

using RowKernel = void (*)(const uint8_t*, uint8_t*, int32_t, const uint8_t*,
                           const TCorrectionTables&);

} // namespace

bool ApplyCorrection(const TDIBImage& source, TDIBImage& target, const TCorrectionParams& params,
                     TProgressRef progress) {
    if (!SameShape(source, target)) return false;
    const int32_t width = source.Width(), height = source.Height();
    const bool useMask = params.LayerMode && params.Mask.Allocated();
    if (useMask && !MaskCovers(params.Mask, source)) return false;

    // Table sets compose into one set with the same bytes; the background step comes before
    // them and the gamma step after, so those stay separate.
    TCorrectionTables t;
    TTableSet tones = IdentityTableSet();
    for (const TTableSet& set : params.TableSets)
        tones = ComposeTableSets(tones, set);
    std::memcpy(t.Tones.data(), &tones, 768);
    const bool background =
        params.BackgroundActive && params.BackgroundChannel >= 1 && params.BackgroundChannel <= 3;
    if (background) {
        t.Background = BuildScaleTable(params.BackgroundFractions);
        t.Channel = params.BackgroundChannel - 1;
        t.Other1 = (t.Channel + 1) % 3;
        t.Other2 = (t.Channel + 2) % 3;
    }
    if (params.GammaActive) t.Gamma = BuildScaleTable(params.GammaFactors);

    const bool copyOnly = !background && !params.GammaActive && tones == IdentityTableSet();
    RowKernel kernel =
        background ? (params.GammaActive ? CorrectRow<true, true> : CorrectRow<true, false>)
                   : (params.GammaActive ? CorrectRow<false, true> : CorrectRow<false, false>);
    const size_t rowBytes = size_t(width) * 3;
    // Rows in memory order (the bottom row of the picture first), which the prefetcher follows;
    // the progress counts rows done, as before.
    for (int32_t done = 0; done < height; ++done) {
        const int32_t y = height - 1 - done;
        const uint8_t* s = source.TopRow(y);
        uint8_t* d = target.TopRow(y);
        if (copyOnly) {
            if (s != d) std::memcpy(d, s, rowBytes);
        } else {
            kernel(s, d, width, useMask ? params.Mask.Rows[y] : nullptr, t);
        }
        if (!progress(Fraction(done + 1, height))) return false;
    }
    return true;
}
