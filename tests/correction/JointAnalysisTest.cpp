/*
 * Paints small pictures with a known colour cast and checks how far the reference corrections take
 * the marked regions towards their targets. A picture travels in a TReferenceInput with its
 * regions; AnalyseReferences or AnalyseReferencesTogether fills a TCorrectionParams from it, and
 * ReportReferences turns both into rows with a DeltaE and a line of text. Tests that call an
 * analysis directly paint first, then run ComputeWhiteBlackPoints, then analyse. Others call
 * MeasureRegion, SolveReferences and TPixelCorrector on their own, and the last ones drive
 * TCorrectionOperations through a host that collects the reports.
 */
#include "correction/JointAnalysis.h"
#include "AnalysisHost.h"
#include "TestImages.h"
#include "correction/ChannelMix.h"
#include "correction/ReferenceReport.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

TProgramConfiguration Defaults() {
    TProgramConfiguration c;
    SetDefaultConfiguration(c);
    return c;
}

// Right and Bottom are not painted, so {2, 2, 8, 8} covers 6 by 6 pixels. Nothing clips the
// rectangle to the image, so callers have to keep it inside.
void Fill(TDIBImage& image, TRect r, int red, int green, int blue) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            testimg::Set(image, x, y, red, green, blue);
}

// A region filled around a colour with a little deterministic noise (+-2 levels).
void FillNoisy(TDIBImage& image, TRect r, int red, int green, int blue, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> d(-2, 2);
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            testimg::Set(image, x, y, std::clamp(red + d(random), 0, 255),
                         std::clamp(green + d(random), 0, 255),
                         std::clamp(blue + d(random), 0, 255));
}

double DeltaEOf(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return DeltaE2000(RgbToLab(a[0], a[1], a[2]), RgbToLab(b[0], b[1], b[2]));
}

// Returns a reference into report, so the report must outlive it. A missing name throws, which
// fails the calling test instead of reading a row that is not there.
const TReferenceRow& RowNamed(const TReferenceReport& report, const std::string& name) {
    for (const TReferenceRow& row : report.Rows)
        if (row.Name == name) return row;
    throw std::runtime_error("no row " + name);
}

// A photo as the user describes it: a dark room, a cup whose white has a blue cast and one
// bright JPEG ringing pixel in it.
struct CupPhoto {
    TDIBImage image;
    TReferenceInput input;
    TProgramConfiguration config = Defaults();
    CupPhoto() {
        testimg::Make(image, 80, 60);
        FillNoisy(image, {0, 0, 80, 60}, 60, 55, 70, 1);
        Fill(image, {2, 2, 8, 8}, 8, 6, 12); // a shadow
        FillNoisy(image, {20, 20, 50, 45}, 192, 190, 205, 2);
        // Its channels sum to 207 + 216 + 245 = 668, while the cup around it stays near 192 + 190
        // + 205 = 587, and it lies inside the white region.
        testimg::Set(image, 30, 30, 207, 216, 245);
        ComputeWhiteBlackPoints(image);
        // Points at this object's own image, so a CupPhoto has to stay where it was built: a copy
        // would still refer to the first one's picture.
        input.Image = &image;
        input.Regions.push_back({akRefWhite, {22, 22, 48, 43}, 0});
    }
};

TEST(JointAnalysis, AnOutlierPixelNoLongerDecidesTheWhite) {
    CupPhoto photo;
    const TReferenceSettings settings;
    ScriptedDialogs dialogs;
    TestHost host;
    TCorrectionParams defined;
    defined.AutoPermitted = true;
    ASSERT_TRUE(AnalyseReferences(photo.input, photo.config, host, defined));
    const TReferenceReport before =
        ReportReferences(photo.input, photo.config, settings, defined, acDefined);
    // The defined soft level takes the ringing pixel as white: the cup stays visibly tinted, and
    // the line offers the joint solve.
    EXPECT_GT(RowNamed(before, "White").DeltaE, 3.0);
    EXPECT_TRUE(before.OfferTogether) << before.Line;
    EXPECT_NE(before.Line.find("Solve all references together would bring White to"),
              std::string::npos)
        << before.Line;

    TCorrectionParams together;
    together.AutoPermitted = true;
    ASSERT_TRUE(AnalyseReferencesTogether(photo.input, photo.config, settings, together));
    const TReferenceReport after =
        ReportReferences(photo.input, photo.config, settings, together, acTogether);
    const TReferenceRow& white = RowNamed(after, "White");
    // Judged against pure white and not against the row's own Target, so a target that had moved
    // towards the cup's tint could not make this pass.
    EXPECT_LT(DeltaEOf(white.After.Mean, {255, 255, 255}), 2.0);
    EXPECT_TRUE(after.Line.empty()) << after.Line;
}

// A scanned page: yellowish paper and a bright gray patch on it.
TEST(JointAnalysis, PaperWhiteAndBrightGrayPatchBothReachTheirTargets) {
    TDIBImage image;
    testimg::Make(image, 90, 60);
    FillNoisy(image, {0, 0, 90, 60}, 235, 225, 190, 3);
    FillNoisy(image, {50, 15, 80, 45}, 150, 140, 110, 4);
    FillNoisy(image, {5, 50, 40, 58}, 19, 17, 12, 5); // printed text
    ComputeWhiteBlackPoints(image);
    TReferenceInput input;
    input.Image = &image;
    input.Regions.push_back({akRefGray, {55, 20, 75, 40}, 0});
    input.Regions.push_back({akRefWhite, {5, 5, 40, 40}, 0});
    const TProgramConfiguration config = Defaults();
    const TReferenceSettings settings;

    // The defined analysis lets the bright gray take the white end: the paper misses.
    ScriptedDialogs dialogs;
    TestHost host;
    TCorrectionParams defined;
    defined.AutoPermitted = true;
    ASSERT_TRUE(AnalyseReferences(input, config, host, defined));
    const TReferenceReport before = ReportReferences(input, config, settings, defined, acDefined);
    EXPECT_GT(RowNamed(before, "White").DeltaE, 3.0);
    EXPECT_TRUE(before.OfferTogether) << before.Line;

    TCorrectionParams together;
    together.AutoPermitted = true;
    std::string contradiction;
    ASSERT_TRUE(AnalyseReferencesTogether(input, config, settings, together, &contradiction));
    EXPECT_EQ(contradiction, "");
    const TReferenceReport after = ReportReferences(input, config, settings, together, acTogether);
    for (const TReferenceRow& row : after.Rows)
        EXPECT_LT(row.DeltaE, 2.0) << row.Name;
    // The gray's target is neutral at its own lightness.
    const TReferenceRow& gray = RowNamed(after, "Gray");
    // Target and measured mean agree in lightness to 0.01: the patch is asked to lose its tint,
    // not to get brighter or darker.
    EXPECT_NEAR(RgbToLab(gray.Target[0], gray.Target[1], gray.Target[2]).L,
                RgbToLab(gray.Measured.Mean[0], gray.Measured.Mean[1], gray.Measured.Mean[2]).L,
                0.01);
}

TEST(JointAnalysis, RobustMeanLeavesOutliersAndKeepsSmoothRegions) {
    TDIBImage image;
    testimg::Make(image, 10, 10);
    Fill(image, {0, 0, 10, 10}, 100, 150, 200);
    // Three magenta pixels among 100. A plain mean would give red (97 * 100 + 3 * 255) / 100 =
    // 104.65 and green 145.5, so the exact 100 and 150 below show that they are left out, although
    // Pixels still counts them.
    for (int i = 0; i < 3; ++i)
        testimg::Set(image, i, 0, 255, 0, 255);
    const TRegionMeasure m = MeasureRegion(image, {0, 0, 10, 10});
    EXPECT_EQ(m.Pixels, 100);
    EXPECT_DOUBLE_EQ(m.Mean[0], 100.0);
    EXPECT_DOUBLE_EQ(m.Mean[1], 150.0);
    EXPECT_DOUBLE_EQ(m.Mean[2], 200.0);
    EXPECT_DOUBLE_EQ(m.Spread[0], 0.0);
    // A ramp keeps every level: its robust mean is its plain mean.
    for (int x = 0; x < 10; ++x)
        Fill(image, {x, 0, x + 1, 10}, 100 + x, 100 + x, 100 + x);
    EXPECT_DOUBLE_EQ(MeasureRegion(image, {0, 0, 10, 10}).Mean[1], 104.5);
    // A region outside the image has no pixels.
    EXPECT_EQ(MeasureRegion(image, {20, 20, 30, 30}).Pixels, 0);
}

TEST(JointAnalysis, ContradictingRegionsAreNamedAndTheWeakerLeftOut) {
    std::vector<TSolvePoint> points(3);
    // Color 1 wants level 100 to become 200 while Color 2 wants 150 to become 100, which no rising
    // curve can do. With 100 against 400 as its fourth value, Color 2 is the weaker, so index 1 is
    // left out.
    points[0] = {"Color 1", {100, 100, 100}, {200, 200, 200}, 400, false};
    points[1] = {"Color 2", {150, 150, 150}, {100, 100, 100}, 100, false};
    points[2] = {"White end", {255, 255, 255}, {255, 255, 255}, 200, false};
    const TSolveOutcome out = SolveReferences(points);
    ASSERT_EQ(out.LeftOut, std::vector<int>{1});
    EXPECT_NE(out.Contradiction.find("Color 1 is darker than Color 2"), std::string::npos)
        << out.Contradiction;
    EXPECT_NE(out.Contradiction.find("Color 2 is left out"), std::string::npos);
    // The points are equal in all channels, so each table has to rise and to pass within 2 levels
    // of 200 at input 100, as the kept Color 1 asks.
    for (const TToneTable* t : {&out.Tables.Red, &out.Tables.Green, &out.Tables.Blue}) {
        EXPECT_TRUE(std::is_sorted(t->begin(), t->end()));
        EXPECT_NEAR((*t)[100], 200, 2);
    }
}

TEST(JointAnalysis, CurvesStayMonotoneOnNoisyNearlyEqualReferences) {
    // Close references pulling a little against each other: no contradiction worth naming, and
    // the curve levels off instead of turning over.
    std::vector<TSolvePoint> points;
    for (int i = 0; i < 12; ++i) {
        // The wanted level jitters while the input climbs by 1: i = 2 gives 150 + 4 - 0.6 = 153.4
        // and i = 3 gives 150 + 1 - 0.9 = 150.1, a fall of 3.3 that a monotone curve can only
        // flatten.
        const double x = 100 + i, y = 150 + ((i * 7) % 5) * 1.0 - i * 0.3;
        points.push_back({"Color " + std::to_string(i + 1), {x, x, x}, {y, y, y}, 10, false});
    }
    const TSolveOutcome out = SolveReferences(points);
    EXPECT_TRUE(out.LeftOut.empty());
    EXPECT_TRUE(std::is_sorted(out.Tables.Green.begin(), out.Tables.Green.end()));
}

TEST(JointAnalysis, MixedCorrectionMatchesPixelByPixelAndMeasureAfter) {
    TDIBImage image;
    testimg::Noise(image, 37, 23, 7);
    TCorrectionParams params;
    TTableSet set = IdentityTableSet();
    // Only red is lifted. The cap matters above 245: 250 + 10 would wrap to 4 as a byte instead of
    // staying at 255.
    for (int v = 0; v < 256; ++v)
        set.Red[v] = uint8_t(std::min(255, v + 10));
    params.TableSets.push_back(set);
    TChannelMix mix;
    // Each row sums to 1, so equal inputs give equal outputs, which the gray check below relies
    // on. The negative entry can take the third sum below 0, so clamping is exercised too.
    const float m[3][3] = {{0.8f, 0.15f, 0.05f}, {0.1f, 0.85f, 0.05f}, {-0.1f, 0.2f, 0.9f}};
    std::copy(&m[0][0], &m[0][0] + 9, &mix.M[0][0]);
    params.Mix = mix;
    TDIBImage target;
    testimg::Make(target, 37, 23);
    ASSERT_TRUE(ApplyCorrection(image, target, params, nullptr));
    const TPixelCorrector corrector(params);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            // Correct changes the three bytes in place, in the stored order blue, green, red, so
            // px starts as a copy of the source pixel.
            uint8_t px[3] = {testimg::At(image, x, y)[0], testimg::At(image, x, y)[1],
                             testimg::At(image, x, y)[2]};
            corrector.Correct(px);
            const uint8_t* d = testimg::At(target, x, y);
            ASSERT_TRUE(d[0] == px[0] && d[1] == px[1] && d[2] == px[2]) << x << "," << y;
        }
    // Gray stays gray through the mix.
    uint8_t gray[3] = {90, 90, 90};
    TCorrectionParams mixOnly;
    mixOnly.Mix = mix;
    TPixelCorrector(mixOnly).Correct(gray);
    EXPECT_TRUE(std::abs(gray[0] - gray[1]) <= 1 && std::abs(gray[1] - gray[2]) <= 1);
    // Measuring through the corrector gives what measuring the corrected image gives.
    const TRect r{3, 4, 30, 20};
    // The two sides take different routes: one reads the uncorrected image through the corrector,
    // the other reads the bytes that ApplyCorrection wrote.
    const TRegionMeasure through = MeasureRegionCorrected(image, r, corrector);
    const TRegionMeasure measured = MeasureRegion(target, r);
    for (int c = 0; c < 3; ++c)
        EXPECT_DOUBLE_EQ(through.Mean[c], measured.Mean[c]);
}

// --- Synthetic charts with a known cast --------------------------------------------------------

// The 24 patches of the usual colour chart, as sRGB levels (red, green, blue).
const int kChart[24][3] = {{115, 82, 68},   {194, 150, 130}, {98, 122, 157},  {87, 108, 67},
                           {133, 128, 177}, {103, 189, 170}, {214, 126, 44},  {80, 91, 166},
                           {193, 90, 99},   {94, 60, 108},   {157, 188, 64},  {224, 163, 46},
                           {56, 61, 150},   {70, 148, 73},   {175, 54, 60},   {231, 199, 31},
                           {187, 86, 149},  {8, 133, 161},   {243, 243, 242}, {200, 200, 200},
                           {160, 160, 160}, {122, 122, 121}, {85, 85, 85},    {52, 52, 52}};

// A cast of the form the joint solve corrects: a channel mix in linear light (rows summing to 1),
// then per channel a gain, a gamma and an offset on the encoded levels.
struct TCast {
    double Mix[3][3];
    double Gain[3], Gamma[3], Offset[3];
    // Gives channel c of the cast for the true levels t. The result is not clamped: white under
    // the severe cast gives green 255 * 1 + 1.5 = 256.5, so the caller has to round and clamp.
    double Apply(const double t[3], int c) const {
        double lin[3] = {DecodeLevel(t[0]), DecodeLevel(t[1]), DecodeLevel(t[2])};
        // The mix works on light, so levels are decoded before it and encoded after it. The clamp
        // also keeps the base of pow below from going negative.
        const double mixed =
            std::clamp(Mix[c][0] * lin[0] + Mix[c][1] * lin[1] + Mix[c][2] * lin[2], 0.0, 1.0);
        const double e = EncodeLevel(mixed) / 255.0;
        return 255.0 * Gain[c] * std::pow(e, Gamma[c]) + Offset[c];
    }
    // The exact inverse of the cast on measured levels: what a fit of the cast's own form gives
    // at best.
    std::array<double, 3> Undo(const std::array<double, 3>& x) const {
        // The steps run backwards: offset, gain and gamma come off each channel first, and only
        // then can the mix be inverted, on linear light and across all three channels.
        double lin[3];
        for (int c = 0; c < 3; ++c) {
            // Noise can put a dark level below the offset. The max with 0 keeps a negative base
            // from pow, which would give NaN for a fractional exponent.
            const double e =
                std::pow(std::max(0.0, (x[c] - Offset[c]) / (255.0 * Gain[c])), 1.0 / Gamma[c]);
            lin[c] = DecodeLevel(255.0 * e);
        }
        double inv[3][3];
        const double(&m)[3][3] = Mix;
        // Not zero for the casts used here: with a at most 0.3, each diagonal entry is at least
        // 0.7 and outweighs the 0.3 beside it in its row.
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Cofactors with cyclic indices, which bring their signs along without a separate
                // factor. a and b are the rows other than j, c and d the columns other than i, so
                // the result is already transposed: inv[0][1] = (m[2][1] * m[0][2] - m[2][2] *
                // m[0][1]) / det.
                const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
                inv[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
            }
        std::array<double, 3> out;
        for (int c = 0; c < 3; ++c)
            out[c] = std::clamp(
                EncodeLevel(inv[c][0] * lin[0] + inv[c][1] * lin[1] + inv[c][2] * lin[2]), 0.0,
                255.0);
        return out;
    }
};

// Builds a cast from three strengths: a is the share of light taken from the other channels, g
// spreads the gammas, k lowers gains and raises offsets. Each mix row sums to 1 whatever a is, as
// 1 - a + 0.7a + 0.3a does in the first. With k = 0.3, red gets gain 0.85 and offset 6, blue gain
// 0.7 and offset 12. g has to stay below 1 to keep blue's gamma positive.
TCast CastOf(double a, double g, double k) {
    TCast c{{{1 - a, 0.7 * a, 0.3 * a}, {0.4 * a, 1 - a, 0.6 * a}, {0.2 * a, 0.8 * a, 1 - a}},
            {1 - 0.5 * k, 1.0, 1 - k},
            {1 + g, 1.0, 1 - g},
            {20 * k, 5 * k, 40 * k}};
    return c;
}

struct TChartCase {
    const char* Name;
    TCast Cast;
};

TEST(JointAnalysis, ChartsWithAKnownCastComeWithinTheChartGoal) {
    const TChartCase cases[] = {
        {"mild", CastOf(0.05, 0.1, 0.1)},
        {"medium", CastOf(0.15, 0.2, 0.2)},
        {"severe", CastOf(0.3, 0.35, 0.3)},
    };
    // Six by four patches make a 144 by 96 image. The inset leaves 16 by 16 = 256 pixels of each
    // patch as its region, clear of the neighbours.
    const int side = 24, inset = 4;
    for (const TChartCase& cc : cases) {
        TDIBImage image;
        testimg::Make(image, 6 * side, 4 * side);
        // Engine and distributions start anew for each cast, so the three cases get the same noise
        // and the same specks.
        std::mt19937 random(11);
        std::normal_distribution<double> noise(0.0, 1.5);
        // speck draws 0 about once in 200 pixels, a little more than one pixel for each region of
        // 256, and then red and green are replaced while blue is kept.
        std::uniform_int_distribution<int> level(0, 255), speck(0, 199);
        TReferenceInput input;
        input.Image = &image;
        for (int p = 0; p < 24; ++p) {
            // Patches run left to right, then down: p = 8 is column 2 of row 1, so px = 48 and py
            // = 24.
            const int px = p % 6 * side, py = p / 6 * side;
            const double t[3] = {double(kChart[p][0]), double(kChart[p][1]), double(kChart[p][2])};
            for (int y = py; y < py + side; ++y)
                for (int x = px; x < px + side; ++x) {
                    int v[3];
                    for (int c = 0; c < 3; ++c)
                        v[c] = std::clamp(int(std::lround(cc.Cast.Apply(t, c) + noise(random))), 0,
                                          255);
                    // A few outlier pixels: dust and hot pixels.
                    if (speck(random) == 0) v[0] = level(random), v[1] = level(random);
                    testimg::Set(image, x, y, v[0], v[1], v[2]);
                }
            // The region asks for the patch's true levels from kChart, not for the cast and noisy
            // ones just painted.
            TAnalysisRegion region{
                akColorRegion,
                {px + inset, py + inset, px + side - inset, py + side - inset},
                p,
                MakeColor(uint8_t(kChart[p][0]), uint8_t(kChart[p][1]), uint8_t(kChart[p][2]))};
            input.Regions.push_back(region);
        }
        ComputeWhiteBlackPoints(image);
        TProgramConfiguration config = Defaults();
        config.RefColorMode = 1; // the patches take their colours with their brightness
        const TReferenceSettings settings;
        TCorrectionParams params;
        std::string contradiction;
        ASSERT_TRUE(AnalyseReferencesTogether(input, config, settings, params, &contradiction));
        ASSERT_TRUE(params.Mix.has_value()) << cc.Name;
        EXPECT_EQ(contradiction, "") << cc.Name;
        const TReferenceReport report =
            ReportReferences(input, config, settings, params, acTogether);
        ASSERT_EQ(report.Rows.size(), 24u);
        double sum = 0, worst = 0, ownSum = 0;
        for (const TReferenceRow& row : report.Rows) {
            sum += row.DeltaE;
            worst = std::max(worst, row.DeltaE);
            // Scores the cast's exact inverse on the same measured means and targets. The joint
            // solve may be at most 0.5 worse on average, which separates a weak fit from noise
            // that no fit of this form removes.
            ownSum += DeltaEOf(cc.Cast.Undo(row.Measured.Mean), row.Target);
        }
        EXPECT_LE(sum / 24, 1.5) << cc.Name;
        EXPECT_LE(worst, 3.0) << cc.Name;
        EXPECT_LE(sum / 24, ownSum / 24 + 0.5) << cc.Name;
    }
}

} // namespace

namespace {

// Keeps a copy of each report in the order shown, so a test can compare successive runs by index.
struct ReportingHost : TestHost {
    std::vector<TReferenceReport> reports;
    void ShowReferenceReport(const TReferenceReport& report) override { reports.push_back(report); }
};

TEST(JointAnalysis, StartAndRepeatReportEveryRegionWithEitherAnalysis) {
    CupPhoto photo;
    ReportingHost host;
    ScriptedDialogs dialogs;
    TestProgress progress;
    TCorrectionOperations ops{photo.config, host};
    host.active = &photo.image;
    host.references = photo.input;
    photo.config.CreateNewWindow = 1;

    // The defined analysis stays the default and is reported too.
    ops.StartProcessing();
    ASSERT_EQ(host.reports.size(), 1u);
    ASSERT_EQ(host.reports[0].Rows.size(), 1u);
    EXPECT_EQ(host.reports[0].Rows[0].Name, "White");
    EXPECT_TRUE(host.reports[0].OfferTogether);
    ASSERT_EQ(ops.Remembered.ImageCorrection->TableSets.size(), 1u);

    ops.ReferenceSettings.Analysis = acTogether;
    ops.StartProcessing();
    ASSERT_EQ(host.reports.size(), 2u);
    EXPECT_LT(host.reports[1].Rows[0].DeltaE, 2.0);
    EXPECT_TRUE(host.reports[1].Line.empty()) << host.reports[1].Line;
    // The result opened in a new window carries the correction the report measured.
    const TReferenceRow& row = host.reports[1].Rows[0];
    // The newest window holds the second run's result. Agreement with its pixels to 1e-9 means
    // that the report's After mean has to be taken over levels already rounded to bytes.
    const TRegionMeasure inResult = MeasureRegion(*host.opened.back(), row.Rect);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(inResult.Mean[c], row.After.Mean[c], 1e-9);

    // Repeat reports with the remembered correction, whatever the choice is now.
    ops.ReferenceSettings.Analysis = acDefined;
    // The choice is back at the defined analysis, so a repeat that analysed anew would match the
    // first report. Matching the second shows that the stored correction was used.
    ops.RepeatProcessing();
    ASSERT_EQ(host.reports.size(), 3u);
    EXPECT_DOUBLE_EQ(host.reports[2].Rows[0].DeltaE, host.reports[1].Rows[0].DeltaE);
}

} // namespace

namespace {

TEST(JointAnalysis, LayerCorrectionReportsWhatItsLayerBecame) {
    // The white region lies on a card beside the cup, outside the layer the colour region marks:
    // only the layer's pixels change, and the report says what each region became.
    CupPhoto photo;
    FillNoisy(photo.image, {55, 5, 75, 20}, 240, 220, 160, 3);
    photo.input.Regions = {{akRefWhite, {56, 6, 74, 18}, 0},
                           {akColorRegion, {24, 24, 46, 40}, 0, MakeColor(255, 255, 255)}};
    ReportingHost host;
    ScriptedDialogs dialogs;
    TestProgress progress;
    TCorrectionOperations ops{photo.config, host};
    host.active = &photo.image;
    host.references = photo.input;
    photo.config.CreateNewWindow = 1;
    photo.config.ImageOperation = ioCorrectLayer;
    photo.config.RefColorR = 200, photo.config.RefColorG = 200, photo.config.RefColorB = 200;
    // One yes for each of the four runs: two analyses, each with a start and a repeat.
    dialogs.yesNoAnswers.assign(4, true); // go on when the colours are far apart

    for (int analysis : {acDefined, acTogether}) {
        ops.ReferenceSettings.Analysis = analysis;
        // host and ops live through both passes, so counts are taken relative to this value, 0 in
        // the first pass and 2 in the second. Reports and windows grow in step, which lets index k
        // pair a report with its image.
        const size_t before = host.reports.size();
        ops.StartProcessing();
        ops.RepeatProcessing();
        ASSERT_EQ(host.reports.size(), before + 2) << analysis;
        ASSERT_EQ(host.opened.size(), before + 2) << analysis;
        for (size_t k = before; k < before + 2; ++k) {
            const TReferenceReport& report = host.reports[k];
            ASSERT_EQ(report.Rows.size(), 2u);
            EXPECT_EQ(report.Rows[0].Name, "White");
            for (const TReferenceRow& row : report.Rows) {
                const TRegionMeasure inResult = MeasureRegion(*host.opened[k], row.Rect);
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(inResult.Mean[c], row.After.Mean[c], 0.5) << row.Name << c;
            }
        }
        // The card is left as it was.
        EXPECT_EQ(testimg::Get(*host.opened.back(), 60, 10).Blue,
                  testimg::Get(photo.image, 60, 10).Blue);
    }
}

} // namespace
