#include "correction/PixelRoutines.h"
#include "correction/TestImages.h"

#include <gtest/gtest.h>

using namespace testimg;

namespace {

void Fill(TDIBImage& image, TPixelColor c) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            Set(image, x, y, c.Red, c.Green, c.Blue);
}

TEST(WhiteBlackPoints, FiftyPixelsAreEnough) {
    const TPixelColor c{10, 120, 230};
    TDIBImage many; // 50 pixels: exactly enough
    Make(many, 10, 5);
    Fill(many, c);
    ComputeWhiteBlackPoints(many);
    EXPECT_EQ(many.WhitePoint, c);
    EXPECT_EQ(many.BlackPoint, c);

    TDIBImage few; // 49 pixels: the limits are never reached
    Make(few, 7, 7);
    Fill(few, c);
    ComputeWhiteBlackPoints(few);
    EXPECT_EQ(few.WhitePoint, (TPixelColor{255, 255, 255}));
    EXPECT_EQ(few.BlackPoint, (TPixelColor{0, 0, 0}));
}

TEST(WhiteBlackPoints, CountFiftyFromEachEnd) {
    // 100 pixels in one row: blue runs 0..99, so 50 are reached at 49 from below and 50 from above.
    TDIBImage image;
    Make(image, 100, 1);
    for (int x = 0; x < 100; ++x) {
        uint8_t* p = image.TopRow(0) + 3 * x;
        p[0] = uint8_t(x), p[1] = 7, p[2] = uint8_t(x < 60 ? 0 : 255);
    }
    ComputeWhiteBlackPoints(image);
    EXPECT_EQ(image.BlackPoint, (TPixelColor{49, 7, 0}));
    EXPECT_EQ(image.WhitePoint, (TPixelColor{50, 7, 0}));
}

} // namespace
