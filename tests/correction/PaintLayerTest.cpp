/*
 * Pins down how the masked painting routines write a target image from a source: mode 2 recolours
 * by brightness, 3 fills, 4 puts the masked pixels on white and 7 copies. The tests share a noise
 * image whose mask ends inside the row, so painted and unpainted pixels can be compared side by
 * side. Cancelling, painting in place and an unallocated mask are covered too.
 */
#include "correction/PixelRoutines.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace {

using testimg::Get;
using testimg::Set;

// A 10 x 2 image with a mask holding the first six pixels of each row.
struct Layer {
    TDIBImage source, target;
    TBitMask mask;
    Layer() {
        testimg::Noise(source, 10, 2, 7);
        testimg::Make(target, 10, 2);
        mask.Width = 10;
        mask.Height = 2;
        AllocateMask(mask);
        FillMaskRect(mask, TWorkRect{0, 0, 6, 2}, true);
    }
};

TEST(PaintLayer, ReplaceColorKeepsEachPixelsBrightness) {
    Layer l;
    // Brightness is the largest channel. The paint colour 200, 100, 0 has brightness 200, so a
    // source pixel of brightness 100 gets half of it: 100, 50, 0.
    Set(l.source, 0, 0, 40, 100, 70); // brightness 100
    Set(l.source, 1, 0, 255, 0, 0);   // brightness 255
    Set(l.source, 2, 0, 0, 0, 0);     // brightness 0
    ASSERT_TRUE(PaintLayer(l.source, l.target, l.mask, nullptr, MakeColor(200, 100, 0), 2));
    EXPECT_EQ(Get(l.target, 0, 0), MakeColor(100, 50, 0));
    // The ratio 255 / 200 is a float just below 1.275: 254.99999 and 127.49999 truncate.
    EXPECT_EQ(Get(l.target, 1, 0), MakeColor(254, 127, 0));
    EXPECT_EQ(Get(l.target, 2, 0), MakeColor(0, 0, 0));
    for (int x = 6; x < 10; ++x)
        EXPECT_EQ(Get(l.target, x, 1), Get(l.source, x, 1)) << x;

    // Black: the brightness divisor is taken as 1 and the layer turns black.
    ASSERT_TRUE(PaintLayer(l.source, l.target, l.mask, nullptr, MakeColor(0, 0, 0), 2));
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(Get(l.target, x, 1), MakeColor(0, 0, 0)) << x;
    EXPECT_EQ(Get(l.target, 7, 1), Get(l.source, 7, 1));
}

TEST(PaintLayer, FillAndTransfer) {
    Layer l;
    const TPixelColor c = MakeColor(12, 34, 56);
    ASSERT_TRUE(PaintLayer(l.source, l.target, l.mask, nullptr, c, 3));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(Get(l.target, x, y), x < 6 ? c : Get(l.source, x, y)) << x << "," << y;

    ASSERT_TRUE(PaintLayer(l.source, l.target, l.mask, nullptr, c, 4));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(Get(l.target, x, y), x < 6 ? Get(l.source, x, y) : MakeColor(255, 255, 255))
                << x << "," << y;

    // Any other mode copies; in place nothing changes.
    ASSERT_TRUE(PaintLayer(l.source, l.target, l.mask, nullptr, c, 7));
    EXPECT_EQ(testimg::Pixels(l.target), testimg::Pixels(l.source));
    const auto before = testimg::Pixels(l.source);
    ASSERT_TRUE(PaintLayer(l.source, l.source, l.mask, nullptr, c, 3));
    EXPECT_EQ(Get(l.source, 0, 0), c);
    // At three bytes a pixel, offset 24 belongs to column 8, outside the mask, so the fill in
    // place must leave it as it was.
    EXPECT_EQ(testimg::Pixels(l.source)[3 * 8], before[3 * 8]);
}

TEST(PaintLayer, StopsAfterTheRowWhenAsked) {
    Layer l;
    int calls = 0;
    // The first call already returns false, because calls becomes 1 and 1 < 1 fails. Row 0 is
    // painted before the callback is asked, and row 1 is never reached.
    auto stop = [&calls](float) { return ++calls < 1; };
    EXPECT_FALSE(PaintLayer(l.source, l.target, l.mask, stop, MakeColor(1, 2, 3), 3));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Get(l.target, 0, 0), MakeColor(1, 2, 3));
    EXPECT_EQ(Get(l.target, 0, 1), TPixelColor{});
}

TEST(DesaturateMasked, GraysTheMaskOrEverything) {
    Layer l;
    Set(l.source, 1, 1, 10, 200, 30);
    Set(l.source, 8, 1, 10, 200, 30);
    ASSERT_TRUE(DesaturateMasked(l.source, l.target, l.mask, nullptr));
    EXPECT_EQ(Get(l.target, 1, 1), MakeColor(200, 200, 200));
    EXPECT_EQ(Get(l.target, 8, 1), MakeColor(10, 200, 30));

    // A mask that was never allocated restricts nothing, so the pixel at 8, 1, which the masked
    // call left coloured, now turns gray at its largest channel, 200.
    TBitMask none;
    ASSERT_TRUE(DesaturateMasked(l.source, l.source, none, nullptr));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) {
            const TPixelColor c = Get(l.source, x, y);
            EXPECT_TRUE(c.Red == c.Green && c.Green == c.Blue) << x << "," << y;
        }
    EXPECT_EQ(Get(l.source, 8, 1), MakeColor(200, 200, 200));
}

} // namespace
