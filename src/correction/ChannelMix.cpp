/*
 * Corrects 24-bit pixels one at a time, including a step that mixes the channels in linear light
 * through a 3 by 3 matrix. A TPixelCorrector turns the parameters into lookup tables once; Correct
 * then runs background, tones, mix and gamma in that order, each on the levels the step before
 * left. ApplyCorrectionWithMix shares one corrector, read-only, among the bands of rows.
 */
#include "correction/ChannelMix.h"

#include "base/ParallelRows.h"
#include "correction/ColorDifference.h"
#include "correction/PixelLoops.h"
#include "image/DIBImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace pixel_loops;

namespace {

// Steps of the linear-light encoding table: fine enough that the darkest levels, where the sRGB
// curve is steepest, are one level apart at most.
constexpr int kEncodeSteps = 16384;

// Row g holds all 256 levels scaled by factors[g]: with factors[200] = 1.5, entry 200 * 256 + 100
// is 150.
std::unique_ptr<uint8_t[]> ScaleTable(const TFactorTable& factors) {
    auto table = std::make_unique<uint8_t[]>(65536);
    for (int g = 0; g < 256; ++g)
        for (int v = 0; v < 256; ++v) {
            const double s = std::nearbyint(double(v) * double(factors[g]));
            // The negated test also sends NaN to 0 before the cast; a product of 300 becomes 255.
            table[g * 256 + v] = !(s > 0) ? 0 : s > 255 ? 255 : uint8_t(s);
        }
    return table;
}

// The sRGB curve both ways as tables, built once and shared.
struct TTransferTables {
    std::array<float, 256> Decode;
    // One entry more than the steps, so that full light (1.0) has its own.
    std::array<uint8_t, kEncodeSteps + 1> Encode;
    TTransferTables() {
        for (int v = 0; v < 256; ++v)
            Decode[v] = float(DecodeLevel(v));
        for (int i = 0; i <= kEncodeSteps; ++i)
            Encode[i] = uint8_t(
                std::clamp(std::nearbyint(EncodeLevel(double(i) / kEncodeSteps)), 0.0, 255.0));
    }
};
const TTransferTables& TransferTables() {
    // Built on first use and kept until the program ends, so correctors may hold plain pointers
    // into it.
    static const TTransferTables tables;
    return tables;
}

} // namespace

TPixelCorrector::TPixelCorrector(const TCorrectionParams& params) {
    TTableSet tones = IdentityTableSet();
    for (const TTableSet& set : params.TableSets)
        tones = ComposeTableSets(tones, set);
    // Relies on the set being three tables of 256 bytes in a row: blue, green, red.
    std::memcpy(tones_.data(), &tones, 768);
    if (params.BackgroundActive && params.BackgroundChannel >= 1 && params.BackgroundChannel <= 3) {
        background_ = ScaleTable(params.BackgroundFractions);
        // Channel 3 gives byte 2, with bytes 0 and 1 as the others. An inactive step leaves its
        // table null, which Correct takes as "skip".
        channel_ = params.BackgroundChannel - 1;
        other1_ = (channel_ + 1) % 3;
        other2_ = (channel_ + 2) % 3;
    }
    if (params.GammaActive) gamma_ = ScaleTable(params.GammaFactors);
    if (params.Mix) {
        mix_ = true;
        std::memcpy(matrix_, params.Mix->M, sizeof matrix_);
        decode_ = TransferTables().Decode.data();
        encode_ = TransferTables().Encode.data();
    }
}

void TPixelCorrector::Correct(uint8_t px[3]) const {
    if (background_) {
        const uint8_t m = std::max(px[other1_], px[other2_]);
        px[channel_] = background_[m * 256 + px[channel_]];
    }
    uint8_t b = tones_[px[0]], g = tones_[256 + px[1]], r = tones_[512 + px[2]];
    if (mix_) {
        // The matrix works in red, green, blue order, while the pixel bytes start with blue.
        const float lin[3] = {decode_[r], decode_[g], decode_[b]};
        uint8_t out[3];
        for (int row = 0; row < 3; ++row) {
            const float v =
                matrix_[row][0] * lin[0] + matrix_[row][1] * lin[1] + matrix_[row][2] * lin[2];
            const float clamped = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
            // The clamp keeps the index within 0..16384; 0.5 gives 8192.5, cut to entry 8192.
            out[row] = encode_[int(clamped * float(kEncodeSteps) + 0.5f)];
        }
        r = out[0], g = out[1], b = out[2];
    }
    if (gamma_) {
        // The brightest channel picks one factor for all three: levels 40, 100, 200 at factor 1.2
        // become 48, 120, 240.
        const uint8_t* scale = &gamma_[MaxOfThree(b, g, r) * 256];
        b = scale[b], g = scale[g], r = scale[r];
    }
    px[0] = b, px[1] = g, px[2] = r;
}

bool ApplyCorrectionWithMix(const TDIBImage& source, TDIBImage& target,
                            const TCorrectionParams& params, TProgressRef progress) {
    if (!SameShape(source, target)) return false;
    const int32_t width = source.Width(), height = source.Height();
    const bool useMask = params.LayerMode && params.Mask.Allocated();
    // Refused before any row is written, since the loop reads mask rows without checking bounds.
    if (useMask && !MaskCovers(params.Mask, source)) return false;
    const TPixelCorrector corrector(params);
    return ParallelRows(
        height, 6 * std::ptrdiff_t(width),
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t done = begin; done < end; ++done) {
                const int32_t y = int32_t(height - 1 - done);
                const uint8_t* s = source.TopRow(y);
                uint8_t* d = target.TopRow(y);
                const uint8_t* maskRow = useMask ? params.Mask.Rows[y] : nullptr;
                for (int32_t x = 0; x < width; ++x, s += 3, d += 3) {
                    // Working on a copy lets source and target be the same image; unselected
                    // pixels are written back unchanged, which fills a separate target completely.
                    uint8_t px[3] = {s[0], s[1], s[2]};
                    if (!maskRow || (maskRow[x >> 3] & (0x80 >> (x & 7)))) corrector.Correct(px);
                    d[0] = px[0], d[1] = px[1], d[2] = px[2];
                }
            }
        },
        progress);
}
