// 16-bit tone tables from the recorded curves, and the correction of deep pictures through them.
#include "correction/DeepCorrection.h"
#include "AnalysisHost.h"
#include "TestImages.h"
#include "correction/ReferenceAnalysis.h"
#include "support/ScriptedDialogs.h"
#include "support/ThreadCounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

TProgramConfiguration Defaults() {
    TProgramConfiguration c;
    SetDefaultConfiguration(c);
    return c;
}

// Deep noise whose 8-bit view is arbitrary and whose samples lie between the 8-bit levels.
void DeepNoise(TDeepImage& deep, int w, int h, uint32_t seed) {
    // ASSERT_TRUE leaves only this helper, not the calling test, and needs a function that returns
    // void. The same holds for ViewOf.
    ASSERT_TRUE(deep.Allocate(w, h));
    uint32_t s = seed;
    for (int64_t i = 0; i < int64_t(w) * h * 3; ++i) {
        // The state wraps at 32 bits, and the sample is its upper half because the low bits of
        // such a generator repeat after short periods. The same seed gives the same picture, which
        // lets a test rebuild a source it has overwritten.
        s = s * 1664525u + 1013904223u;
        deep.Bits()[i] = uint16_t(s >> 16);
    }
}

void ViewOf(const TDeepImage& deep, TDIBImage& view) {
    ASSERT_TRUE(AllocateViewOf(deep, view));
    ASSERT_TRUE(DeriveView(deep, view));
}

// A params record as the analysis makes it: one line per channel with its record.
TCorrectionParams Lines(TPixelColor srcBlack, TPixelColor dstBlack, TPixelColor srcWhite,
                        TPixelColor dstWhite) {
    // Each channel gets a line through (srcBlack, dstBlack) and (srcWhite, dstWhite). The table
    // and its record are made from the same four numbers, because the deep tables use a record
    // only if it reproduces the 8-bit table; otherwise they widen that table.
    TCorrectionParams p;
    TTableSet set;
    TTableSetCurves curves;
    auto line = [](TToneTable& t, TToneCurveRecord& r, uint8_t x1, uint8_t y1, uint8_t x2,
                   uint8_t y2) {
        BuildLineTable(t, x1, y1, x2, y2);
        // false marks a straight line. A line has no middle point, so that place repeats the first
        // end.
        r = {false, {x1, y1}, {x1, y1}, {x2, y2}};
    };
    line(set.Blue, curves.Blue, srcBlack.Blue, dstBlack.Blue, srcWhite.Blue, dstWhite.Blue);
    line(set.Green, curves.Green, srcBlack.Green, dstBlack.Green, srcWhite.Green, dstWhite.Green);
    line(set.Red, curves.Red, srcBlack.Red, dstBlack.Red, srcWhite.Red, dstWhite.Red);
    p.TableSets.push_back(set);
    p.Curves.TableSets.push_back(curves);
    return p;
}

void WithGamma(TCorrectionParams& p, float gamma) {
    // The 8-bit factors and the recorded gamma have to be set together; factors built from another
    // gamma make the deep step fall back to widening.
    p.GammaActive = true;
    BuildGammaFactorTable(p.GammaFactors, gamma);
    p.Curves.GammaKnown = true, p.Curves.Gamma = gamma;
}

// channel counts from 1; the cases below use 0 for no background. top is the 8-bit level at which
// the fraction reaches 1.
void WithBackground(TCorrectionParams& p, int channel, uint8_t top, float gamma) {
    p.BackgroundActive = true, p.BackgroundChannel = channel;
    BuildGammaFractionTable(top, p.BackgroundFractions, gamma);
    p.Curves.BackgroundKnown = true, p.Curves.BackgroundTop = top, p.Curves.BackgroundGamma = gamma;
}

TPixelColor Gray(int v) {
    return TPixelColor{uint8_t(v), uint8_t(v), uint8_t(v)};
}

} // namespace

TEST(DeepTables, LinesAtSixteenBitsRoundLikeTheirEightBitTables) {
    // Besides the identity, the cases hold a compression, a stretch, two falling lines, a rise of
    // 245 levels within one input level, and two equal ends, which give a step instead of a line.
    struct Case {
        uint8_t x1, y1, x2, y2;
    } cases[] = {{0, 0, 255, 255}, {0, 0, 200, 100},   {77, 0, 178, 255}, {30, 250, 220, 10},
                 {10, 5, 11, 250}, {100, 50, 100, 50}, {0, 255, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << int(c.x1) << "," << int(c.y1) << " " << int(c.x2) << "," << int(c.y2));
        TToneTable t8;
        BuildLineTable(t8, c.x1, c.y1, c.x2, c.y2);
        const TDeepToneTable t16 = BuildDeepLineTable(c.x1, c.y1, c.x2, c.y2);
        // An 8-bit level v stands at 257 * v, since 255 * 257 = 65535. Rounding to 8 bits moves a
        // value by at most half a level, 128.5 of the fine steps, hence the bound of 128 below.
        ASSERT_EQ(t16.size(), 65536u);
        // At the 16-bit levels of the 8-bit ones the line is the same real value, rounded finer.
        for (int v = 0; v < 256; ++v)
            ASSERT_LE(std::abs(int(t16[size_t(257 * v)]) - 257 * int(t8[size_t(v)])), 128) << v;
    }
    // The identity stays the identity, level for level.
    const TDeepToneTable identity = BuildDeepLineTable(0, 0, 255, 255);
    for (int u = 0; u < 65536; ++u)
        ASSERT_EQ(identity[size_t(u)], u);
    // The step: 0 below the levels that round to 100, 257 * 50 on them, 65535 above.
    const TDeepToneTable step = BuildDeepLineTable(100, 50, 100, 50);
    // 100 * 257 = 25700, and the levels that round to 100 run from 25572 to 25828. One level below
    // that range gives 0, one above gives 65535, and the range itself gives 12850.
    EXPECT_EQ(step[100 * 257 - 129], 0);
    EXPECT_EQ(step[100 * 257 - 128], 50 * 257);
    EXPECT_EQ(step[100 * 257 + 128], 50 * 257);
    EXPECT_EQ(step[100 * 257 + 129], 65535);
}

TEST(DeepTables, AreEvaluatedNotInterpolatedFromTheEightBitSteps) {
    // A stretch: between two 8-bit steps the 16-bit table keeps rising in small steps where a
    // table widened from the 8-bit one stays flat.
    const TDeepToneTable line = BuildDeepLineTable(77, 0, 178, 255);
    TToneTable t8;
    BuildLineTable(t8, 77, 0, 178, 255);
    const TDeepToneTable widened = WidenToneTable(t8);
    std::set<uint16_t> fine, coarse;
    // These are the 257 levels that round to 128. The line rises by 255 / 101, about 2.5, per
    // level, so nearly every input has an output of its own, while the widened table has one value
    // for them all.
    for (int u = 128 * 257 - 128; u < 128 * 257 + 129; ++u)
        fine.insert(line[size_t(u)]), coarse.insert(widened[size_t(u)]);
    EXPECT_GT(fine.size(), 250u);
    EXPECT_EQ(coarse.size(), 1u);
    EXPECT_EQ(widened[128 * 257], 257 * t8[128]);

    // The curve: monotone, through its ends and near its middle point. The 8-bit table keeps the
    // last sample whose abscissa truncates to v and truncates its ordinate, so it lies between
    // the deep curve at v (less a level) and at v + 1.
    const TCurvePoint p0{20, 10}, p1{100, 160}, p2{230, 250};
    TToneTable c8;
    BuildCurveTable(p0, p1, p2, c8);
    const TDeepToneTable c16 = BuildDeepCurveTable(p0, p1, p2);
    // Starts at 1 because each level is compared with the one before it.
    for (int u = 1; u < 65536; ++u)
        ASSERT_GE(c16[size_t(u)], c16[size_t(u - 1)]) << u;
    // The ends are met exactly, while the middle point is held to within one 8-bit level.
    EXPECT_EQ(c16[20 * 257], 10 * 257);
    EXPECT_EQ(c16[230 * 257], 250 * 257);
    EXPECT_NEAR(c16[100 * 257] / 257.0, 160, 1.0);
    for (int v = 0; v < 255; ++v) {
        ASSERT_GE(c8[size_t(v)], c16[size_t(257 * v)] / 257 - 1) << v;
        // Adding 256 before the division rounds up, so the bound is not too tight by a fraction of
        // a level. v ends at 254 because the check looks at v + 1.
        ASSERT_LE(c8[size_t(v)], (c16[size_t(257 * (v + 1))] + 256) / 257) << v;
    }
    // Keeps one 8-bit level away from both ends, which leaves 208 * 257 = 53456 entries.
    std::set<uint16_t> levels(c16.begin() + 21 * 257, c16.begin() + 229 * 257);
    EXPECT_GT(levels.size(), 30000u); // an interpolation of 8-bit steps has at most 256
}

TEST(DeepTables, GammaAndBackgroundFollowTheirEightBitCurves) {
    for (float gamma : {2.0f, 0.5f, 1.3f}) {
        SCOPED_TRACE(gamma);
        TFactorTable f8;
        BuildGammaFactorTable(f8, gamma);
        const TDeepFactorTable f16 = BuildDeepGammaFactors(gamma);
        // Factors are fixed-point numbers with 65536 for 1.0. Level 0 has the factor 0 and is
        // checked apart; the comparison with the 8-bit factors starts at 1.
        EXPECT_EQ(f16[0], 0u);
        for (int g = 1; g < 256; ++g) {
            // The factor of the 16-bit level of g is the 8-bit factor of g, to float precision.
            ASSERT_NEAR(f16[size_t(257 * g)] / 65536.0, double(f8[size_t(g)]),
                        1e-4 * double(f8[size_t(g)]) + 2e-5)
                << g;
        }
    }
    // The tolerance of 2e-5 in the loop is just above one fixed-point step, 1 / 65536 or about
    // 1.5e-5.
    TFactorTable b8;
    BuildGammaFractionTable(200, b8, 0.5f);
    const TDeepFactorTable b16 = BuildDeepBackgroundFractions(200, 0.5f);
    for (int v = 0; v < 256; ++v)
        ASSERT_NEAR(b16[size_t(257 * v)] / 65536.0, double(b8[size_t(v)]), 2e-5) << v;
    // The fraction is whole at the top, 200, and stays so up to the last level.
    EXPECT_EQ(b16[200 * 257], 65536u);
    EXPECT_EQ(b16[65535], 65536u);
    // With a top of 0 there is no range below it to weaken, so each level keeps the whole
    // fraction.
    const TDeepFactorTable none = BuildDeepBackgroundFractions(0, 0.5f);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint32_t f) { return f == 65536u; }));
}

TEST(DeepTables, AStepWithoutItsCurveIsWidened) {
    // Line, gamma and background all have matching records here. The check that nothing is widened
    // must come first, so that each case below owes its result to the one thing it spoils.
    TCorrectionParams p = Lines(Gray(20), Gray(0), Gray(230), Gray(255));
    WithGamma(p, 1.6f);
    WithBackground(p, 2, 180, 0.7f);
    EXPECT_FALSE(BuildDeepCorrectionTables(p).Widened);

    struct Case {
        const char* what;
        void (*spoil)(TCorrectionParams&);
    } cases[] = {
        {"no records", [](TCorrectionParams& q) { q.Curves = {}; }},
        {"a table changed after the analysis",
         [](TCorrectionParams& q) { q.TableSets[0].Green[40] ^= 1; }},
        {"a second table set without a record",
         [](TCorrectionParams& q) { q.TableSets.push_back(q.TableSets[0]); }},
        {"gamma factors of another gamma",
         [](TCorrectionParams& q) { BuildGammaFactorTable(q.GammaFactors, 1.7f); }},
        {"background fractions of another top",
         [](TCorrectionParams& q) { BuildGammaFractionTable(181, q.BackgroundFractions, 0.7f); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one spoiled part from carrying over into the next.
        TCorrectionParams q = p;
        c.spoil(q);
        EXPECT_TRUE(BuildDeepCorrectionTables(q).Widened) << c.what;
    }
    // Widened tones are the 8-bit table at each level's 8-bit level.
    TCorrectionParams q = p;
    q.Curves = {};
    // Both extra steps are off so that Tones can be compared with the plain table.
    q.GammaActive = q.BackgroundActive = false;
    const TDeepCorrectionTables t = BuildDeepCorrectionTables(q);
    // Tones holds the channels one after another with 65536 entries each, and green is the second.
    // A stride of 7 shares no factor with 257, so the samples fall on changing places within the
    // 8-bit steps.
    for (int u = 0; u < 65536; u += 7)
        ASSERT_EQ(t.Tones[size_t(65536 + u)], 257 * p.TableSets[0].Green[ViewLevel(uint16_t(u))]);
}

TEST(DeepTables, TheAnalysisRecordsTheCurveOfEveryTable) {
    struct Setup {
        const char* what;
        bool colourRegions;
        float gamma;
        bool background;
    } setups[] = {{"white and black regions", false, 1.0f, false},
                  {"colour groups", true, 1.0f, false},
                  {"gamma and background", false, 1.8f, true}};
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.what);
        TDIBImage image;
        testimg::Make(image, 40, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                testimg::Set(image, x, y, 120 + x, 110 + y, 90 + x / 2);
        // Measured before the branches below paint their patches, so the points describe the
        // gradient alone.
        ComputeWhiteBlackPoints(image);
        TReferenceInput input;
        input.Image = &image;
        TProgramConfiguration config = Defaults();
        config.Gamma = s.gamma;
        TestHost host;
        ScriptedDialogs dialogs;
        dialogs.yesNoAnswers = {true, true};
        if (s.colourRegions) {
            config.RefColorR = 150, config.RefColorG = 130, config.RefColorB = 100;
            // The two regions differ in their last value, which puts them into separate color
            // groups.
            input.Regions.push_back({akColorRegion, {0, 0, 10, 10}, 0});
            input.Regions.push_back({akColorRegion, {20, 0, 30, 10}, 1});
        } else if (s.background) {
            // White (120, 100, 110) against black (20, 60, 10): green is the weak channel.
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    testimg::Set(image, x, y, 110, 100, 120),
                        testimg::Set(image, x + 20, y, 10, 60, 20);
            // White and black lie 100 levels apart in blue and red but only 40 in green, which
            // makes green the weak channel. Each region covers exactly the patch painted for it.
            input.Regions.push_back({akRefWhite, {0, 0, 10, 10}, 0});
            input.Regions.push_back({akRefBlack, {20, 0, 30, 10}, 0});
            host.backgroundAnswers = {TBackgroundChoice::Special};
        } else {
            // The bright patch fills columns 30 to 39 of the lower half, the dark one columns 0 to
            // 9 of the upper half. The black region takes only a 5 by 5 part of its patch.
            for (int y = 10; y < 20; ++y)
                for (int x = 0; x < 10; ++x)
                    testimg::Set(image, x + 30, y, 250, 240, 235),
                        testimg::Set(image, x, y - 10, 10, 15, 25);
            input.Regions.push_back({akRefWhite, {30, 10, 40, 20}, 0});
            input.Regions.push_back({akRefBlack, {0, 0, 5, 5}, 0});
        }
        TCorrectionParams params;
        ASSERT_TRUE(AnalyseReferences(input, config, host, params));
        // Records and table sets pair up by index, so a set without its record would make the deep
        // tables widen.
        ASSERT_EQ(params.Curves.TableSets.size(), params.TableSets.size());
        ASSERT_FALSE(params.TableSets.empty());
        for (size_t i = 0; i < params.TableSets.size(); ++i) {
            const TTableSetCurves& r = params.Curves.TableSets[i];
            // A table rebuilt from its record must be equal entry for entry, since a single
            // changed entry is enough to lose the fine tables.
            EXPECT_EQ(ToneTableOf(r.Blue), params.TableSets[i].Blue);
            EXPECT_EQ(ToneTableOf(r.Green), params.TableSets[i].Green);
            EXPECT_EQ(ToneTableOf(r.Red), params.TableSets[i].Red);
            // Color regions have to yield a real curve in at least one channel; otherwise this
            // setup would test only lines again.
            if (s.colourRegions) {
                EXPECT_TRUE(r.Blue.Curve || r.Green.Curve || r.Red.Curve);
            }
        }
        EXPECT_EQ(params.GammaActive, s.gamma != 1.0f);
        EXPECT_EQ(params.BackgroundActive, s.background);
        EXPECT_FALSE(BuildDeepCorrectionTables(params).Widened);
    }
}

TEST(DeepCorrection, AStretchKeepsItsLevelsWhereTheEightBitPathBands) {
    // A gradient from 30 % to 70 % of the range, one level per pixel, stretched over the full
    // range.
    const int lo = int(0.3 * 65535), hi = int(0.7 * 65535), n = hi - lo + 1;
    // The height is rounded up. lo is 19660 and hi 45874, so n is 26215 and h is 26; the 409
    // pixels left over repeat hi.
    const int w = 1024, h = (n + w - 1) / w;
    TDeepImage deep;
    ASSERT_TRUE(deep.Allocate(w, h));
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < 3; ++c)
            deep.Bits()[3 * i + c] = uint16_t(std::min(hi, lo + i));
    // b is 76 and t is 178. 76 * 257 = 19532 lies below lo, so the dark end is not clipped; only
    // the levels above 178 * 257 = 45746 run into full white.
    const uint8_t b = ViewLevel(uint16_t(lo)), t = ViewLevel(uint16_t(hi));
    TCorrectionParams p = Lines(Gray(b), Gray(0), Gray(t), Gray(255));
    TDeepImage out;
    ASSERT_TRUE(out.Allocate(w, h));
    ASSERT_TRUE(ApplyDeepCorrection(deep, out, p, nullptr));
    TDIBImage view, corrected;
    ViewOf(deep, view);
    ASSERT_TRUE(corrected.AllocateLike(view));
    ASSERT_TRUE(ApplyCorrection(view, corrected, p, nullptr));
    for (int c = 0; c < 3; ++c) {
        std::set<uint16_t> deepLevels, eightBitLevels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                deepLevels.insert(out.TopRow(y)[3 * x + c]);
                eightBitLevels.insert(corrected.TopRow(y)[3 * x + c]);
            }
        // The line rises by 2.5 per level, so the roughly 26000 unclipped inputs stay apart. The
        // 8-bit view has only the 103 levels from 76 to 178 to start from.
        EXPECT_GE(deepLevels.size(), 16000u) << c;
        EXPECT_LE(eightBitLevels.size(), 256u) << c;
    }
}

TEST(DeepCorrection, StaysWithinALevelOfTheEightBitResultAndSelectsTheSamePixels) {
    // A widened 8-bit picture, so that both paths start from the same levels.
    constexpr int w = 97, h = 61;
    TDIBImage source;
    testimg::Noise(source, w, h, 3);
    TDeepImage deep;
    ASSERT_TRUE(WidenToDeep(source, deep));
    TBitMask mask;
    // The size has to be set before AllocateMask. At 97 columns the last byte of a row holds a
    // single used bit, which tests the uneven row end.
    mask.Width = w, mask.Height = h;
    ASSERT_TRUE(AllocateMask(mask));
    // The highest bit of a byte is its leftmost pixel: x = 10 is bit 0x20 of byte 1. Bits are only
    // added, so the rows must start out clear.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 7 + y * 3) % 5 < 3) mask.Rows[y][x >> 3] |= uint8_t(0x80 >> (x & 7));

    struct Case {
        const char* what;
        float gamma;
        int backgroundChannel;
        bool layer;
        int tolerance; // 8-bit levels: one per rounding step that may fall the other way
    } cases[] = {{"line", 1.0f, 0, false, 1},
                 {"line and gamma", 1.8f, 0, false, 2},
                 {"darkening gamma", 0.6f, 0, false, 2},
                 {"background, line and gamma", 1.4f, 3, false, 3},
                 {"layer", 1.0f, 1, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each channel has its own ends, so a mix-up of channels would show as a large difference.
        TCorrectionParams p =
            Lines(TPixelColor{12, 20, 30}, Gray(0), TPixelColor{240, 200, 220}, Gray(255));
        if (c.gamma != 1.0f) WithGamma(p, c.gamma);
        if (c.backgroundChannel) WithBackground(p, c.backgroundChannel, 220, 0.5f);
        if (c.layer) {
            p.LayerMode = true;
            p.Mask = mask;
        }
        TDIBImage eight;
        ASSERT_TRUE(eight.AllocateLike(source));
        ASSERT_TRUE(ApplyCorrection(source, eight, p, nullptr));
        TDeepImage out;
        ASSERT_TRUE(out.Allocate(w, h));
        ASSERT_TRUE(ApplyDeepCorrection(deep, out, p, nullptr));
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool selected = !c.layer || (mask.Rows[y][x >> 3] & (0x80 >> (x & 7)));
                for (int k = 0; k < 3; ++k) {
                    const int e = eight.TopRow(y)[3 * x + k];
                    const uint16_t d = out.TopRow(y)[3 * x + k];
                    if (!selected) {
                        // Unselected pixels are copied by both.
                        ASSERT_EQ(e, source.TopRow(y)[3 * x + k]);
                        ASSERT_EQ(d, deep.TopRow(y)[3 * x + k]);
                    }
                    // The deep sample is brought back to its 8-bit level first, so the tolerance
                    // counts in levels of the 8-bit result.
                    worst = std::max(worst, std::abs(ViewLevel(d) - e));
                }
            }
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(DeepCorrection, SameSamplesOnAnyThreadCountInPlaceOrNot) {
    constexpr int w = 611, h = 601;
    TDeepImage source;
    DeepNoise(source, w, h, 11);
    TCorrectionParams p =
        Lines(TPixelColor{12, 20, 30}, Gray(5), TPixelColor{240, 200, 220}, Gray(250));
    WithGamma(p, 1.5f);
    WithBackground(p, 2, 230, 0.6f);
    p.LayerMode = true;
    p.Mask.Width = w, p.Mask.Height = h;
    ASSERT_TRUE(AllocateMask(p.Mask));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x / 5 + y / 3) % 3 != 0) p.Mask.Rows[y][x >> 3] |= uint8_t(0x80 >> (x & 7));
    // Copies the whole block of samples, so a comparison covers each row and not just chosen
    // pixels.
    auto block = [](const TDeepImage& d) {
        return std::vector<uint16_t>(d.Bits(), d.Bits() + d.RowSamples() * d.Height());
    };
    std::vector<uint16_t> first;
    for (bool layer : {true, false}) {
        p.LayerMode = layer;
        // Cleared for each mode because results with and without the mask differ; within a mode,
        // the first thread count sets what the others must match.
        first.clear();
        for (int threads : kThreadCounts) {
            TDeepImage target, inPlace;
            ASSERT_TRUE(target.Allocate(w, h));
            // Built anew from the source's seed, because the in-place run overwrites its input.
            DeepNoise(inPlace, w, h, 11);
            ASSERT_TRUE(OnThreads(threads,
                                  [&] { return ApplyDeepCorrection(source, target, p, nullptr); }));
            ASSERT_TRUE(OnThreads(
                threads, [&] { return ApplyDeepCorrection(inPlace, inPlace, p, nullptr); }));
            EXPECT_EQ(block(inPlace), block(target)) << threads;
            if (first.empty())
                first = block(target);
            else
                EXPECT_EQ(block(target), first) << threads << " threads";
        }
    }
    // A stop after the first row answers false; a mask that does not cover the picture is refused.
    TDeepImage target;
    ASSERT_TRUE(target.Allocate(w, h));
    int calls = 0;
    // The first call raises calls to 1, and 1 < 1 is false, so the callback asks to stop at once.
    // A single thread keeps the order of rows fixed.
    EXPECT_FALSE(OnThreads(1, [&] {
        return ApplyDeepCorrection(source, target, p, [&](float) { return ++calls < 1; });
    }));
    // The loop ended with the layer mode off, and it has to be on for the mask to matter. A width
    // of 610 against 611 columns is already enough for a refusal.
    p.LayerMode = true;
    p.Mask.Width = w - 1;
    EXPECT_FALSE(ApplyDeepCorrection(source, target, p, nullptr));
}
