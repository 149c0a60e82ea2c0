// Curves that give colour regions the selected collection colour, and the boxes that find the
// layer of colour regions.
#include "correction/ReferenceAnalysis.h"

#include "base/UserDialogs.h"
#include "image/DIBImage.h"

#include <algorithm>
#include <cmath>

namespace {

// Asked once, after the curves of all groups are built, when a middle point had to be moved.
const char* const kVeryDifferent =
    "Colors in the selected regions and in the collection are very different.\n"
    "It is recommended to cancel processing and select another color in the collection.\n"
    "Continue processing?";

// One channel's curve through (x0, y0), (x1, y1), (x2, y2); `different` is set when the middle
// point lies outside the open span of the ends, and the point is then moved one level inside.
void ChannelCurve(TToneTable& table, int x0, int y0, int x1, int y1, int x2, int y2,
                  bool& different, TToneCurveRecord& record) {
    // The flag is only ever set here, so one variable collects the verdict over all channels and
    // groups. For ends 10 and 245, a middle x1 of 5 sets it and becomes 11.
    if (x1 <= x0 || x1 >= x2 || y1 <= y0 || y1 >= y2) different = true;
    if (x1 <= x0) x1 = x0 + 1;
    if (x1 >= x2) x1 = x2 - 1;
    if (y1 <= y0) y1 = y0 + 1;
    if (y1 >= y2) y1 = y2 - 1;
    // Needed when the two end levels meet at the edge: with y0 = y2 = 0 the steps above give 1 and
    // then -1, which is brought back to 0.
    y1 = std::clamp(y1, 0, 255);
    if (x2 - x0 < 2) {
        // No level between the ends to bend: the straight line through them.
        BuildLineTable(table, uint8_t(x0), uint8_t(y0), uint8_t(x2), uint8_t(y2));
        record = TToneCurveRecord{false, {x0, y0}, {x1, y1}, {x2, y2}};
        return;
    }
    // The ends are at least two levels apart here, so the moves above have left x0 < x1 < x2.
    BuildCurveTable({x0, y0}, {x1, y1}, {x2, y2}, table);
    record = TToneCurveRecord{true, {x0, y0}, {x1, y1}, {x2, y2}};
}

// Regions of any kind satisfy this test, so a caller can pass it and still add no box. The busy
// state is lifted while the message is up and set again afterwards.
bool HasAnyRegion(const TReferenceInput& input, TAnalysisHost& host) {
    if (!input.Regions.empty()) return true;
    host.SetBusy(false);
    ShowWarning(kNoRegionMessage);
    host.SetBusy(true);
    return false;
}

// Clamped while still a double, because converting a value outside the range of uint16_t is
// undefined. A range above 100 percent makes lower bounds negative, and they become 0.
uint16_t Bound16(double v) {
    return uint16_t(std::clamp(std::nearbyint(v), 0.0, 65535.0));
}

// Widens the measured span by rangePercent on both sides. Ratios are also scaled by 100, to the
// percent units of RatioTable: with 10 percent, ratios 1.2 to 1.5 become 108 to 165, while an M
// span of 200 to 240 becomes 180 to 264.
TColorBox BoxOf(const TRegionStats& s, int rangePercent) {
    const double p = rangePercent / 100.0;
    return TColorBox{Bound16((1 - p) * s.MinRG * 100), Bound16((1 + p) * s.MaxRG * 100),
                     Bound16((1 - p) * s.MinBG * 100), Bound16((1 + p) * s.MaxBG * 100),
                     Bound16((1 - p) * s.MinM),        Bound16((1 + p) * s.MaxM)};
}

} // namespace

bool CollectionColorCurves(const TReferenceInput& input, const TProgramConfiguration& config,
                           TAnalysisHost& host, std::vector<TTableSet>& tableSets,
                           TPixelColor srcBlack, TPixelColor dstBlack, TPixelColor srcWhite,
                           TPixelColor dstWhite, std::vector<TTableSetCurves>* curves) {
    // Groups count from 0, so the highest number plus one is the loop's end. Without colour
    // regions it stays 0, and the function returns true with no set added.
    int groups = 0;
    for (const TAnalysisRegion& r : input.Regions)
        if (r.Kind == akColorRegion) groups = std::max(groups, r.Group + 1);
    const TPixelColor C = MakeColor(config.RefColorR, config.RefColorG, config.RefColorB);
    const uint8_t brightestC = MaxOfThree(C.Blue, C.Green, C.Red);
    bool different = false;
    for (int g = 0; g < groups; ++g) {
        // Declared inside the loop so that each group starts from zero counts; all regions of the
        // group are gathered into the same three histograms.
        THistogram red{}, green{}, blue{};
        for (const TAnalysisRegion& r : input.Regions)
            if (r.Kind == akColorRegion && r.Group == g)
                ChannelHistograms(*input.Image, r.Rect, true, false, red, green, blue);
        TPixelColor Mn = MakeColor(HistogramMean(red), HistogramMean(green), HistogramMean(blue));
        for (const TTableSet& set : tableSets)
            Mn = TPixelColor{set.Blue[Mn.Blue], set.Green[Mn.Green], set.Red[Mn.Red]};

        // Colour mode keeps the regions' brightness; colour and brightness mode takes C's.
        float s = 1.0f;
        // For C = 200, 100, 50 and a group whose brightest mean is 150, s is 0.75 and the targets
        // are 150, 75 and 38. Black has no channel to divide by; its targets are 0 with whatever
        // factor.
        if (config.RefColorMode == 0)
            s = brightestC == 0 ? 255.0f
                                : float(MaxOfThree(Mn.Blue, Mn.Green, Mn.Red)) / float(brightestC);
        auto target = [s](uint8_t c) {
            const float v = float(c) * s;
            return v > 255 ? 255 : int(std::nearbyint(v));
        };
        // In each channel the curve leads from source black to target black, from the group's mean
        // to its target, and from source white to target white. The mean has already passed
        // through the earlier sets, those of previous groups included, so it is the level this
        // curve will meet.
        TTableSet set;
        TTableSetCurves points;
        ChannelCurve(set.Blue, srcBlack.Blue, dstBlack.Blue, Mn.Blue, target(C.Blue), srcWhite.Blue,
                     dstWhite.Blue, different, points.Blue);
        ChannelCurve(set.Green, srcBlack.Green, dstBlack.Green, Mn.Green, target(C.Green),
                     srcWhite.Green, dstWhite.Green, different, points.Green);
        ChannelCurve(set.Red, srcBlack.Red, dstBlack.Red, Mn.Red, target(C.Red), srcWhite.Red,
                     dstWhite.Red, different, points.Red);
        tableSets.push_back(set);
        if (curves) curves->push_back(points);
        // The next group's curves leave the corrected ends where they are.
        srcBlack = dstBlack;
        srcWhite = dstWhite;
    }
    // The new sets are already in tableSets when the question is put, and they stay there on a No;
    // the caller learns of it only through the false.
    if (!different) return true;
    host.SetBusy(false);
    const bool yes = AskWarningYesNo(kVeryDifferent);
    host.SetBusy(true);
    return yes;
}

bool BuildLayerBoxes(const TReferenceInput& input, const TProgramConfiguration& config,
                     TAnalysisHost& host, std::vector<TColorBox>& boxes) {
    if (!HasAnyRegion(input, host)) return false;
    // One box for each colour region, spanning all its pixels and appended to what boxes already
    // holds.
    for (const TAnalysisRegion& r : input.Regions)
        if (r.Kind == akColorRegion)
            boxes.push_back(BoxOf(RegionRatioStats(*input.Image, r.Rect), config.LayerRange));
    return true;
}

bool BuildFilterBoxes(const TReferenceInput& input, const TProgramConfiguration& config,
                      TAnalysisHost& host, std::vector<TColorBox>& boxes) {
    if (!HasAnyRegion(input, host)) return false;
    const TDIBImage& image = *input.Image;
    for (const TAnalysisRegion& r : input.Regions) {
        if (r.Kind != akColorRegion) continue;
        // Only the pixels of the image count: a rectangle reaching outside adds no boxes there.
        const TRect c = ClipRect(r.Rect, image.Width(), image.Height());
        // Each pixel is measured as a region of its own, so its minimum and maximum agree and
        // FilterRange alone gives the box its width. A region of 40 x 30 pixels adds 1200 boxes.
        for (int32_t y = c.Top; y < c.Bottom; ++y)
            for (int32_t x = c.Left; x < c.Right; ++x)
                boxes.push_back(
                    BoxOf(RegionRatioStats(image, TRect{x, y, x + 1, y + 1}), config.FilterRange));
    }
    return true;
}
