#include "panorama/Panorama.h"
#include "support/ThreadCounts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 24-bit image whose pixel (x, y) holds (blue, green, red) = (x, y, tag).
std::unique_ptr<TDIBImage> Tagged(int width, int height, uint8_t tag, int dpm = 0) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biXPelsPerMeter = dpm;
    h.biYPelsPerMeter = dpm;
    auto image = std::make_unique<TDIBImage>();
    EXPECT_TRUE(image->Allocate(h));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->TopRow(y) + 3 * x;
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = tag;
        }
    return image;
}

TImagePanoramaData Entry(const TDIBImage& image, TPoint position) {
    TImagePanoramaData e;
    e.Header = image.Header;
    e.Bits = image.Bits;
    e.Position = position;
    e.Frame = {0, 0, image.Width(), image.Height()};
    return e;
}

const uint8_t* At(const TDIBImage& image, int x, int y) {
    return image.TopRow(y) + 3 * x;
}

TEST(ComposePanorama, FirstEntryLiesOnTop) {
    auto a = Tagged(100, 50, 1, 2835), b = Tagged(100, 50, 2, 3937);
    std::unique_ptr<TDIBImage> result;
    ASSERT_EQ(ComposePanorama({Entry(*a, {0, 0}), Entry(*b, {80, 0})}, result), 0);
    ASSERT_EQ(result->Width(), 180);
    ASSERT_EQ(result->Height(), 50);
    EXPECT_EQ(At(*result, 85, 10)[2], 1); // overlap: the first entry
    EXPECT_EQ(At(*result, 85, 10)[0], 85);
    EXPECT_EQ(At(*result, 150, 49)[2], 2);
    EXPECT_EQ(At(*result, 150, 49)[0], 70);
    EXPECT_EQ(At(*result, 150, 49)[1], 49);
    EXPECT_EQ(result->Header->biXPelsPerMeter, 2835); // the first entry's resolution
}

TEST(ComposePanorama, TrimmedFrameAndBlackGap) {
    auto a = Tagged(100, 50, 1);
    TImagePanoramaData trimmed = Entry(*a, {0, 0});
    trimmed.Frame = {10, 0, 60, 50};
    std::unique_ptr<TDIBImage> result;
    ASSERT_EQ(ComposePanorama({trimmed}, result), 0);
    EXPECT_EQ(result->Width(), 50);
    EXPECT_EQ(At(*result, 0, 0)[0], 10);
    EXPECT_EQ(At(*result, 49, 0)[0], 59);

    auto top = Tagged(50, 50, 3), bottom = Tagged(50, 50, 4);
    ASSERT_EQ(ComposePanorama({Entry(*top, {0, 0}), Entry(*bottom, {0, 100})}, result), 0);
    EXPECT_EQ(result->Height(), 150);
    for (int y : {50, 75, 99}) {
        const uint8_t* p = At(*result, 20, y);
        EXPECT_EQ(p[0] | p[1] | p[2], 0) << y;
    }
    EXPECT_EQ(At(*result, 20, 100)[2], 4);
}

TEST(ComposePanorama, NothingToCompose) {
    auto a = Tagged(10, 10, 1);
    TImagePanoramaData excluded = Entry(*a, {0, 0});
    excluded.Included = false;
    TImagePanoramaData inverted = Entry(*a, {0, 0});
    inverted.Frame = {0, 0, -100, 40};
    std::unique_ptr<TDIBImage> result;
    EXPECT_EQ(ComposePanorama({excluded}, result), -2);
    EXPECT_EQ(ComposePanorama({inverted}, result), -2);
    EXPECT_EQ(ComposePanorama({}, result), -2);
    EXPECT_FALSE(result);
    // An inverted frame beside a real one takes no part in the union or the copy.
    ASSERT_EQ(ComposePanorama({Entry(*a, {5, 5}), inverted}, result), 0);
    EXPECT_EQ(result->Width(), 10);
}

TEST(ComposePanorama, SizeThatCannotBeHeldIsOutOfMemory) {
    auto a = Tagged(10, 10, 1);
    std::unique_ptr<TDIBImage> result;
    EXPECT_EQ(ComposePanorama({Entry(*a, {0, 0}), Entry(*a, {2000000000, 2000000000})}, result),
              -1);
    EXPECT_FALSE(result);
}

} // namespace

namespace {

TEST(RenderPanorama, FirstEntryOnTopAtEveryZoom) {
    auto a = Tagged(8, 4, 1), b = Tagged(8, 4, 2);
    const std::vector<TImagePanoramaData> entries{Entry(*a, {0, 0}), Entry(*b, {4, 2})};
    // 1:1: canvas (5, 3) is covered by both; the first wins. (10, 4) only by the second.
    std::vector<uint32_t> out(16 * 8);
    std::vector<uint16_t> owners(16 * 8, 7);
    RenderPanorama(entries, {0, 0, 16, 8}, 1, 0xFFFFFFFF, out.data(), 16, owners.data());
    EXPECT_EQ(out[3 * 16 + 5], 0xFF010305u);
    EXPECT_EQ(out[4 * 16 + 10], 0xFF020206u);
    EXPECT_EQ(out[7 * 16 + 1], 0xFFFFFFFFu);
    // Each pixel names the entry it shows, or the background.
    EXPECT_EQ(owners[3 * 16 + 5], 0);
    EXPECT_EQ(owners[4 * 16 + 10], 1);
    EXPECT_EQ(owners[7 * 16 + 1], kPanoramaBackground);
    // 2:1: scaled (11, 7) is canvas (5, 3); 1:2: scaled (5, 2) is canvas (10, 4).
    std::vector<uint32_t> big(32 * 16);
    RenderPanorama(entries, {0, 0, 32, 16}, 2, 0, big.data(), 32);
    EXPECT_EQ(big[7 * 32 + 11], 0xFF010305u);
    std::vector<uint32_t> small(8 * 4);
    RenderPanorama(entries, {0, 0, 8, 4}, -2, 0, small.data(), 8);
    EXPECT_EQ(small[2 * 8 + 5], 0xFF020206u);
    // A part of the canvas alone: the same pixels, shifted.
    std::vector<uint32_t> part(4 * 2);
    RenderPanorama(entries, {4, 3, 8, 5}, 1, 0, part.data(), 4);
    EXPECT_EQ(part[0 * 4 + 1], out[3 * 16 + 5]);
}

} // namespace

namespace {

TEST(MakeThumbnail, KeepsProportionsAndCentres) {
    auto wide = Tagged(100, 50, 9);
    auto box = MakeThumbnail(*wide, 32, 32, 2, 2, true);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Width(), 32);
    // 32 x 16 centred: rows 8..23 hold the picture, the rest is white.
    EXPECT_EQ(At(*box, 5, 3)[0], 255);
    EXPECT_EQ(At(*box, 5, 8)[2], 9);
    EXPECT_EQ(At(*box, 5, 24)[2], 255);
    auto stretched = MakeThumbnail(*wide, 32, 32, 0, 0, false);
    EXPECT_EQ(At(*stretched, 5, 31)[2], 9);
}

} // namespace

TEST(ComposePanorama, SameCanvasOnAnyThreadCountAsCopyingOverBlack) {
    // Overlapping, trimmed and separated frames leave black gaps on most rows; the result is the
    // one of a black canvas with the frames copied over it from the last entry to the first. The
    // last frame lies under the first two and shows on both sides of them and between them.
    auto a = Tagged(401, 300, 1), b = Tagged(353, 420, 2), c = Tagged(250, 199, 3),
         d = Tagged(1200, 60, 4);
    TImagePanoramaData ea = Entry(*a, {0, 40}), eb = Entry(*b, {300, 0}),
                       ec = Entry(*c, {900, 310}), ed = Entry(*d, {-10, 100});
    eb.Frame = {20, 10, 340, 400};
    ec.Frame = {0, 5, 247, 199};
    const std::vector<TImagePanoramaData> entries = {ea, eb, ec, ed};
    TRect area;
    for (const TImagePanoramaData& e : entries)
        area = UnionRect(area, e.PlacedFrame());
    std::vector<uint8_t> expected(size_t(area.Width()) * size_t(area.Height()) * 3, 0);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        for (int y = it->Frame.Top; y < it->Frame.Bottom; ++y)
            for (int x = it->Frame.Left; x < it->Frame.Right; ++x) {
                const uint8_t* p =
                    it->Bits +
                    std::ptrdiff_t(it->Height() - 1 - y) * ((it->Width() * 3 + 3) / 4 * 4) + 3 * x;
                const int cx = it->Position.X + x - area.Left, cy = it->Position.Y + y - area.Top;
                std::memcpy(&expected[(size_t(cy) * size_t(area.Width()) + size_t(cx)) * 3], p, 3);
            }
    for (int threads : kThreadCounts) {
        std::unique_ptr<TDIBImage> result;
        ASSERT_EQ(OnThreads(threads, [&] { return ComposePanorama(entries, result); }), 0);
        ASSERT_EQ(result->Width(), area.Width());
        ASSERT_EQ(result->Height(), area.Height());
        const int used = area.Width() * 3;
        for (int y = 0; y < area.Height(); ++y) {
            const uint8_t* row = result->TopRow(y);
            ASSERT_EQ(std::memcmp(row, &expected[size_t(y) * size_t(used)], size_t(used)), 0)
                << threads << " threads, row " << y;
            for (int i = used; i < result->RowStride(); ++i)
                ASSERT_EQ(row[i], 0) << "padding of row " << y;
        }
    }
}
