#pragma once
// The robust measure of a reference region: per channel a mean that leaves outliers out, and the
// spread of the levels kept.
//
// The rule, per channel on the region's histogram: the median m and the median absolute deviation
// d of the levels; a level counts when |level - m| <= max(3 * 1.4826 * d, 2), that is within three
// robust standard deviations of the median (and never closer than two levels, so a nearly flat
// region keeps its neighbours). The mean is the mean of the levels kept, the spread their
// standard deviation. A JPEG ringing pixel or a speck of dust on a card is left out; the mean of
// a smooth region is its plain mean.
#include "base/Rect.h"

#include <array>
#include <cstdint>

class TDIBImage;
class TBitMask;
class TPixelCorrector;

inline constexpr int64_t kCorrectedSamples = 4096;

struct TRegionMeasure {
    // Red, green, blue (in that order), 0..255 with fractions.
    std::array<double, 3> Mean{};
    std::array<double, 3> Spread{};
    int64_t Pixels = 0; // pixels of the region inside the image
};

// The robust measure of the part of rect inside the image; Pixels 0 (and means 0) when none is.
TRegionMeasure MeasureRegion(const TDIBImage& image, const TRect& rect);

// The same measure of the region's pixels as the corrector would correct them: what the region
// holds after the correction, without correcting the image. With a mask (a layer correction) only
// the pixels whose bit is set are corrected, the others are measured as they are. Exact for a
// correction of tones alone (the histograms go through the tables); otherwise the pixels are
// corrected one by one, and a region of more than kCorrectedSamples pixels is sampled on a regular
// grid of every k-th row and column (k the smallest that keeps the samples within that number).
TRegionMeasure MeasureRegionCorrected(const TDIBImage& image, const TRect& rect,
                                      const TPixelCorrector& corrector,
                                      const TBitMask* mask = nullptr);

// The robust mean and spread of one channel's histogram of `total` counts.
void RobustMeanOf(const std::array<uint32_t, 256>& histogram, int64_t total, double& mean,
                  double& spread);
