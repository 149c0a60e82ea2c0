// The deep picture: its block, its budget and the 8-bit view derived from it.
#include "image/DeepImage.h"
#include "support/ThreadCounts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Samples that reach both ends and every remainder of 257.
void Fill(TDeepImage& deep, uint32_t seed) {
    uint32_t s = seed;
    uint16_t* p = deep.Bits();
    for (int64_t i = 0; i < int64_t(deep.Width()) * deep.Height() * 3; ++i) {
        s = s * 1664525u + 1013904223u;
        p[i] = uint16_t(s >> 16);
    }
    p[0] = 0, p[1] = 65535, p[2] = 128, p[3] = 129;
}

} // namespace

TEST(DeepImage, ViewLevelIsTheNearestEightBitLevel) {
    for (uint32_t v = 0; v < 65536; ++v) {
        // round(v / 257) without ties: 257 is odd.
        const uint32_t expected = (2 * v + 257) / 514;
        ASSERT_EQ(ViewLevel(uint16_t(v)), expected) << v;
    }
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(ViewLevel(uint16_t(257 * k)), k);
}

TEST(DeepImage, BudgetCountsTheDeepBlockAndTheView) {
    // 100 x 100: a deep block of 60,000 bytes and a view of 300 x 100.
    EXPECT_FALSE(ExceedsDeepImageLimit(100, 100, 90000));
    EXPECT_TRUE(ExceedsDeepImageLimit(100, 100, 89999));
    // Odd widths pad the view's rows, not the deep block's: 3 x 2 gives 36 + 24 bytes.
    EXPECT_FALSE(ExceedsDeepImageLimit(3, 2, 60));
    EXPECT_TRUE(ExceedsDeepImageLimit(3, 2, 59));
    EXPECT_TRUE(ExceedsDeepImageLimit(int64_t(1) << 31, 1));
    EXPECT_TRUE(ExceedsDeepImageLimit(70000, 70000)); // 29.4 GB with its view
    EXPECT_EQ(DeepBlockBytes(3, 2), 36);
    EXPECT_EQ(DeepBlockBytes(0, 2), -1);

    TDeepImage deep;
    EXPECT_FALSE(deep.Allocate(100, 100, 89999));
    EXPECT_TRUE(deep.Empty());
    EXPECT_FALSE(deep.Allocate(0, 5));
    EXPECT_FALSE(deep.Allocate(5, -1));
    ASSERT_TRUE(deep.Allocate(3, 2));
    EXPECT_EQ(deep.BlockBytes(), 36);
    // Rows are unpadded and bottom-up: the top row is the second in memory.
    EXPECT_EQ(deep.TopRow(0), deep.Bits() + 9);
    EXPECT_EQ(deep.TopRow(1), deep.Bits());
}

TEST(DeepImage, ViewHasTheRoundedLevelsInTheSamePlacesOnAnyThreadCount) {
    // Wide enough that the rows are shared out; odd so that the view's rows are padded.
    constexpr int w = 611, h = 601;
    TDeepImage deep;
    ASSERT_TRUE(deep.Allocate(w, h));
    Fill(deep, 5);
    std::vector<uint8_t> first;
    for (int threads : kThreadCounts) {
        TDIBImage view;
        ASSERT_TRUE(AllocateViewOf(deep, view));
        std::memset(view.Bits, 0xAB, size_t(view.ImageSize()));
        ASSERT_TRUE(OnThreads(threads, [&] { return DeriveView(deep, view); }));
        std::vector<uint8_t> bytes(view.Bits, view.Bits + view.ImageSize());
        if (first.empty()) {
            first = bytes;
            for (int y = 0; y < h; y += 37)
                for (int x = 0; x < w; x += 13)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(view.TopRow(y)[3 * x + c], ViewLevel(deep.TopRow(y)[3 * x + c]));
            for (int y = 0; y < h; ++y)
                for (std::ptrdiff_t i = 3 * w; i < view.RowStride(); ++i)
                    ASSERT_EQ(view.TopRow(y)[i], 0);
        } else {
            EXPECT_EQ(bytes, first) << threads << " threads";
        }
    }
}

TEST(DeepImage, WideningAndViewGiveTheEightBitPictureBack) {
    TDIBImage image;
    TBitmapInfoHeader h;
    h.biWidth = 5, h.biHeight = 3;
    ASSERT_TRUE(image.Allocate(h));
    for (int64_t i = 0; i < image.ImageSize(); ++i)
        image.Bits[i] = uint8_t(i * 37);
    for (int y = 0; y < 3; ++y)
        std::memset(image.TopRow(y) + 15, 0, 1);
    TDeepImage deep;
    ASSERT_TRUE(WidenToDeep(image, deep));
    EXPECT_EQ(deep.TopRow(1)[4], 257 * image.TopRow(1)[4]);
    TDIBImage view;
    ASSERT_TRUE(AllocateViewOf(deep, view));
    ASSERT_TRUE(DeriveView(deep, view));
    EXPECT_EQ(0, std::memcmp(view.Bits, image.Bits, size_t(image.ImageSize())));
    // A view of another size is refused.
    TDIBImage other;
    h.biWidth = 4;
    ASSERT_TRUE(other.Allocate(h));
    EXPECT_FALSE(DeriveView(deep, other));
}
