#pragma once
#include "correction/BitMask.h"
#include "correction/ColorArithmetic.h"
#include "correction/ProgressRef.h"
#include "correction/ToneTables.h"
#include "correction/WorkRect.h"

#include <cstdint>
#include <optional>
#include <vector>

class TDIBImage;

// The routines that touch pixels. Images are 24-bit TDIBImages; rows are visited from the top of
// the picture, and mask row y belongs to picture row y. Rectangles are clipped to the image.
// Progress is reported once per row; a false answer stops the routine after that row.

// A box in ratio space: inclusive bounds of red/green and blue/green (percent, as RatioOf) and
// of brightness. A minimum above its maximum contains nothing.
struct TColorBox {
    uint16_t MinRG = 0;
    uint16_t MaxRG = 0;
    uint16_t MinBG = 0;
    uint16_t MaxBG = 0;
    uint16_t MinM = 0;
    uint16_t MaxM = 0;
    friend bool operator==(const TColorBox&, const TColorBox&) = default;
};

// A 3 x 3 channel mix in linear light, rows and columns red, green, blue (see ChannelMix.h).
struct TChannelMix {
    float M[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    friend bool operator==(const TChannelMix&, const TChannelMix&) = default;
};

// The curves behind a TCorrectionParams' tables: TableSets[i] made TableSets[i] of the params;
// GammaFactors came from BuildGammaFactorTable(Gamma) and BackgroundFractions from
// BuildGammaFractionTable(BackgroundTop, BackgroundGamma) when the flags say so.
struct TCorrectionCurves {
    std::vector<TTableSetCurves> TableSets;
    bool GammaKnown = false;
    float Gamma = 1.0f;
    bool BackgroundKnown = false;
    uint8_t BackgroundTop = 0;
    float BackgroundGamma = 1.0f;
};

// Everything ApplyCorrection needs. A plain value: copies are independent.
struct TCorrectionParams {
    bool AutoPermitted = false; // the analysis may search the image for white and black points
    TTableSet LevelTables{};    // maps the image's stored low and high levels after a correction
    std::vector<TTableSet> TableSets; // applied to every selected pixel in list order
    bool GammaActive = false;
    TFactorTable GammaFactors{}; // from BuildGammaFactorTable
    bool LayerMode = false;      // the correction is limited to Mask
    bool BackgroundActive = false;
    int32_t BackgroundChannel =
        1; // the channel the background step reduces: 1 blue, 2 green, 3 red
    TFactorTable BackgroundFractions{}; // from BuildGammaFractionTable
    std::vector<TColorBox> ColorBoxes;  // the boxes that identified the layer
    TBitMask Mask;                      // the layer's pixels
    // A channel mix after the table sets (before gamma); only the joint solve of the references
    // makes one.
    std::optional<TChannelMix> Mix;
    // The curves the tables above were built from, for a deep picture's 16-bit tables. Filled by
    // the analysis; a table, gamma or background step without its record (or whose record no
    // longer gives its 8-bit table) is widened from its 8-bit table instead.
    TCorrectionCurves Curves;
};

// The colour range of a region: plain ratios (not percent) and brightness levels.
struct TRegionStats {
    float MinRG = 255.0f;
    float MaxRG = 0.0f;
    float MinBG = 255.0f;
    float MaxBG = 0.0f;
    uint8_t MinM = 255;
    uint8_t MaxM = 0;
};

// Writes every pixel of target: selected pixels (all, or in layer mode those of the mask) go
// through the background step, the table sets in order and the gamma step; others are copied.
// Source and target have the same size and may be the same image. False when stopped by
// progress, or when the images are not 24-bit images of one size (target then untouched).
bool ApplyCorrection(const TDIBImage& source, TDIBImage& target, const TCorrectionParams& params,
                     TProgressRef progress);

// Paints the layer given by mask: mode 2 gives layer pixels colour at their own brightness,
// mode 3 fills the layer with colour, mode 4 turns everything outside the layer white; all other
// pixels are copied. Source and target may be the same image. False when stopped, or when the
// images do not match or the mask does not cover them (target then untouched).
bool PaintLayer(const TDIBImage& source, TDIBImage& target, const TBitMask& mask,
                TProgressRef progress, TPixelColor color, int mode);

// Turns the pixels of the mask (all pixels when the mask has no rows) gray at their brightness;
// copies the rest. Source and target may be the same image. False when stopped, or when the
// images do not match or a mask with rows does not cover them.
bool DesaturateMasked(const TDIBImage& source, TDIBImage& target, const TBitMask& mask,
                      TProgressRef progress);

// Within the rectangle, clears the mask bit of every set pixel that no box contains. Bits outside
// the rectangle stay. False when stopped or when the mask does not cover the image.
bool MarkLayer(const TDIBImage& image, const std::vector<TColorBox>& boxes, TBitMask& mask,
               const std::optional<TWorkRect>& rect, TProgressRef progress);

// The n-th darkest and m-th brightest pixels (by channel sum) of the rectangle, among those of the
// mask (all when it has no rows). Skipping ignores pixels with a channel at 0 for the dark side and
// at 255 for the bright side. A side where no pixel qualified keeps its incoming colour; with fewer
// qualifying pixels than the rank, the last one found in rank order is taken. n and m are 1..100
// (clamped).
void FindExtremePixels(const TDIBImage& image, const std::optional<TWorkRect>& rect,
                       const TBitMask& mask, TPixelColor& dark, TPixelColor& bright, bool skipZero,
                       bool skipSaturated, int n, int m);

// The darkest (mode 1) or brightest (mode 2) pixel of the rectangle by channel sum, first found
// winning ties; with skip, pixels with a channel at 0 (darkest) or 255 (brightest) are ignored.
// White (mode 1) or black (mode 2) when none qualifies.
void FindExtremePixel(const TDIBImage& image, const std::optional<TWorkRect>& rect, int mode,
                      TPixelColor& color, bool skip);

// Adds the channel levels of the rectangle's pixels to the histograms (after zeroing them when
// clearFirst). With dominantOnly only pixels of the most common channel-order class count (the
// lower class wins ties). Does nothing for an image that is not 24 bits per pixel.
void ChannelHistograms(const TDIBImage& image, const std::optional<TWorkRect>& rect,
                       bool dominantOnly, bool clearFirst, THistogram& red, THistogram& green,
                       THistogram& blue);

// The mean colour of the rectangle's pixels of the most common channel-order class.
TPixelColor DominantMeanColor(const TDIBImage& image, const TWorkRect& rect);

// Least and greatest red/green, blue/green (a green of 0 counts as 1) and brightness over the
// rectangle.
TRegionStats RegionRatioStats(const TDIBImage& image, const TWorkRect& rect);

// Sets the image's WhitePoint and BlackPoint from its pixels: per channel the level at which 50
// pixels are reached from the bright and from the dark end. Only for 24-bit images; others keep
// their points.
void ComputeWhiteBlackPoints(TDIBImage& image);
