/*
 * Collects a region's levels in three histograms and reduces each to a robust mean and spread,
 * either for the pixels as they are or as a corrector would leave them. Pixels lie in memory as
 * blue, green, red while histograms and results run red, green, blue, so histogram 0 takes byte 2.
 * The corrected measure sends whole histograms through the tables when only tones change, and
 * otherwise corrects pixels on a grid.
 */
#include "correction/RegionMeasure.h"

#include "correction/BitMask.h"
#include "correction/ChannelMix.h"
#include "correction/WorkRect.h"
#include "image/DIBImage.h"

#include <cmath>
#include <cstdlib>

namespace {

using THistogram32 = std::array<uint32_t, 256>;

// The level at which the running count passes half the total (the lower median).
int MedianOf(const THistogram32& h, int64_t total) {
    int64_t running = 0;
    for (int v = 0; v < 256; ++v) {
        running += h[v];
        if (2 * running >= total) return v;
    }
    return 255;
}

TRegionMeasure FromHistograms(const THistogram32 (&h)[3], int64_t total) {
    TRegionMeasure m;
    m.Pixels = total;
    for (int c = 0; c < 3; ++c)
        RobustMeanOf(h[c], total, m.Mean[c], m.Spread[c]);
    return m;
}

} // namespace

void RobustMeanOf(const std::array<uint32_t, 256>& h, int64_t total, double& mean, double& spread) {
    mean = spread = 0;
    if (total <= 0) return;
    const int median = MedianOf(h, total);
    // The deviations' histogram gives their median without sorting.
    THistogram32 deviations{};
    for (int v = 0; v < 256; ++v)
        deviations[std::abs(v - median)] += h[v];
    const int mad = MedianOf(deviations, total);
    // The factor 1.4826 turns a median absolute deviation into the standard deviation of a normal
    // distribution. With median 100 and mad 4 the limit is 17.79 and levels 83 to 117 count; with
    // mad 0 it is 2 and 98 to 102 count.
    const double limit = std::max(3.0 * 1.4826 * mad, 2.0);
    double n = 0, sum = 0, squares = 0;
    for (int v = 0; v < 256; ++v)
        if (std::abs(v - median) <= limit && h[v]) {
            n += h[v];
            sum += double(h[v]) * v;
            squares += double(h[v]) * v * v;
        }
    // n is not zero as long as the histogram really holds total counts: the median level then has
    // a count and lies within the limit.
    mean = sum / n;
    // Rounding can bring the variance of a flat region just below zero, and the square root would
    // then be a NaN.
    spread = std::sqrt(std::max(0.0, squares / n - mean * mean));
}

TRegionMeasure MeasureRegion(const TDIBImage& image, const TRect& rect) {
    const TRect r = ClipRect(rect, image.Width(), image.Height());
    THistogram32 h[3] = {};
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const uint8_t* p = image.TopRow(y) + 3 * std::ptrdiff_t(r.Left);
        for (int32_t x = r.Left; x < r.Right; ++x, p += 3) {
            ++h[2][p[0]]; // blue
            ++h[1][p[1]];
            ++h[0][p[2]]; // red
        }
    }
    const int64_t total = IsEmptyRect(r) ? 0 : int64_t(r.Width()) * r.Height();
    return FromHistograms(h, total);
}

TRegionMeasure MeasureRegionCorrected(const TDIBImage& image, const TRect& rect,
                                      const TPixelCorrector& corrector, const TBitMask* mask) {
    // A mask without storage counts as no mask, so all pixels are corrected.
    if (mask && !mask->Allocated()) mask = nullptr;
    auto corrected = [mask](int32_t x, int32_t y) {
        return !mask || (x < mask->Width && y < mask->Height && mask->Bit(x, y));
    };
    const TRect r = ClipRect(rect, image.Width(), image.Height());
    const int64_t total = IsEmptyRect(r) ? 0 : int64_t(r.Width()) * r.Height();
    THistogram32 h[3] = {};
    if (corrector.TonesOnly()) {
        // Each channel's levels go through its own table: the histograms follow exactly.
        // (Pixels the mask keeps out count as they are.)
        THistogram32 source[3] = {};
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            const uint8_t* p = image.TopRow(y) + 3 * std::ptrdiff_t(r.Left);
            for (int32_t x = r.Left; x < r.Right; ++x, p += 3) {
                THistogram32* into = corrected(x, y) ? source : h;
                ++into[2][p[0]];
                ++into[1][p[1]];
                ++into[0][p[2]];
            }
        }
        const uint8_t* tones = corrector.Tones();
        for (int v = 0; v < 256; ++v) {
            // The tables lie in the order blue, green, red, 256 entries each. Counts are added
            // because several levels can map to one, and h may already hold the pixels the mask
            // keeps out.
            h[0][tones[512 + v]] += source[0][v];
            h[1][tones[256 + v]] += source[1][v];
            h[2][tones[v]] += source[2][v];
        }
        return FromHistograms(h, total);
    }
    // For 200 by 100 pixels, step 2 still gives 5000 samples; step 3 gives 67 * 34 = 2278, which
    // fits.
    int step = 1;
    while (total > 0 && (int64_t((r.Width() + step - 1) / step) *
                         ((r.Height() + step - 1) / step)) > kCorrectedSamples)
        ++step;
    int64_t samples = 0;
    for (int32_t y = r.Top; y < r.Bottom; y += step) {
        const uint8_t* p = image.TopRow(y) + 3 * std::ptrdiff_t(r.Left);
        for (int32_t x = r.Left; x < r.Right; x += step, p += 3 * step) {
            uint8_t px[3] = {p[0], p[1], p[2]};
            if (corrected(x, y)) corrector.Correct(px);
            ++h[2][px[0]];
            ++h[1][px[1]];
            ++h[0][px[2]];
            ++samples;
        }
    }
    TRegionMeasure m = FromHistograms(h, samples);
    // The mean divides by the samples taken, but Pixels reports the whole clipped area.
    m.Pixels = total;
    return m;
}
