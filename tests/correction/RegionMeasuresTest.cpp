/*
 * Exercises the routines that take measurements from part of an image: work rectangles, dark and
 * bright pixels by rank, channel histograms with a dominant colour class, and ratio ranges. The
 * images are a few hand-set pixels, so the expected values can be worked out by eye. Right and
 * bottom edges are exclusive, and no rectangle means the whole image. Results are often written
 * through references that may keep or add to their old content, so the starting values matter.
 */
#include "correction/PixelRoutines.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace {

using testimg::Set;

TEST(GetWorkRect, WholeImageOrPutRight) {
    TDIBImage image;
    testimg::Make(image, 7, 5);
    EXPECT_EQ(GetWorkRect(std::nullopt, image), (TWorkRect{0, 0, 7, 5}));
    EXPECT_EQ(GetWorkRect(TWorkRect{6, 4, 1, 2}, image), (TWorkRect{1, 2, 6, 4}));
    // Only the rows are reversed here, which shows that the two axes are put in order
    // independently.
    EXPECT_EQ(GetWorkRect(TWorkRect{1, 4, 6, 2}, image), (TWorkRect{1, 2, 6, 4}));
    EXPECT_EQ(GetWorkRect(TWorkRect{-3, 0, 90, 2}, image),
              (TWorkRect{-3, 0, 90, 2})); // not clipped
}

// A row of six pixels with sums 30, 60, 30, 90, 765 (white) and 0 (black), the two 30s told
// apart by their colours.
void SumsRow(TDIBImage& image) {
    testimg::Make(image, 6, 1);
    Set(image, 0, 0, 10, 10, 10);
    Set(image, 1, 0, 20, 20, 20);
    Set(image, 2, 0, 5, 10, 15);
    Set(image, 3, 0, 30, 30, 30);
    Set(image, 4, 0, 255, 255, 255);
    Set(image, 5, 0, 0, 0, 0);
}

TEST(FindExtremePixels, RanksFromBothEnds) {
    TDIBImage image;
    SumsRow(image);
    const TBitMask noMask;
    struct Case {
        bool skipZero, skipSaturated;
        // n is the rank from the dark end and m the rank from the bright end, both starting at 1.
        // From the bright end the sums run 765, 90, 60, 30, 30, 0, so m = 5 lands on the second
        // 30, the pixel 5, 10, 15.
        int n, m;
        TPixelColor dark, bright;
    };
    for (const Case& c : {
             Case{false, false, 1, 1, MakeColor(0, 0, 0), MakeColor(255, 255, 255)},
             Case{false, false, 2, 2, MakeColor(10, 10, 10), MakeColor(30, 30, 30)},
             // Equal sums: the pixel found first ranks first.
             Case{false, false, 3, 5, MakeColor(5, 10, 15), MakeColor(5, 10, 15)},
             Case{true, true, 1, 1, MakeColor(10, 10, 10), MakeColor(30, 30, 30)},
             Case{true, true, 2, 4, MakeColor(5, 10, 15), MakeColor(5, 10, 15)},
             // Fewer qualifying pixels than the rank: the last in rank order. White has no channel
             // at 0 and black none at 255, so they close the lists.
             Case{true, true, 100, 100, MakeColor(255, 255, 255), MakeColor(0, 0, 0)},
             Case{true, false, 100, 100, MakeColor(255, 255, 255), MakeColor(0, 0, 0)},
         }) {
        // Neither starting colour occurs in the image, so an output that was not written would
        // show up.
        TPixelColor dark = MakeColor(1, 2, 3), bright = MakeColor(4, 5, 6);
        FindExtremePixels(image, std::nullopt, noMask, dark, bright, c.skipZero, c.skipSaturated,
                          c.n, c.m);
        EXPECT_EQ(dark, c.dark) << c.n << (c.skipZero ? " skipping" : "");
        EXPECT_EQ(bright, c.bright) << c.m << (c.skipSaturated ? " skipping" : "");
    }
}

TEST(FindExtremePixels, ColoursOfEmptyListsStayAsTheyCame) {
    TDIBImage image;
    testimg::Make(image, 3, 2);
    Set(image, 0, 0, 255, 0, 40);
    Set(image, 1, 0, 10, 255, 0);
    Set(image, 2, 0, 0, 255, 255);
    Set(image, 0, 1, 255, 7, 0);
    Set(image, 1, 1, 9, 9, 9); // the only pixel without 0 or 255, but outside the mask
    Set(image, 2, 1, 1, 0, 255);
    TBitMask mask;
    mask.Width = 3;
    mask.Height = 2;
    ASSERT_TRUE(AllocateMask(mask));
    FillMaskRect(mask, std::nullopt, true);
    FillMaskRect(mask, TWorkRect{1, 1, 2, 2}, false);
    TPixelColor dark = MakeColor(1, 2, 3), bright = MakeColor(4, 5, 6);
    // Every pixel left in the mask has both a channel at 0 and one at 255, so either skip flag
    // rejects them all and both lists stay empty.
    FindExtremePixels(image, std::nullopt, mask, dark, bright, true, true, 2, 2);
    EXPECT_EQ(bright, MakeColor(4, 5, 6));
    EXPECT_EQ(dark, MakeColor(1, 2, 3));
    // A rectangle of the bottom row alone, without skipping.
    FindExtremePixels(image, TWorkRect{0, 1, 3, 2}, mask, dark, bright, false, false, 1, 1);
    // The sums in the mask are 262 and 256. The pixel 9, 9, 9 with sum 27 would be the darkest,
    // but its bit is clear.
    EXPECT_EQ(dark, MakeColor(1, 0, 255));
    EXPECT_EQ(bright, MakeColor(255, 7, 0));
}

TEST(FindExtremePixel, DarkestAndBrightest) {
    TDIBImage image;
    SumsRow(image);
    TPixelColor c;
    // The number selects the end, 1 for the darkest and 2 for the brightest. The last flag leaves
    // out black in the first case and white in the second.
    FindExtremePixel(image, std::nullopt, 1, c, false);
    EXPECT_EQ(c, MakeColor(0, 0, 0));
    FindExtremePixel(image, std::nullopt, 1, c, true);
    EXPECT_EQ(c, MakeColor(10, 10, 10)); // first of the two sums of 30
    FindExtremePixel(image, TWorkRect{1, 0, 3, 1}, 1, c, true);
    EXPECT_EQ(c, MakeColor(5, 10, 15));
    FindExtremePixel(image, std::nullopt, 2, c, false);
    EXPECT_EQ(c, MakeColor(255, 255, 255));
    FindExtremePixel(image, std::nullopt, 2, c, true);
    EXPECT_EQ(c, MakeColor(30, 30, 30));

    TDIBImage black;
    testimg::Make(black, 4, 3);
    // With every pixel skipped the search falls back to white and overwrites the 30, 30, 30 still
    // in c, unlike FindExtremePixels, which leaves its colours alone.
    FindExtremePixel(black, std::nullopt, 1, c, true);
    EXPECT_EQ(c, MakeColor(255, 255, 255));
    FindExtremePixel(black, std::nullopt, 2, c, false);
    EXPECT_EQ(c, MakeColor(0, 0, 0));
}

TEST(ChannelHistograms, DominantClassWithTiesToTheLowerClass) {
    TDIBImage image;
    testimg::Make(image, 4, 1);
    Set(image, 0, 0, 50, 10, 30); // class 2 (r >= b >= g)
    Set(image, 1, 0, 60, 20, 40); // class 2
    Set(image, 2, 0, 30, 10, 50); // class 5 (b >= r >= g)
    Set(image, 3, 0, 40, 20, 60); // class 5
    THistogram red, green, blue;
    // The 9s have to vanish, which proves that the call clears the histograms before counting.
    // Classes 2 and 5 tie at two pixels each, so only the pixels of class 2 are counted.
    red.fill(9), green.fill(9), blue.fill(9);
    ChannelHistograms(image, std::nullopt, true, true, red, green, blue);
    THistogram expectedRed{}, expectedGreen{}, expectedBlue{};
    expectedRed[50] = expectedRed[60] = 1;
    expectedGreen[10] = expectedGreen[20] = 1;
    expectedBlue[30] = expectedBlue[40] = 1;
    EXPECT_EQ(red, expectedRed);
    EXPECT_EQ(green, expectedGreen);
    EXPECT_EQ(blue, expectedBlue);
    EXPECT_EQ(DominantMeanColor(image, TWorkRect{0, 0, 4, 1}), MakeColor(55, 15, 35));

    // A third class-5 pixel tips the balance.
    Set(image, 0, 0, 10, 10, 90);
    EXPECT_EQ(DominantMeanColor(image, TWorkRect{0, 0, 4, 1}),
              MakeColor(27, 13, 67)); // 26.7, 13.3, 66.7
}

TEST(ChannelHistograms, AccumulatesUnlessClearedAndSkipsOtherFormats) {
    TDIBImage image;
    testimg::Make(image, 3, 2);
    Set(image, 0, 0, 1, 2, 3);
    THistogram red{}, green{}, blue{};
    ChannelHistograms(image, TWorkRect{0, 0, 1, 1}, false, false, red, green, blue);
    // Adds to the first call's counts: pixel 0 is counted again, so red[1] reaches 2, and pixel 1
    // puts the first count into red[0].
    ChannelHistograms(image, TWorkRect{0, 0, 2, 1}, false, false, red, green, blue);
    EXPECT_EQ(red[1], 2);
    EXPECT_EQ(red[0], 1);
    EXPECT_EQ(green[2], 2);
    EXPECT_EQ(blue[3], 2);
    ChannelHistograms(image, std::nullopt, false, true, red, green, blue);
    EXPECT_EQ(red[1], 1);
    EXPECT_EQ(red[0], 5);

    // For a bit count of 32 the call leaves the histograms entirely alone. They are not even
    // cleared, so red[0] keeps its 5.
    image.Header->biBitCount = 32;
    ChannelHistograms(image, std::nullopt, false, true, red, green, blue);
    EXPECT_EQ(red[0], 5);
}

TEST(RegionRatioStats, RangesOverTheRegion) {
    TDIBImage image;
    testimg::Make(image, 3, 1);
    // A green of 0 is replaced by a divisor of 1, so the ratios are simply 10 and 20.
    Set(image, 0, 0, 10, 0, 20);
    TRegionStats s = RegionRatioStats(image, TWorkRect{0, 0, 1, 1});
    EXPECT_EQ(s.MinRG, 10.0f);
    EXPECT_EQ(s.MaxRG, 10.0f);
    EXPECT_EQ(s.MinBG, 20.0f);
    EXPECT_EQ(s.MaxBG, 20.0f);
    EXPECT_EQ(s.MinM, 20);
    EXPECT_EQ(s.MaxM, 20);

    Set(image, 1, 0, 100, 200, 50);
    Set(image, 2, 0, 30, 3, 0);
    s = RegionRatioStats(image, TWorkRect{0, 0, 3, 1});
    EXPECT_EQ(s.MinRG, 0.5f);
    EXPECT_EQ(s.MaxRG, 10.0f);
    EXPECT_EQ(s.MinBG, 0.0f);
    EXPECT_EQ(s.MaxBG, 20.0f);
    EXPECT_EQ(s.MinM, 20);
    EXPECT_EQ(s.MaxM, 200);

    // No pixel narrows the ranges, so each minimum stays above its maximum, which is how an empty
    // region can be recognised.
    s = RegionRatioStats(image, TWorkRect{1, 0, 1, 1}); // empty: the starting values
    EXPECT_EQ(s.MinRG, 255.0f);
    EXPECT_EQ(s.MaxRG, 0.0f);
    EXPECT_EQ(s.MinM, 255);
    EXPECT_EQ(s.MaxM, 0);
}

} // namespace
