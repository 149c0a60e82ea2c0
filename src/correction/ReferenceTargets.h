#pragma once
// What each reference region should become, and its name in the report: white, black and gray
// regions become neutral, colour regions take their colour.
#include "base/Configuration.h"
#include "correction/ColorDifference.h"
#include "correction/ReferenceAnalysis.h"
#include "correction/RegionMeasure.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The analysis a Start uses: the defined one, or every reference solved together.
enum TAnalysisChoice : int {
    acDefined = 0,
    acTogether = 1,
};

// The settings of the report and the joint solve (kept beside the configuration).
struct TReferenceSettings {
    int Analysis = acDefined;
    double Threshold = 3.0;          // a region further than this CIEDE2000 from its target misses
    std::optional<double> GrayLevel; // the gray target's level; none: the region's own lightness
    const TColorSpace* Space = nullptr; // the picture's colour space; none: sRGB
    const TColorSpace& ColorSpace() const { return Space ? *Space : SrgbSpace(); }
};

// One reference region with its measure and target.
struct TReferenceTarget {
    std::string Name; // "White", "Black", "Gray", "Color 1", ...
    uint8_t Kind = akRefWhite;
    TRect Rect;
    int Index = 0; // place in the region list
    TRegionMeasure Measured;
    std::array<double, 3> Target{}; // red, green, blue
    bool Colorful = false;          // a colour target of real chroma
};

// The chroma (C*ab) from which a colour target counts as colourful.
inline constexpr double kColorfulChroma = 10.0;

// The regions of the input in list order, measured robustly, with their targets. White becomes
// neutral at 255 with the white contrast on (else at its own brightest channel), black at 0 with
// the black contrast on (else at its darkest channel), gray neutral at its own L* (or at the
// settings' level). A colour region takes its own colour when ownColors, otherwise the selected
// collection colour, as the defined analysis does; in colour mode (RefColorMode 0) the colour is
// scaled to the region's brightness.
std::vector<TReferenceTarget> ReferenceTargetsOf(const TReferenceInput& input,
                                                 const TProgramConfiguration& config,
                                                 const TReferenceSettings& settings,
                                                 bool ownColors);
