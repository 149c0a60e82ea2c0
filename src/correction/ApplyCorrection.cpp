#include "base/ParallelRows.h"
#include "base/VectorLevel.h"
#include "correction/ChannelMix.h"
#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
    // The tones-only row without a mask, as fast as this CPU allows.
    void (*TonesRow)(const uint8_t*, uint8_t*, std::ptrdiff_t, const uint8_t*) = nullptr;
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

// A row through the tones alone, a byte at a time: the plain loop every CPU runs.
void TonesRowPortable(const uint8_t* s, uint8_t* d, std::ptrdiff_t width, const uint8_t* tones) {
    for (std::ptrdiff_t x = 0; x < width; ++x, s += 3, d += 3) {
        const uint8_t b = tones[s[0]], g = tones[256 + s[1]], r = tones[512 + s[2]];
        d[0] = b, d[1] = g, d[2] = r;
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TINTWISE_BYTE_PERMUTES 1

// The same row with 64-byte permutes: each table of 256 levels sits in four registers, a byte
// finds its level in the low or high half by two-register permutes, and lanes take the table of
// their channel. 64 pixels (three registers) per step, so every register has a fixed channel
// pattern; the rest goes byte by byte.
// The new levels of 64 bytes; lanes of green and red take those tables, the others blue's.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i
LevelsOf(__m512i v, const __m512i (&t)[3][4], __mmask64 green, __mmask64 red) {
    __m512i low = _mm512_permutex2var_epi8(t[0][0], v, t[0][1]);
    low = _mm512_mask_mov_epi8(low, green, _mm512_permutex2var_epi8(t[1][0], v, t[1][1]));
    low = _mm512_mask_mov_epi8(low, red, _mm512_permutex2var_epi8(t[2][0], v, t[2][1]));
    __m512i high = _mm512_permutex2var_epi8(t[0][2], v, t[0][3]);
    high = _mm512_mask_mov_epi8(high, green, _mm512_permutex2var_epi8(t[1][2], v, t[1][3]));
    high = _mm512_mask_mov_epi8(high, red, _mm512_permutex2var_epi8(t[2][2], v, t[2][3]));
    // The top bit of a level picks the high half.
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
TonesRowPermutes(const uint8_t* s, uint8_t* d, std::ptrdiff_t width, const uint8_t* tones) {
    __m512i t[3][4];
    for (int c = 0; c < 3; ++c)
        for (int q = 0; q < 4; ++q)
            t[c][q] = _mm512_loadu_si512(tones + 256 * c + 64 * q);
    // Lane i of register j holds channel (j + i) % 3 (64 leaves 1 over 3).
    __mmask64 green[3] = {0, 0, 0}, red[3] = {0, 0, 0};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 64; ++i) {
            const int channel = (j + i) % 3;
            if (channel == 1) green[j] |= __mmask64(1) << i;
            if (channel == 2) red[j] |= __mmask64(1) << i;
        }
    std::ptrdiff_t x = 0;
    for (; x + 64 <= width; x += 64, s += 192, d += 192) {
        // All three registers are read before any is written (the row may be converted in place).
        const __m512i v0 = _mm512_loadu_si512(s), v1 = _mm512_loadu_si512(s + 64),
                      v2 = _mm512_loadu_si512(s + 128);
        _mm512_storeu_si512(d, LevelsOf(v0, t, green[0], red[0]));
        _mm512_storeu_si512(d + 64, LevelsOf(v1, t, green[1], red[1]));
        _mm512_storeu_si512(d + 128, LevelsOf(v2, t, green[2], red[2]));
    }
    TonesRowPortable(s, d, width - x, tones);
}
#endif

using TonesRowKernel = void (*)(const uint8_t*, uint8_t*, std::ptrdiff_t, const uint8_t*);

// The tones-only row kernel for this CPU.
TonesRowKernel TonesRow() {
#ifdef TINTWISE_BYTE_PERMUTES
    if (VectorLevel() >= TVectorLevel::Avx512Vbmi) return TonesRowPermutes;
#endif
    return TonesRowPortable;
}

// One row; maskRow null selects every pixel. s and d may be the same row.
template <bool Background, bool Gamma>
void CorrectRow(const uint8_t* s, uint8_t* d, int32_t width, const uint8_t* maskRow,
                const TCorrectionTables& t) {
    if constexpr (!Background && !Gamma) {
        if (!maskRow) {
            t.TonesRow(s, d, width, t.Tones.data());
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
    if (params.Mix) return ApplyCorrectionWithMix(source, target, params, progress);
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
    t.TonesRow = TonesRow();
    const size_t rowBytes = size_t(width) * 3;
    // Rows in memory order (the bottom row of the picture first), which the prefetcher follows,
    // in bands over the threads; the progress counts rows done.
    return ParallelRows(
        height, 2 * std::ptrdiff_t(rowBytes),
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t done = begin; done < end; ++done) {
                const int32_t y = int32_t(height - 1 - done);
                const uint8_t* s = source.TopRow(y);
                uint8_t* d = target.TopRow(y);
                if (copyOnly) {
                    if (s != d) std::memcpy(d, s, rowBytes);
                } else {
                    kernel(s, d, width, useMask ? params.Mask.Rows[y] : nullptr, t);
                }
            }
        },
        progress);
}
