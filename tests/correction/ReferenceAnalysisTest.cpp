/*
 * Runs the reference analysis on small synthetic images and checks the correction parameters it
 * leaves behind. A test adds regions or areas to a gray image, adjusts the configuration, queues
 * answers, then runs the analysis and reads the table sets, the messages and the busy flag
 * changes. Answers have to be queued before the run, because the questions come up during it. The
 * steps for white and black targets, the background check, the mask and the colour boxes are also
 * called directly, with values small enough to work out by hand.
 */
#include "correction/ReferenceAnalysis.h"
#include "AnalysisHost.h"
#include "TestImages.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TProgramConfiguration Defaults() {
    TProgramConfiguration c;
    SetDefaultConfiguration(c);
    return c;
}

// Fills the rectangle with one colour (red, green, blue).
void Fill(TDIBImage& image, TRect r, int red, int green, int blue) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            testimg::Set(image, x, y, red, green, blue);
}

// Takes plain ints so the tables below need no casts. Values have to lie in 0 to 255, as the cast
// to uint8_t would wrap others around.
TPixelColor Rgb(int r, int g, int b) {
    return MakeColor(uint8_t(r), uint8_t(g), uint8_t(b));
}

// One scenario with everything a run needs. input.Image points at the image member of the same
// object, so a copied or moved Analysis would still refer to the old image. The dialogs are not
// handed to Run, yet the messages of the run end up in them, so they have to live as long as the
// scenario.
struct Analysis {
    TDIBImage image;
    TReferenceInput input;
    TProgramConfiguration config = Defaults();
    TestHost host;
    ScriptedDialogs dialogs;
    TCorrectionParams params;

    Analysis() {
        testimg::Make(image, 40, 20);
        Fill(image, {0, 0, 40, 20}, 120, 120, 120);
        input.Image = &image;
    }
    void Region(uint8_t kind, TRect r, int group = 0) { input.Regions.push_back({kind, r, group}); }
    bool Run() { return AnalyseReferences(input, config, host, params); }
};

} // namespace

TEST(ReferenceAnalysis, DefaultsGiveTheIdentityWithoutAQuestion) {
    Analysis a;
    ASSERT_TRUE(a.Run());
    // A run without regions still leaves one set in the list, the identity, rather than an empty
    // list.
    ASSERT_EQ(a.params.TableSets.size(), 1u);
    EXPECT_EQ(a.params.TableSets[0], IdentityTableSet());
    EXPECT_FALSE(a.params.GammaActive);
    EXPECT_FALSE(a.params.BackgroundActive);
    EXPECT_EQ(a.params.LevelTables, IdentityTableSet());
    EXPECT_TRUE(a.dialogs.messages.empty());
    EXPECT_TRUE(a.host.backgroundChannels.empty());
}

TEST(ReferenceAnalysis, WhiteTargets) {
    // point is the image's white point and W the reference white; src receives the colour to map
    // from and dst the one to map to. The sheet flag makes W the source, otherwise point is.
    // Without contrast the sheet goes to W's largest channel, so 200, 190, 180 becomes 200, 200,
    // 200. With contrast and no sheet, the 55 that 200 lacks to 255 is added to all channels, so
    // 200, 180, 150 becomes 255, 235, 205 and keeps its cast.
    struct Case {
        bool contrast, sheet;
        TPixelColor point, W, src, dst;
    } cases[] = {
        // White sheet: the reference white becomes neutral, at 255 with contrast.
        {true, true, Rgb(250, 250, 250), Rgb(200, 190, 180), Rgb(200, 190, 180),
         Rgb(255, 255, 255)},
        {false, true, Rgb(250, 250, 250), Rgb(200, 190, 180), Rgb(200, 190, 180),
         Rgb(200, 200, 200)},
        // Sheet off, contrast on: the image's white point stretched to 255.
        {true, false, Rgb(200, 180, 150), Rgb(255, 255, 255), Rgb(200, 180, 150),
         Rgb(255, 235, 205)},
        // A reference white with a zero channel: the shift saturates instead of wrapping.
        {false, false, Rgb(200, 180, 150), Rgb(255, 255, 0), Rgb(200, 180, 150), Rgb(0, 0, 200)},
    };
    for (const Case& c : cases) {
        TPixelColor src, dst;
        WhiteTargets(c.contrast, c.sheet, c.point, c.W, src, dst);
        EXPECT_EQ(src, c.src);
        EXPECT_EQ(dst, c.dst) << int(dst.Red) << "," << int(dst.Green) << "," << int(dst.Blue);
    }
}

TEST(ReferenceAnalysis, BlackTargets) {
    // This mirrors the white case at the dark end, with the smallest channel as the measure. Paint
    // on and contrast off makes K neutral at its darkest channel, so 30, 20, 10 becomes 10, 10,
    // 10. Paint off and contrast on takes that 10 off every channel of point, which gives 20, 10,
    // 0.
    struct Case {
        bool contrast, paint;
        TPixelColor point, K, src, dst;
    } cases[] = {
        {true, true, Rgb(5, 5, 5), Rgb(30, 20, 10), Rgb(30, 20, 10), Rgb(0, 0, 0)},
        {false, true, Rgb(5, 5, 5), Rgb(30, 20, 10), Rgb(30, 20, 10), Rgb(10, 10, 10)},
        // Paint off: the image's black point, its darkest channel moved to 0.
        {true, false, Rgb(30, 20, 10), Rgb(0, 0, 0), Rgb(30, 20, 10), Rgb(20, 10, 0)},
        // A reference black with a channel at 255: the shift saturates at 255.
        {false, false, Rgb(250, 250, 10), Rgb(0, 0, 255), Rgb(250, 250, 10), Rgb(255, 255, 10)},
    };
    for (const Case& c : cases) {
        TPixelColor src, dst;
        BlackTargets(c.contrast, c.paint, c.point, c.K, src, dst);
        EXPECT_EQ(src, c.src);
        EXPECT_EQ(dst, c.dst) << int(dst.Red) << "," << int(dst.Green) << "," << int(dst.Blue);
    }
}

TEST(ReferenceAnalysis, CongruentWhiteAndBlackAskWithTheBusyFlagClear) {
    for (bool answer : {false, true}) {
        Analysis a;
        a.config.WhiteLevel = a.config.BlackLevel = 3; // mean
        Fill(a.image, {0, 0, 10, 10}, 200, 200, 200);
        // The largest channel alone decides: 185 exceeds 180, so this patch counts as too bright
        // for a black although its green and blue are only 60.
        Fill(a.image, {10, 0, 20, 10}, 185, 60, 60); // 185 > 0.9 * 200
        a.Region(akRefBlack, {10, 0, 20, 10});
        a.Region(akRefWhite, {0, 0, 10, 10});
        // After Yes the run can go on to the background check, where white minus black is 15 in
        // red but 140 in green and blue. The queued Usual lets it continue.
        a.host.backgroundAnswers = {TBackgroundChoice::Usual};
        a.dialogs.yesNoAnswers = {answer};
        EXPECT_EQ(a.Run(), answer);
        ASSERT_FALSE(a.dialogs.messages.empty());
        EXPECT_EQ(a.dialogs.messages[0].kind, "Warning question");
        EXPECT_EQ(a.dialogs.messages[0].text.rfind("Brightnesses of reference white", 0), 0u);
        ASSERT_GE(a.host.busyChanges.size(), 2u);
        // The busy flag is dropped before the question and raised again after it, whatever the
        // answer, so the first two changes are false, then true.
        EXPECT_FALSE(a.host.busyChanges[0]);
        EXPECT_TRUE(a.host.busyChanges[1]);
    }
}

TEST(ReferenceAnalysis, AWhiteRegionOfLevelNoneIsIgnored) {
    Analysis a;
    a.config.WhiteLevel = 0;
    Fill(a.image, {0, 0, 10, 10}, 10, 10, 10); // would be congruent with black if it counted
    a.Region(akRefWhite, {0, 0, 10, 10});
    ASSERT_TRUE(a.Run());
    EXPECT_TRUE(a.dialogs.messages.empty());
    EXPECT_EQ(a.params.TableSets[0], IdentityTableSet());
}

TEST(ReferenceAnalysis, BackgroundCheckPicksTheWeakChannel) {
    TProgramConfiguration config = Defaults();
    // The larger differences of 100 are 2.5 times the green one of 40. That is beyond a level of
    // 2.0, so green, channel 2, is reported as weak.
    config.BackgroundLevel = 2.0L;
    struct Case {
        TBackgroundChoice answer;
        bool result, active;
    } cases[] = {{TBackgroundChoice::Special, true, true},
                 {TBackgroundChoice::Usual, true, false},
                 {TBackgroundChoice::Cancel, false, false}};
    for (const Case& c : cases) {
        TestHost host;
        host.backgroundAnswers = {c.answer};
        TCorrectionParams params;
        // Differences (blue 100, green 40, red 100); K's green is its largest channel.
        const TPixelColor W = Rgb(120, 100, 110);
        // K is passed by reference and may be rewritten, so every case starts from a fresh one.
        // Special scales its green; red and blue stay.
        TPixelColor K = Rgb(20, 60, 10);
        EXPECT_EQ(CheckBackground(W, K, config, host, params), c.result);
        EXPECT_EQ(host.backgroundChannels, std::vector<int>{2});
        EXPECT_EQ(params.BackgroundChannel, 2);
        EXPECT_EQ(params.BackgroundActive, c.active);
        if (c.answer == TBackgroundChoice::Special) {
            // The green of K is scaled by the fraction of the brighter other channel (red 20),
            // as the background step scales the pixels.
            TFactorTable f;
            BuildGammaFractionTable(120, f, 0.5f);
            EXPECT_EQ(params.BackgroundFractions, f);
            EXPECT_EQ(K.Green, uint8_t(std::nearbyint(60.0 * double(f[20]))));
            // Guards the choice of index. The fraction comes from entry 20, the greater of red 20
            // and blue 10, and the test would miss a lookup at green's own 60 if both entries gave
            // the same result.
            EXPECT_NE(K.Green, uint8_t(std::nearbyint(60.0 * double(f[60]))));
            EXPECT_EQ(K.Red, 20);
            EXPECT_EQ(K.Blue, 10);
        }
    }
    TestHost host;
    TCorrectionParams params;
    // White minus black is 255 in all three channels, so no channel is weak and the check succeeds
    // without asking the host.
    TPixelColor K = Rgb(0, 0, 0);
    EXPECT_TRUE(CheckBackground(Rgb(255, 255, 255), K, config, host, params));
    EXPECT_TRUE(host.backgroundChannels.empty());
}

TEST(ReferenceAnalysis, ReferenceGrayActsAsWhiteOrBlack) {
    {
        Analysis a; // image points 255 / 0: threshold 77
        Fill(a.image, {0, 0, 10, 10}, 200, 190, 180);
        a.Region(akRefGray, {0, 0, 10, 10});
        ASSERT_TRUE(a.Run());
        const TTableSet& t = a.params.TableSets[0];
        // White sheet forced on, contrast off: the gray becomes neutral at its own brightness.
        EXPECT_EQ(t.Red[200], 200);
        EXPECT_EQ(t.Green[190], 200);
        EXPECT_EQ(t.Blue[180], 200);
    }
    {
        // Brightness 40 lies below the threshold of 77, so this gray acts as a black. It becomes
        // neutral at its darkest channel: 40, 30 and 20 all map to 20.
        Analysis a;
        Fill(a.image, {0, 0, 10, 10}, 40, 30, 20);
        a.Region(akRefGray, {0, 0, 10, 10});
        ASSERT_TRUE(a.Run());
        const TTableSet& t = a.params.TableSets[0];
        EXPECT_EQ(t.Red[40], 20);
        EXPECT_EQ(t.Green[30], 20);
        EXPECT_EQ(t.Blue[20], 20);
    }
}

TEST(ReferenceAnalysis, ColourModeCurveTakesTheCollectionHue) {
    Analysis a;
    // Mode 0 takes the hue from this colour and the brightness from the region. The region's mean
    // 100, 50, 50 has brightness 100, half of 200, so the target is 200, 200, 100 halved: 100,
    // 100, 50.
    a.config.RefColorR = 200, a.config.RefColorG = 200, a.config.RefColorB = 100;
    a.config.RefColorMode = 0;
    Fill(a.image, {0, 0, 10, 10}, 100, 50, 50);
    a.Region(akColorRegion, {0, 0, 10, 10});
    ASSERT_TRUE(a.Run());
    ASSERT_EQ(a.params.TableSets.size(), 1u);
    const TTableSet& t = a.params.TableSets[0];
    EXPECT_NEAR(t.Red[100], 100, 1);
    EXPECT_NEAR(t.Green[50], 100, 1);
    EXPECT_NEAR(t.Blue[50], 50, 1);
    EXPECT_TRUE(a.dialogs.messages.empty());
}

TEST(ReferenceAnalysis, ColourGroupsEachAddATableSet) {
    Analysis a;
    a.config.RefColorR = 150, a.config.RefColorG = 150, a.config.RefColorB = 150;
    // The two patches carry opposite casts, one red and one blue. Their different group numbers
    // keep the means apart, so each group gets a table set of its own.
    Fill(a.image, {0, 0, 10, 10}, 100, 80, 60);
    Fill(a.image, {10, 0, 20, 10}, 60, 80, 100);
    a.Region(akColorRegion, {0, 0, 10, 10}, 0);
    a.Region(akColorRegion, {10, 0, 20, 10}, 1);
    ASSERT_TRUE(a.Run());
    EXPECT_EQ(a.params.TableSets.size(), 2u);
}

TEST(ReferenceAnalysis, AMeanOutsideTheSpanAsksAndIsClamped) {
    for (bool answer : {false, true}) {
        Analysis a;
        // The collection colour is neutral and the region's brightness is 100, so all three
        // channels aim at 100. Blue starts from 0, which coincides with the black end and leaves
        // no room for a middle point.
        a.config.RefColorR = 200, a.config.RefColorG = 200, a.config.RefColorB = 200;
        Fill(a.image, {0, 0, 10, 10}, 100, 100, 0); // blue mean 0 = source black
        a.Region(akColorRegion, {0, 0, 10, 10});
        a.dialogs.yesNoAnswers = {answer};
        EXPECT_EQ(a.Run(), answer);
        ASSERT_EQ(a.dialogs.messages.size(), 1u);
        EXPECT_EQ(a.dialogs.messages[0].kind, "Warning question");
        EXPECT_EQ(a.dialogs.messages[0].text.rfind("Colors in the selected regions", 0), 0u);
        // The set is stored before the question is put, so a run that returns false after No has
        // still changed params. Only the return value tells whether the result may be used.
        ASSERT_EQ(a.params.TableSets.size(), 1u); // already in the list when asked
        // The blue middle point was moved to (1, 100): the curve rises steeply from 0.
        EXPECT_GT(a.params.TableSets[0].Blue[1], 50);
    }
}

TEST(ReferenceAnalysis, EndsCloserThanTwoLevelsGiveTheLine) {
    Analysis a;
    a.image.WhitePoint = Rgb(100, 100, 100);
    a.image.BlackPoint = Rgb(100, 100, 100);
    // With sheet and paint off, the ends of the curve come from the image's own white and black
    // points, which are set equal above. The mean of 100 cannot lie strictly between them, hence
    // the queued Yes.
    a.config.WhiteSheet = a.config.BlackPaint = 0;
    a.config.RefColorR = 200, a.config.RefColorG = 100, a.config.RefColorB = 50;
    Fill(a.image, {0, 0, 10, 10}, 100, 100, 100);
    a.Region(akColorRegion, {0, 0, 10, 10});
    a.dialogs.yesNoAnswers = {true};
    ASSERT_TRUE(a.Run());
    const TTableSet& t = a.params.TableSets[0];
    // Source black and white are both 100: the step form of the line through the ends.
    EXPECT_EQ(t.Red[99], 0);
    EXPECT_EQ(t.Red[101], 255);
}

TEST(ReferenceAnalysis, AutomaticSearchWithAndWithoutAreas) {
    Analysis a;
    a.params.AutoPermitted = true;
    a.config.WhiteSheet = 1, a.config.WhiteHuesContrast = 1;
    // A bluish highlight at the left, a plain one inside the internal area on the right.
    Fill(a.image, {0, 0, 5, 20}, 200, 200, 240);
    Fill(a.image, {30, 0, 35, 20}, 220, 210, 200);
    ASSERT_TRUE(a.Run());
    EXPECT_EQ(a.params.TableSets[0].Blue[240], 255);
    Analysis b;
    b.params.AutoPermitted = true;
    Fill(b.image, {0, 0, 5, 20}, 200, 200, 240);
    Fill(b.image, {30, 0, 35, 20}, 220, 210, 200);
    // Limits the search to columns 25 to 39, which leaves out the brighter bluish strip. The
    // highlight 220, 210, 200 becomes the white, and with sheet and contrast on its red 220 and
    // blue 200 both reach 255.
    b.input.Areas.push_back({akInternalArea, {25, 0, 40, 20}, 0});
    ASSERT_TRUE(b.Run());
    EXPECT_EQ(b.params.TableSets[0].Red[220], 255);
    EXPECT_EQ(b.params.TableSets[0].Blue[200], 255);
}

// An internal area on an almost uniform patch gives the search nothing to find: it warns before
// the correction and stops on No; an area with light and dark tones asks nothing.
TEST(ReferenceAnalysis, AnAlmostUniformInternalAreaWarnsBeforeTheSearchResult) {
    for (bool yes : {false, true}) {
        Analysis a;
        a.params.AutoPermitted = true;
        Fill(a.image, {0, 0, 5, 20}, 250, 250, 250);
        Fill(a.image, {30, 0, 40, 20}, 200, 210, 240);
        testimg::Set(a.image, 31, 3, 203, 212, 243); // a little noise on the patch
        a.input.Areas.push_back({akInternalArea, {30, 0, 40, 20}, 0});
        a.dialogs.yesNoAnswers = {yes};
        a.host.backgroundAnswers = {TBackgroundChoice::Usual, TBackgroundChoice::Usual};
        EXPECT_EQ(a.Run(), yes);
        ASSERT_GE(a.dialogs.messages.size(), 1u);
        EXPECT_EQ(a.dialogs.messages[0].kind, "Warning question");
        EXPECT_EQ(a.dialogs.messages[0].text.rfind("The internal area holds too few distinct", 0),
                  0u);
        ASSERT_GE(a.host.busyChanges.size(), 2u);
        EXPECT_FALSE(a.host.busyChanges[0]);
        // No leaves the warning as the only message and no background question, a total of 1. Yes
        // has to bring at least one further message or background question.
        EXPECT_TRUE(a.host.busyChanges[1]);
        // No stops at the warning; Yes goes on to the steps after the search.
        EXPECT_EQ(a.dialogs.messages.size() + a.host.backgroundChannels.size() > 1, yes);
    }
    Analysis varied;
    varied.params.AutoPermitted = true;
    Fill(varied.image, {30, 0, 35, 20}, 200, 210, 240);
    // The area is wider than the strip, so it takes in both 200, 210, 240 and the surrounding gray
    // of 120. That spread of tones is enough to avoid the warning.
    varied.input.Areas.push_back({akInternalArea, {25, 0, 40, 20}, 0});
    ASSERT_TRUE(varied.Run());
    EXPECT_TRUE(varied.dialogs.messages.empty());
}

TEST(ReferenceAnalysis, FillMaskFromAreas) {
    Analysis a;
    TBitMask mask;
    mask.Width = 40, mask.Height = 20;
    ASSERT_TRUE(AllocateMask(mask));
    a.input.Areas.push_back({akExternalArea, {0, 0, 5, 5}, 0});
    FillMaskFromAreas(a.input, mask);
    // With external areas alone, the mask holds the rest of the image, so the far corner is set.
    EXPECT_FALSE(mask.Bit(0, 0));
    EXPECT_TRUE(mask.Bit(39, 19));
    a.input.Areas.push_back({akInternalArea, {2, 2, 10, 10}, 0});
    // Empties the mask so that the bits checked next come from the second fill. Once an internal
    // area exists, only its pixels count, and an external area still wins where both overlap: 3, 3
    // lies in both and stays clear.
    FillMaskRect(mask, std::nullopt, false);
    FillMaskFromAreas(a.input, mask);
    EXPECT_FALSE(mask.Bit(3, 3));
    EXPECT_TRUE(mask.Bit(6, 6));
    EXPECT_FALSE(mask.Bit(39, 19));
}

TEST(ReferenceAnalysis, LayerBoxesByRange) {
    struct Case {
        int range;
        TColorBox box;
    } cases[] = {
        {0, {200, 200, 50, 50, 100, 100}},
        {100, {0, 400, 0, 100, 0, 200}},
    };
    // The patch 100, 50, 25 has a red to green ratio of 200 percent, blue to green of 50 and
    // brightness 100. Range 0 keeps exactly these values; range 100 multiplies the least by 0 and
    // the greatest by 2, giving 0 to 400, 0 to 100 and 0 to 200.
    for (const Case& c : cases) {
        Analysis a;
        a.config.LayerRange = c.range;
        Fill(a.image, {0, 0, 10, 10}, 100, 50, 25);
        a.Region(akRefWhite, {20, 0, 30, 10}); // makes no box
        a.Region(akColorRegion, {0, 0, 10, 10});
        std::vector<TColorBox> boxes;
        ASSERT_TRUE(BuildLayerBoxes(a.input, a.config, a.host, boxes));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.box) << c.range;
    }
    // -99: 1.99 times the least and 0.01 times the greatest value: nothing fits.
    Analysis a;
    a.config.LayerRange = -99;
    Fill(a.image, {0, 0, 10, 10}, 100, 50, 25);
    a.Region(akColorRegion, {0, 0, 10, 10});
    std::vector<TColorBox> boxes;
    ASSERT_TRUE(BuildLayerBoxes(a.input, a.config, a.host, boxes));
    EXPECT_EQ(boxes[0].MinRG, 398);
    EXPECT_EQ(boxes[0].MaxRG, 2);
    // 50 times 1.99 is 99.5 and 50 times 0.01 is 0.5. Both fall on a half, so only their order is
    // checked, not the rounding.
    EXPECT_GT(boxes[0].MinBG, boxes[0].MaxBG);
    EXPECT_EQ(boxes[0].MinM, 199);
    EXPECT_EQ(boxes[0].MaxM, 1);
}

TEST(ReferenceAnalysis, FilterBoxesOnePerPixelAndNoRegionWarns) {
    Analysis a;
    a.Region(akColorRegion, {0, 0, 4, 3});
    std::vector<TColorBox> boxes;
    ASSERT_TRUE(BuildFilterBoxes(a.input, a.config, a.host, boxes));
    // The 4 by 3 region is a single colour and still gives 12 boxes, so equal pixels are not
    // merged.
    EXPECT_EQ(boxes.size(), 12u);

    Analysis none;
    EXPECT_FALSE(BuildFilterBoxes(none.input, none.config, none.host, boxes));
    EXPECT_EQ(none.dialogs.OnlyMessage(), kNoRegionMessage);
    EXPECT_EQ(none.dialogs.messages[0].kind, "Warning");
}

TEST(ReferenceAnalysis, LevelTablesComposeTheSetsAndTheGamma) {
    TCorrectionParams p;
    TTableSet a, b;
    BuildLineTable(a.Red, 0, 0, 200, 255);
    BuildLineTable(a.Green, 0, 0, 255, 255);
    BuildLineTable(a.Blue, 0, 0, 255, 255);
    b = a;
    BuildLineTable(b.Red, 0, 0, 255, 128);
    p.TableSets = {a, b};
    TTableSet t = LevelTablesOf(p);
    // The sets are applied in list order: red 200 goes through a to 255, and b then takes 255 to
    // 128.
    EXPECT_EQ(t.Red[200], b.Red[255]);
    p.GammaActive = true;
    // Gamma 2 amounts to a square root: 255 * sqrt(128 / 255) is about 180.7, while 255 maps to
    // itself.
    BuildGammaFactorTable(p.GammaFactors, 2.0f);
    t = LevelTablesOf(p);
    EXPECT_NEAR(t.Green[128], 181, 1); // 128 brightened by gamma 2
    EXPECT_EQ(t.Green[255], 255);
}
