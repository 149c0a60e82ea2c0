/*
 * Gathers solver points from the measured reference regions, adds a point for each end that no
 * region covers, and stores the solved curves and mix in params. The pass over the targets comes
 * first, because it settles which ends are missing and how much weight they get. Colours found by
 * the search only reach the solver through WhiteTargets and BlackTargets.
 */
#include "correction/JointAnalysis.h"

#include "image/DIBImage.h"

#include <algorithm>

namespace {

// TPixelColor is laid out blue first, while the solver's triples run red, green, blue, hence the
// explicit order.
TSolvePoint EndPoint(const char* name, TPixelColor src, TPixelColor dst, double weight) {
    TSolvePoint p;
    p.Name = name;
    p.Measured = {double(src.Red), double(src.Green), double(src.Blue)};
    p.Target = {double(dst.Red), double(dst.Green), double(dst.Blue)};
    p.Weight = weight;
    return p;
}

} // namespace

bool AnalyseReferencesTogether(const TReferenceInput& input, const TProgramConfiguration& config,
                               const TReferenceSettings& settings, TCorrectionParams& params,
                               std::string* contradiction) {
    const TDIBImage& image = *input.Image;
    const std::vector<TReferenceTarget> targets = ReferenceTargetsOf(input, config, settings, true);
    bool hasWhite = false, hasBlack = false;
    std::vector<TSolvePoint> points;
    double weights = 0;
    for (const TReferenceTarget& t : targets) {
        hasWhite = hasWhite || t.Kind == akRefWhite;
        hasBlack = hasBlack || t.Kind == akRefBlack;
        if (t.Measured.Pixels == 0) continue;
        TSolvePoint p;
        p.Name = t.Name;
        p.Measured = t.Measured.Mean;
        p.Target = t.Target;
        p.Weight = double(t.Measured.Pixels);
        p.Colorful = t.Colorful;
        weights += p.Weight;
        points.push_back(std::move(p));
    }

    // The ends nobody drew, as the defined analysis finds them.
    const bool hasAreas = !params.LayerMode && !input.Areas.empty();
    const bool autoSearch =
        ((config.WhiteLevel != 0 && !hasWhite) || (config.BlackLevel != 0 && !hasBlack)) &&
        params.AutoPermitted;
    TPixelColor W{255, 255, 255}, K{0, 0, 0};
    if (autoSearch) {
        // Left without rows, the mask lets the search use the whole image. Running out of memory
        // here returns before params is touched.
        TBitMask mask;
        if (hasAreas) {
            mask.Width = image.Width();
            mask.Height = image.Height();
            if (!AllocateMask(mask)) return false;
            FillMaskFromAreas(input, mask);
        }
        // One call serves both ends; a side where no pixel qualifies keeps the plain white or
        // black set above.
        FindExtremePixels(image, std::nullopt, mask, K, W, true, true,
                          SearchRank(config.BlackLevel, hasAreas),
                          SearchRank(config.WhiteLevel, hasAreas));
    }
    // An end stands in for a region of its own: as strong as an average region.
    const double endWeight = points.empty() ? 1.0 : weights / double(points.size());
    // Regions of 100 and 300 pixels give each missing end a weight of 200, fixed before either end
    // is added.
    if (!hasWhite) {
        TPixelColor src, dst;
        WhiteTargets(config.WhiteHuesContrast, config.WhiteSheet, image.WhitePoint, W, src, dst);
        points.push_back(EndPoint("White end", src, dst, endWeight));
    }
    if (!hasBlack) {
        TPixelColor src, dst;
        BlackTargets(config.BlackHuesContrast, config.BlackPaint, image.BlackPoint, K, src, dst);
        points.push_back(EndPoint("Black end", src, dst, endWeight));
    }

    const TSolveOutcome solved = SolveReferences(points);
    if (contradiction) *contradiction = solved.Contradiction;
    params.TableSets.push_back(solved.Tables);
    params.Mix = solved.Mix;
    params.GammaActive = config.Gamma != 1.0f;
    if (params.GammaActive) BuildGammaFactorTable(params.GammaFactors, config.Gamma);
    // Comes last because it reads the params filled in above.
    params.LevelTables = LevelTablesOf(params);
    return true;
}
