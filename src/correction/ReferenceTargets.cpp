/*
 * Turns the list of analysis regions into named targets: each white, black, gray or colour region
 * is measured on the image, and its mean, the configuration and the settings decide the levels it
 * should reach. Regions of other kinds are skipped, so a position in the result can differ from
 * the place in the input; Index keeps the link back. The image pointer is dereferenced for each
 * region and must be set.
 */
#include "correction/ReferenceTargets.h"

#include <algorithm>
#include <cmath>

std::vector<TReferenceTarget> ReferenceTargetsOf(const TReferenceInput& input,
                                                 const TProgramConfiguration& config,
                                                 const TReferenceSettings& settings,
                                                 bool ownColors) {
    std::vector<TReferenceTarget> out;
    int colorNumber = 0;
    for (size_t i = 0; i < input.Regions.size(); ++i) {
        const TAnalysisRegion& region = input.Regions[i];
        TReferenceTarget t;
        t.Kind = region.Kind;
        t.Rect = region.Rect;
        t.Index = int(i);
        t.Measured = MeasureRegion(*input.Image, region.Rect);
        const std::array<double, 3>& m = t.Measured.Mean;
        auto neutral = [&t](double v) { t.Target = {v, v, v}; };
        switch (region.Kind) {
        case akRefWhite:
            t.Name = "White";
            neutral(config.WhiteHuesContrast ? 255.0 : std::max({m[0], m[1], m[2]}));
            break;
        case akRefBlack:
            t.Name = "Black";
            neutral(config.BlackHuesContrast ? 0.0 : std::min({m[0], m[1], m[2]}));
            break;
        case akRefGray: {
            t.Name = "Gray";
            if (settings.GrayLevel) {
                neutral(std::clamp(*settings.GrayLevel, 0.0, 255.0));
            } else {
                // Keeps the measured L* and drops a and b to zero; one channel of the result then
                // serves as the level of all three.
                const TLab lab = RgbToLab(m[0], m[1], m[2], settings.ColorSpace());
                double rgb[3];
                LabToRgb(TLab{lab.L, 0, 0}, rgb, settings.ColorSpace());
                neutral(std::clamp(rgb[1], 0.0, 255.0));
            }
            break;
        }
        case akColorRegion: {
            t.Name = "Color " + std::to_string(++colorNumber);
            const TPixelColor c =
                ownColors ? region.Color
                          : MakeColor(config.RefColorR, config.RefColorG, config.RefColorB);
            const double cmax = MaxOfThree(c.Blue, c.Green, c.Red);
            double s = 1.0;
            // Mode 0 brings the colour's largest channel to the region's brightest mean: colour
            // (200, 100, 50) with a brightest mean of 100 gives s = 0.5 and the target (100, 50,
            // 25). For a black colour the factor has no effect, and the branch only avoids
            // dividing by zero.
            if (config.RefColorMode == 0)
                s = cmax > 0 ? std::max({m[0], m[1], m[2]}) / cmax : 255.0;
            t.Target = {std::min(255.0, c.Red * s), std::min(255.0, c.Green * s),
                        std::min(255.0, c.Blue * s)};
            // Chroma is judged on the scaled target, so a strong colour in a dark region may not
            // count as colourful.
            const TLab lab = RgbToLab(t.Target[0], t.Target[1], t.Target[2], settings.ColorSpace());
            t.Colorful = std::hypot(lab.A, lab.B) >= kColorfulChroma;
            break;
        }
        default:
            continue;
        }
        out.push_back(std::move(t));
    }
    return out;
}
