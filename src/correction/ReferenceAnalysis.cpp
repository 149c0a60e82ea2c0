/*
 * Turns drawn regions, areas and settings into correction tables. A white end W and a black end K
 * come from an automatic search, from measured regions or from a gray region, each later source
 * overwriting the earlier one. The background check may then adjust K before source and target
 * levels are derived, and these feed either straight lines or the colour-region curves.
 * LevelTablesOf finally folds the table sets and gamma into one table per channel, which
 * NothingToCorrect later compares with the identity. A false result can come after params has been
 * partly filled.
 */
#include "correction/ReferenceAnalysis.h"

#include "base/UserDialogs.h"
#include "image/DIBImage.h"

#include <cmath>
#include <optional>

namespace {

// The first entry of a kind in list order wins, so a second white, black or gray region has no
// effect. The pointer refers into the list and holds only while the list is unchanged.
const TAnalysisRegion* FindKind(const std::vector<TAnalysisRegion>& list, int kind) {
    for (const TAnalysisRegion& r : list)
        if (r.Kind == kind) return &r;
    return nullptr;
}

// Shows a question with the busy flag clear, as the example recorder and player expect.
bool AskWarning(TAnalysisHost& host, const char* text) {
    host.SetBusy(false);
    const bool yes = AskWarningYesNo(text);
    host.SetBusy(true);
    return yes;
}

const char* const kCongruent =
    "Brightnesses of reference white and reference black are practically congruent.\n"
    "It is recommended to select new reference regions so that brightnesses of reference white "
    "and reference black would be more different.\nContinue processing?";
const char* const kUniformArea =
    "The internal area holds too few distinct levels for the automatic search: its lightest and "
    "darkest pixels are practically the same, so the correction would darken the rest of the "
    "picture.\nDraw the internal area over a part with both light and dark tones, or delete the "
    "areas.\nContinue processing?";
const char* const kWhiteBlackAndAreas = "As both reference white, black and areas have been "
                                        "selected, reference white and black will be used only.";

// A level outside 1 to 4 leaves the starting value, pure white. MeasureBlack mirrors this with the
// third argument's 1 and 2 exchanged and pure black as its start.
TPixelColor MeasureWhite(const TDIBImage& image, const TRect& rect, int level) {
    TPixelColor w{255, 255, 255};
    switch (level) {
    case 1:
        FindExtremePixel(image, rect, 2, w, false);
        break;
    case 2:
        FindExtremePixel(image, rect, 2, w, true);
        // Exact black is not accepted as a white, so the search is repeated with the last argument
        // false.
        if (w == TPixelColor{0, 0, 0}) FindExtremePixel(image, rect, 2, w, false);
        break;
    case 3:
        w = DominantMeanColor(image, rect);
        break;
    case 4:
        FindExtremePixel(image, rect, 1, w, true);
        break;
    }
    return w;
}

TPixelColor MeasureBlack(const TDIBImage& image, const TRect& rect, int level) {
    TPixelColor k{0, 0, 0};
    switch (level) {
    case 1:
        FindExtremePixel(image, rect, 1, k, false);
        break;
    case 2:
        FindExtremePixel(image, rect, 1, k, true);
        if (k == TPixelColor{255, 255, 255}) FindExtremePixel(image, rect, 1, k, false);
        break;
    case 3:
        k = DominantMeanColor(image, rect);
        break;
    case 4:
        FindExtremePixel(image, rect, 2, k, true);
        break;
    }
    return k;
}

// One channel is enough: with a white red of 200, a black red of 181 counts as congruent even if
// green and blue lie far apart. Equal zeros do not count, since the comparison is strict.
bool Congruent(TPixelColor w, TPixelColor k) {
    return k.Red > 0.9 * w.Red || k.Green > 0.9 * w.Green || k.Blue > 0.9 * w.Blue;
}

} // namespace

// Levels 3 and 4 use much smaller ranks with areas, 10 instead of 50 and 30 instead of 100, as an
// area may hold far fewer pixels than the image.
int SearchRank(int level, bool withAreas) {
    static const int without[] = {2, 5, 5, 50, 100};
    static const int with[] = {2, 2, 2, 10, 30};
    if (level < 0 || level > 4) level = 0;
    return withAreas ? with[level] : without[level];
}

void FillMaskFromAreas(const TReferenceInput& input, TBitMask& mask) {
    if (FindKind(input.Areas, akInternalArea)) {
        for (const TAnalysisRegion& a : input.Areas)
            if (a.Kind == akInternalArea) FillMaskRect(mask, a.Rect, true);
    } else {
        FillMaskRect(mask, std::nullopt, true);
    }
    // External areas are cleared last, so where one overlaps an internal area its pixels stay out,
    // whatever the list order.
    for (const TAnalysisRegion& a : input.Areas)
        if (a.Kind == akExternalArea) FillMaskRect(mask, a.Rect, false);
}

bool AnalyseReferences(const TReferenceInput& input, const TProgramConfiguration& config,
                       TAnalysisHost& host, TCorrectionParams& params) {
    const TDIBImage& image = *input.Image;
    const TAnalysisRegion* white = FindKind(input.Regions, akRefWhite);
    const TAnalysisRegion* black = FindKind(input.Regions, akRefBlack);
    const TAnalysisRegion* gray = FindKind(input.Regions, akRefGray);
    bool hasWhite = white != nullptr, hasBlack = black != nullptr;
    // In layer mode the areas are left out altogether, both from the search mask and from the
    // choice of ranks.
    const bool hasAreas = !params.LayerMode && !input.Areas.empty();

    if (hasWhite && hasBlack && hasAreas) {
        host.SetBusy(false);
        ShowInformation(kWhiteBlackAndAreas);
        host.SetBusy(true);
    }
    // One end with a level set but no region is enough to start the search.
    const bool autoSearch =
        ((config.WhiteLevel != 0 && !hasWhite) || (config.BlackLevel != 0 && !hasBlack)) &&
        params.AutoPermitted;
    // A reference region of a level set to none is ignored.
    if (config.WhiteLevel == 0) hasWhite = false;
    if (config.BlackLevel == 0) hasBlack = false;

    TPixelColor W{255, 255, 255}, K{0, 0, 0};
    const int m = SearchRank(config.WhiteLevel, hasAreas);
    const int n = SearchRank(config.BlackLevel, hasAreas);
    if (autoSearch) {
        // Without areas the mask stays unallocated, and the search is given no restriction.
        TBitMask mask;
        if (hasAreas) {
            mask.Width = image.Width();
            mask.Height = image.Height();
            if (!AllocateMask(mask)) return false;
            FillMaskFromAreas(input, mask);
        }
        // The call receives both ends, so it must come before the measurements below, which
        // replace the end that has its own region.
        FindExtremePixels(image, std::nullopt, mask, K, W, true, true, n, m);
        // A search confined to an almost uniform patch finds white and black on the same level.
        if (hasAreas && FindKind(input.Areas, akInternalArea) && Congruent(W, K) &&
            !AskWarning(host, kUniformArea))
            return false;
    }
    if (hasWhite) W = MeasureWhite(image, white->Rect, config.WhiteLevel);
    if (hasBlack) K = MeasureBlack(image, black->Rect, config.BlackLevel);
    TPixelColor Gy{};
    if (gray) Gy = DominantMeanColor(image, gray->Rect);

    // Asked only when a region was measured; a search over the whole image is not questioned here.
    if ((hasWhite || hasBlack) && Congruent(W, K) && !AskWarning(host, kCongruent)) return false;
    // K is passed by reference and may come back changed, so this has to precede the black
    // targets.
    if (!CheckBackground(W, K, config, host, params)) return false;

    bool wc = config.WhiteHuesContrast, bc = config.BlackHuesContrast;
    bool ws = config.WhiteSheet, bp = config.BlackPaint;
    if (gray) {
        // The gray acts as the white end when it is bright for this image, else as the black end.
        const int hi =
            MaxOfThree(image.WhitePoint.Blue, image.WhitePoint.Green, image.WhitePoint.Red);
        const int lo =
            MaxOfThree(image.BlackPoint.Blue, image.BlackPoint.Green, image.BlackPoint.Red);
        const int g = MaxOfThree(Gy.Blue, Gy.Green, Gy.Red);
        // With brightest channels of 240 for the white point and 20 for the black point, the
        // threshold is 66 + 20 = 86: a gray of 128 becomes the white end, one of 80 the black end.
        const int threshold = int(std::nearbyint((hi - lo) * 0.3)) + lo;
        if (g > threshold) {
            // The gray displaces even a measured white and forces the sheet setting on and hue
            // contrast off for this run; the configuration itself is unchanged.
            W = Gy, wc = false, ws = true;
        } else {
            K = Gy, bc = false, bp = true;
        }
    }
    TPixelColor srcWhite, dstWhite, srcBlack, dstBlack;
    WhiteTargets(wc, ws, image.WhitePoint, W, srcWhite, dstWhite);
    BlackTargets(bc, bp, image.BlackPoint, K, srcBlack, dstBlack);

    if (FindKind(input.Regions, akColorRegion)) {
        if (!CollectionColorCurves(input, config, host, params.TableSets, srcBlack, dstBlack,
                                   srcWhite, dstWhite, &params.Curves.TableSets))
            return false;
    } else {
        // Per channel the straight line through both ends; ends closer than one level give the
        // line's step form, which divides by nothing.
        TTableSet set;
        BuildLineTable(set.Blue, srcBlack.Blue, dstBlack.Blue, srcWhite.Blue, dstWhite.Blue);
        BuildLineTable(set.Green, srcBlack.Green, dstBlack.Green, srcWhite.Green, dstWhite.Green);
        BuildLineTable(set.Red, srcBlack.Red, dstBlack.Red, srcWhite.Red, dstWhite.Red);
        params.TableSets.push_back(set);
        auto line = [](uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
            return TToneCurveRecord{false, {x1, y1}, {x1, y1}, {x2, y2}};
        };
        // Records the same lines as points, in blue, green, red order, so that Curves.TableSets
        // gains one entry for each table set. The first point is given twice because a line has no
        // middle point.
        params.Curves.TableSets.push_back(
            {line(srcBlack.Blue, dstBlack.Blue, srcWhite.Blue, dstWhite.Blue),
             line(srcBlack.Green, dstBlack.Green, srcWhite.Green, dstWhite.Green),
             line(srcBlack.Red, dstBlack.Red, srcWhite.Red, dstWhite.Red)});
    }
    params.GammaActive = config.Gamma != 1.0f;
    if (params.GammaActive) BuildGammaFactorTable(params.GammaFactors, config.Gamma);
    params.Curves.GammaKnown = params.GammaActive;
    params.Curves.Gamma = config.Gamma;
    // Must stay last: it reads the table sets, the gamma flag and the gamma factors filled above.
    params.LevelTables = LevelTablesOf(params);
    return true;
}

std::string NothingToCorrect(const TReferenceInput& input, const TProgramConfiguration& config,
                             const TCorrectionParams& params) {
    if (!input.Regions.empty() || params.BackgroundActive || params.GammaActive ||
        !(params.LevelTables == IdentityTableSet()))
        return "";
    // No region exists at this point, so this is the same condition under which AnalyseReferences
    // ran its search.
    const bool searched =
        params.AutoPermitted && (config.WhiteLevel != 0 || config.BlackLevel != 0);
    if (searched) return ""; // the search ran and found the picture right as it is
    if (!config.AutoCorrection)
        return "There is nothing to correct: no reference region is drawn and Auto is off.\n"
               "Draw a reference region on the image (white, black, gray or a color region), or "
               "switch Auto on, then press Start.";
    return "There is nothing to correct: no reference region is drawn, and Auto corrects an "
           "image only once (this one is already corrected, or both correction levels are "
           "none).\nDraw a reference region on the image (white, black, gray or a color region), "
           "then press Start.";
}

TTableSet LevelTablesOf(const TCorrectionParams& params) {
    TTableSet t = IdentityTableSet();
    // Each set acts on the output of the one before: if the first maps 10 to 20 and the second 20
    // to 35, the result maps 10 to 35.
    for (const TTableSet& set : params.TableSets)
        t = ComposeTableSets(t, set);
    if (params.GammaActive) {
        // A gray level is its own brightest channel: v becomes Round(v * factor[v]).
        auto gamma = [&](TToneTable& table) {
            for (uint8_t& v : table) {
                // The factor is looked up by the level already corrected, not by the table index.
                // With a factor of 1.2, 100 becomes 120, while 240 would reach 288 and is held at
                // 255.
                const double s = std::nearbyint(double(v) * double(params.GammaFactors[v]));
                v = s > 255 ? 255 : s < 0 ? 0 : uint8_t(s);
            }
        };
        gamma(t.Blue), gamma(t.Green), gamma(t.Red);
    }
    return t;
}
