/*
 * Runs the pixel correction on small images and compares the result with values worked out by hand
 * or by a second route. Each test fills a TCorrectionParams, calls ApplyCorrection from a source
 * to a target and reads pixels back; some pass the same image as both, which must give the same
 * bytes. Together the tests fix the order of the steps: background reduction, then the table sets
 * in list order, then gamma, with a mask limiting the pixels in layer mode. Several tests change
 * and reuse one parameter object, so their later parts depend on what was set earlier.
 */
#include "correction/PixelRoutines.h"

#include "TestImages.h"
#include "base/Progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testimg::Get;
using testimg::Set;

// Gives all three channels the line from (x1, y1) to (x2, y2). For example (0, 255) to (255, 0)
// inverts, and (0, 1) to (254, 255) adds 1.
TTableSet LineSet(int x1, int y1, int x2, int y2) {
    TTableSet s;
    BuildLineTable(s.Blue, uint8_t(x1), uint8_t(y1), uint8_t(x2), uint8_t(y2));
    s.Green = s.Blue;
    s.Red = s.Blue;
    return s;
}

TEST(ApplyCorrection, NothingActiveCopiesTheSource) {
    TDIBImage source, target;
    testimg::Noise(source, 13, 7, 1);
    testimg::Make(target, 13, 7);
    TCorrectionParams params;
    EXPECT_TRUE(ApplyCorrection(source, target, params, nullptr));
    EXPECT_EQ(testimg::Pixels(target), testimg::Pixels(source));

    // Layer mode with no bit set: every pixel is copied as well.
    params.TableSets.push_back(LineSet(0, 255, 255, 0));
    // The inverting table set is there so that a mask that was ignored would show as changed
    // pixels.
    params.LayerMode = true;
    params.Mask.Width = 13;
    params.Mask.Height = 7;
    ASSERT_TRUE(AllocateMask(params.Mask));
    // Made afresh, so that the copy left by the first call cannot satisfy the second comparison.
    testimg::Make(target, 13, 7);
    EXPECT_TRUE(ApplyCorrection(source, target, params, nullptr));
    EXPECT_EQ(testimg::Pixels(target), testimg::Pixels(source));
}

TEST(ApplyCorrection, TableSetsApplyInListOrderPerChannel) {
    TDIBImage source, target;
    testimg::Noise(source, 9, 5, 2);
    testimg::Make(target, 9, 5);
    TCorrectionParams params;
    // Green keeps the identity line while blue and red get lines of their own below, so a mix-up
    // of channels shows.
    TTableSet first = LineSet(0, 0, 255, 255);
    BuildLineTable(first.Blue, 0, 40, 255, 255);
    BuildLineTable(first.Red, 30, 0, 200, 255);
    // Blue 0 becomes 40 in the first set and about 80 in the second; in the other order it would
    // stay 0 and then become 40.
    TTableSet second = LineSet(0, 0, 128, 255); // doubles and clips: order matters
    params.TableSets = {first, second};
    ASSERT_TRUE(ApplyCorrection(source, target, params, nullptr));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            const TPixelColor s = Get(source, x, y);
            // The inner index is the first set and the outer one the second, channel by channel.
            const TPixelColor expected{second.Blue[first.Blue[s.Blue]],
                                       second.Green[first.Green[s.Green]],
                                       second.Red[first.Red[s.Red]]};
            EXPECT_EQ(Get(target, x, y), expected) << x << "," << y;
        }
    // In place gives the same bytes.
    ASSERT_TRUE(ApplyCorrection(source, source, params, nullptr));
    // The source has been overwritten by now, while the target still holds the result of the call
    // with two images.
    EXPECT_EQ(testimg::Pixels(source), testimg::Pixels(target));
}

TEST(ApplyCorrection, GammaStepScalesByTheBrightestChannel) {
    TDIBImage image;
    testimg::Make(image, 3, 1);
    Set(image, 0, 0, 200, 100, 50);
    Set(image, 1, 0, 10, 20, 30);
    Set(image, 2, 0, 0, 0, 0);
    TCorrectionParams params;
    params.GammaActive = true;
    // Every factor not under test stays 1, so a lookup at the wrong level leaves the pixel
    // unchanged and fails the check.
    params.GammaFactors.fill(1.0f);
    // The brightest channel picks one factor for all three: 200 picks 2.0, so (200, 100, 50)
    // becomes 400, 200, 100, and 400 is clipped to 255.
    params.GammaFactors[200] = 2.0f;
    params.GammaFactors[30] = 1.5f; // 10 * 1.5 = 15, 20 * 1.5 = 30, 30 * 1.5 = 45
    ASSERT_TRUE(ApplyCorrection(image, image, params, nullptr));
    EXPECT_EQ(Get(image, 0, 0), MakeColor(255, 200, 100));
    EXPECT_EQ(Get(image, 1, 0), MakeColor(15, 30, 45));
    EXPECT_EQ(Get(image, 2, 0), MakeColor(0, 0, 0));

    // Halves round to even: 5 * 1.5 = 7.5 gives 8, 3 * 1.5 = 4.5 gives 4.
    testimg::Make(image, 1, 1);
    Set(image, 0, 0, 5, 3, 6);
    // The brightest channel is now 6, so the factor belongs at that level; 6 * 1.5 = 9 needs no
    // rounding.
    params.GammaFactors[6] = 1.5f;
    ASSERT_TRUE(ApplyCorrection(image, image, params, nullptr));
    EXPECT_EQ(Get(image, 0, 0), MakeColor(8, 4, 9));
}

TEST(ApplyCorrection, BackgroundStepReducesOneChannelByTheOthersBrightness) {
    TDIBImage source, target;
    testimg::Make(source, 2, 1);
    testimg::Make(target, 2, 1);
    Set(source, 0, 0, 150, 100, 200); // blue 200; the others peak at 150
    Set(source, 1, 0, 10, 90, 33);    // blue 33; the others peak at 90
    TCorrectionParams params;
    params.BackgroundActive = true;
    // Channel 1 is blue and channel 3, used further down, is red. The fraction is looked up at the
    // larger of the other two channels and multiplies this one only.
    params.BackgroundChannel = 1;
    params.BackgroundFractions.fill(1.0f);
    // The exact result lies a hair above 60 and must still come out as 60, so the product is
    // rounded to nearest and not upwards.
    params.BackgroundFractions[150] = 0.3f; // 0.3f * 200 = 60.0000009
    params.BackgroundFractions[90] = 0.5f;  // 16.5 rounds to 16
    params.BackgroundFractions[200] = 0.0f; // must not be used: blue itself is not looked at
    ASSERT_TRUE(ApplyCorrection(source, target, params, nullptr));
    EXPECT_EQ(Get(target, 0, 0), MakeColor(150, 100, 60));
    EXPECT_EQ(Get(target, 1, 0), MakeColor(10, 90, 16));

    // Red as the background channel, then a table set and gamma after it.
    params.BackgroundChannel = 3;
    params.BackgroundFractions.fill(1.0f);
    // Blue 200 is now the larger of the other two channels, so the entry at 200 that had to stay
    // unused above is the one that counts here.
    params.BackgroundFractions[200] = 0.25f;      // red 150 -> 37.5 -> 38
    params.TableSets = {LineSet(0, 1, 254, 255)}; // adds 1
    params.GammaActive = true;
    params.GammaFactors.fill(1.0f);
    // The factor sits at 201, not 200, so it takes effect only if gamma looks at the values after
    // the tables. The halves 19.5, 50.5 and 100.5 round to the even 20, 50 and 100.
    params.GammaFactors[201] = 0.5f;
    ASSERT_TRUE(ApplyCorrection(source, target, params, nullptr));
    // (38, 100, 200) -> tables (39, 101, 201) -> gamma at 201: (20, 50, 100).
    EXPECT_EQ(Get(target, 0, 0), MakeColor(20, 50, 100));
}

TEST(ApplyCorrection, LayerModeTouchesOnlyMaskPixelsAndInPlaceMatches) {
    TDIBImage source, target, inPlace;
    testimg::Noise(source, 21, 4, 3);
    // The same seed gives the same noise, so this image starts out equal to the source.
    testimg::Noise(inPlace, 21, 4, 3);
    testimg::Make(target, 21, 4);
    TCorrectionParams params;
    params.TableSets = {LineSet(0, 255, 255, 0)};
    params.GammaActive = true;
    BuildGammaFactorTable(params.GammaFactors, 1.8f);
    params.LayerMode = true;
    params.Mask.Width = 21;
    params.Mask.Height = 4;
    ASSERT_TRUE(AllocateMask(params.Mask));
    // Right and bottom edges are exclusive: this sets pixels 3 to 18 of row 0, which begin and end
    // inside a mask byte.
    FillMaskRect(params.Mask, TWorkRect{3, 0, 19, 1}, true); // top row only, across byte edges
    FillMaskRect(params.Mask, TWorkRect{0, 2, 21, 3}, true); // a full row
    FillMaskRect(params.Mask, TWorkRect{8, 3, 9, 4}, true);  // one pixel

    ASSERT_TRUE(ApplyCorrection(source, target, params, nullptr));
    ASSERT_TRUE(ApplyCorrection(inPlace, inPlace, params, nullptr));
    EXPECT_EQ(testimg::Pixels(inPlace), testimg::Pixels(target));

    // The same correction without the mask. Its result supplies the expected pixels inside the
    // mask, and the source supplies those outside.
    TCorrectionParams whole = params;
    whole.LayerMode = false;
    TDIBImage all;
    testimg::Make(all, 21, 4);
    ASSERT_TRUE(ApplyCorrection(source, all, whole, nullptr));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 21; ++x) {
            const bool inside = params.Mask.Bit(x, y);
            EXPECT_EQ(Get(target, x, y), inside ? Get(all, x, y) : Get(source, x, y))
                << x << "," << y;
        }
    // Guards the loop above: if the correction changed nothing, inside and outside would look
    // alike and the comparison would prove nothing.
    EXPECT_NE(Get(all, 3, 0), Get(source, 3, 0));
}

TEST(ApplyCorrection, ReportsEachRowAndStopsWhenAsked) {
    TDIBImage source, target;
    testimg::Noise(source, 5, 4, 4);
    testimg::Make(target, 5, 4);
    TCorrectionParams params;
    params.TableSets = {LineSet(0, 255, 255, 0)};
    std::vector<float> seen;
    // Returns true on the first call and false on the second, so the pass ends after two of the
    // four rows.
    auto stopAfterTwo = [&seen](float f) {
        seen.push_back(f);
        return seen.size() < 2;
    };
    EXPECT_FALSE(ApplyCorrection(source, target, params, stopAfterTwo));
    // The fraction counts the rows done, so it is reported after a row: 1 / 4, then 2 / 4.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f}));
    // Rows go in memory order, the bottom row of the picture first: rows done stay done, the
    // rows above are untouched.
    EXPECT_EQ(Get(target, 0, 3).Red, 255 - Get(source, 0, 3).Red);
    EXPECT_EQ(Get(target, 0, 2).Red, 255 - Get(source, 0, 2).Red);
    // The target still has the zero pixels it was made with.
    EXPECT_EQ(Get(target, 0, 1), TPixelColor{});

    // Both callbacks append to the same vector, so the two values of the stopped pass have to go
    // first.
    seen.clear();
    auto goOn = [&seen](float f) {
        seen.push_back(f);
        return true;
    };
    EXPECT_TRUE(ApplyCorrection(source, target, params, goOn));
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

    // The program's own callback binds as it is; without a progress window it always goes on.
    EXPECT_TRUE(ApplyCorrection(source, target, params, ProgressCallback));
}

TEST(ApplyCorrection, RefusesImagesOfDifferentSizes) {
    TDIBImage source, target;
    testimg::Noise(source, 5, 4, 5);
    // One pixel narrower than the source, with the same height.
    testimg::Make(target, 4, 4);
    EXPECT_FALSE(ApplyCorrection(source, target, TCorrectionParams{}, nullptr));
    TCorrectionParams layer;
    layer.LayerMode = true;
    // The image serves as its own target here, so only the mask, 3 wide against 5, can be the
    // reason for the refusal.
    layer.Mask.Width = 3;
    layer.Mask.Height = 4;
    ASSERT_TRUE(AllocateMask(layer.Mask));
    EXPECT_FALSE(ApplyCorrection(source, source, layer, nullptr));
}

} // namespace
