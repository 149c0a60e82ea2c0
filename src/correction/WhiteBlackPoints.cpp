#include "correction/ColorArithmetic.h"
#include "correction/PixelRoutines.h"
#include "image/DIBImage.h"

void ComputeWhiteBlackPoints(TDIBImage& image) {
    if (!image.Header || !image.Bits || image.Header->biBitCount != 24) return;
    THistogram red{}, green{}, blue{};
    ChannelHistograms(image, std::nullopt, false, true, red, green, blue);
    // 50 pixels from each end: a few stray pixels do not set the points.
    image.BlackPoint = MakeColor(HistogramLimit(red, 50, 1), HistogramLimit(green, 50, 1),
                                 HistogramLimit(blue, 50, 1));
    image.WhitePoint = MakeColor(HistogramLimit(red, 50, 2), HistogramLimit(green, 50, 2),
                                 HistogramLimit(blue, 50, 2));
}
