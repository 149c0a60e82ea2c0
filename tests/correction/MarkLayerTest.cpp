#include "correction/PixelRoutines.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testimg::Set;

TBitMask FullMask(int width, int height) {
    TBitMask m;
    m.Width = width;
    m.Height = height;
    AllocateMask(m);
    FillMaskRect(m, std::nullopt, true);
    return m;
}

// The rule written out with divisions: the first box in list order that holds the pixel.
bool InSomeBox(const std::vector<TColorBox>& boxes, TPixelColor c) {
    auto ratio = [](int i, int j) {
        if (j == 0) return 100 * i;
        const int num = 100 * i, q = num / j, rem = num % j;
        return q + ((2 * rem > j || (2 * rem == j && q % 2 == 1)) ? 1 : 0);
    };
    const int rg = ratio(c.Red, c.Green), bg = ratio(c.Blue, c.Green);
    const int m = std::max({c.Red, c.Green, c.Blue});
    for (const TColorBox& b : boxes)
        if (b.MinRG <= rg && rg <= b.MaxRG && b.MinBG <= bg && bg <= b.MaxBG && b.MinM <= m &&
            m <= b.MaxM)
            return true;
    return false;
}

TEST(MarkLayer, KeepsPixelsInsideABoxWithInclusiveBounds) {
    TDIBImage image;
    testimg::Make(image, 5, 1);
    Set(image, 0, 0, 150, 100, 50); // RG 150, BG 50, M 150: on every lower bound
    Set(image, 1, 0, 200, 100, 80); // RG 200, BG 80, M 200: on every upper bound
    Set(image, 2, 0, 201, 100, 80); // RG 201: outside
    Set(image, 3, 0, 1, 8, 1);      // RG 12.5 -> 12, BG 12, M 8: in the second box
    Set(image, 4, 0, 150, 100, 50); // inside, but its bit is clear
    const std::vector<TColorBox> boxes = {{150, 200, 50, 80, 150, 200},
                                          {12, 12, 12, 12, 0, 8},
                                          {300, 100, 0, 25500, 0, 255}}; // the last holds nothing
    TBitMask mask = FullMask(5, 1);
    FillMaskRect(mask, TWorkRect{4, 0, 5, 1}, false);
    ASSERT_TRUE(MarkLayer(image, boxes, mask, std::nullopt, nullptr));
    EXPECT_TRUE(mask.Bit(0, 0));
    EXPECT_TRUE(mask.Bit(1, 0));
    EXPECT_FALSE(mask.Bit(2, 0));
    EXPECT_TRUE(mask.Bit(3, 0));
    EXPECT_FALSE(mask.Bit(4, 0));
}

TEST(MarkLayer, EmptyBoxListClearsTheRectangleOnly) {
    TDIBImage image;
    testimg::Noise(image, 20, 6, 11);
    TBitMask mask = FullMask(20, 6);
    std::vector<float> seen;
    auto record = [&seen](float f) {
        seen.push_back(f);
        return true;
    };
    // A reversed rectangle is put right first.
    ASSERT_TRUE(MarkLayer(image, {}, mask, TWorkRect{15, 5, 3, 1}, record));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(mask.Bit(x, y), !(x >= 3 && x < 15 && y >= 1 && y < 5)) << x << "," << y;
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST(MarkLayer, ReportsEveryRowOfARectangleWithoutWidth) {
    TDIBImage image;
    testimg::Noise(image, 20, 6, 11);
    const std::vector<TColorBox> boxes = {{0, 25500, 0, 25500, 0, 255}};
    for (size_t stopAt : {size_t(0), size_t(2)}) {
        TBitMask mask = FullMask(20, 6);
        std::vector<float> seen;
        auto record = [&](float f) {
            seen.push_back(f);
            return seen.size() != stopAt;
        };
        // Four rows, no column: every row is reported and a cancel is heard.
        EXPECT_EQ(MarkLayer(image, boxes, mask, TWorkRect{7, 1, 7, 5}, record), stopAt == 0);
        const std::vector<float> all = {0.25f, 0.5f, 0.75f, 1.0f};
        EXPECT_EQ(seen, stopAt ? std::vector<float>(all.begin(), all.begin() + 2) : all);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 20; ++x)
                EXPECT_TRUE(mask.Bit(x, y));
    }
}

TEST(MarkLayer, MatchesTheRuleOnNoise) {
    TDIBImage image;
    testimg::Noise(image, 37, 23, 12);
    // 3 boxes go through the bit tables, 40 and 3000 through the interval grid (with empty boxes
    // and brightness bounds above 255 among them).
    for (int count : {3, 40, 3000}) {
        const int width = count > 100 ? 8 : 150;
        std::vector<TColorBox> boxes;
        uint32_t s = 99;
        auto next = [&s](int range) {
            s = s * 1664525u + 1013904223u;
            return uint16_t((s >> 8) % uint32_t(range));
        };
        for (int i = 0; i < count; ++i) {
            const uint16_t rg = next(300), bg = next(300), m = next(256);
            boxes.push_back({rg, uint16_t(rg + next(width)), bg, uint16_t(bg + next(width)), m,
                             uint16_t(m + next(120))});
            if (i % 97 == 5) boxes.back().MinRG = uint16_t(boxes.back().MaxRG + 1); // empty
        }
        TBitMask mask = FullMask(37, 23);
        FillMaskRect(mask, TWorkRect{0, 4, 37, 5}, false);
        const TBitMask before = mask;
        ASSERT_TRUE(MarkLayer(image, boxes, mask, TWorkRect{2, 1, 35, 22}, nullptr));
        int kept = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                const bool inRect = x >= 2 && x < 35 && y >= 1 && y < 22;
                const bool expected =
                    before.Bit(x, y) && (!inRect || InSomeBox(boxes, testimg::Get(image, x, y)));
                ASSERT_EQ(mask.Bit(x, y), expected) << count << " boxes at " << x << "," << y;
                kept += expected && inRect;
            }
        EXPECT_GT(kept, 10) << count; // the boxes catch some pixels and miss others
        EXPECT_LT(kept, 33 * 21 - 33) << count;
    }
}

} // namespace
