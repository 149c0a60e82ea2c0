#include "image/DIBImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <thread>

namespace {

// Sets only the two dimensions; everything else, the 24-bit depth included, comes from the
// defaults of TBitmapInfoHeader.
TBitmapInfoHeader Header24(int width, int height) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    return h;
}

TEST(DIBImage, StrideAndSize) {
    struct Case {
        int width, height, stride, size;
    };
    // Rows of 3 bytes per pixel are padded to a multiple of 4: width 5 takes 15 bytes, padded to
    // 16, and three such rows make 48.
    for (Case c : {Case{1, 1, 4, 4}, Case{3, 2, 12, 24}, Case{2, 2, 8, 16}, Case{5, 3, 16, 48}}) {
        TDIBImage image;
        ASSERT_TRUE(image.Allocate(Header24(c.width, c.height)));
        EXPECT_EQ(image.RowStride(), c.stride) << c.width;
        EXPECT_EQ(image.ImageSize(), c.size) << c.width;
        EXPECT_EQ(image.HeaderSize(), 40);
    }
    // Without a header all sizes are 0, so they can be asked for before Allocate or Attach.
    TDIBImage empty;
    EXPECT_EQ(empty.HeaderSize(), 0);
    EXPECT_EQ(empty.RowStride(), 0);
    EXPECT_EQ(empty.ImageSize(), 0);
}

// A 24-bit row of 715,827,883 pixels takes 2,147,483,652 bytes, past what an int holds: the
// stride and the row addresses must stay positive (the rows are not touched, so a small block
// stands in for the 4 GB one).
TEST(DIBImage, RowsPastTwoGigabytes) {
    // The pixels take 2,147,483,649 bytes, padded to 2,147,483,652; two rows make 4,294,967,304,
    // which is past 32 unsigned bits too.
    TBitmapInfoHeader h = Header24(715'827'883, 2);
    uint8_t block[16] = {};
    TDIBImage image;
    image.Attach(&h, block);
    EXPECT_EQ(image.RowStride(), std::ptrdiff_t(2'147'483'652));
    EXPECT_EQ(image.ImageSize(), int64_t(4'294'967'304));
    // Row 1 is the bottom one of two, so it starts the block, and row 0 lies one stride above it.
    EXPECT_EQ(image.TopRow(1), block);
    EXPECT_EQ(image.TopRow(0) - image.TopRow(1), std::ptrdiff_t(2'147'483'652));
    EXPECT_EQ(PixelOffset(715'827'882), std::ptrdiff_t(2'147'483'646));
    image.Release(false);
}

TEST(DIBImage, RefusesHeadersItCannotHold) {
    const int32_t big = std::numeric_limits<int32_t>::max();
    // Zero and negative dimensions are refused in either direction. The pairs with `big` are
    // positive but need at least 12.9 GB, so they catch size arithmetic that wraps.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 5}, {5, -3}, {big, big}, {big, 2}}) {
        TDIBImage image;
        EXPECT_FALSE(image.Allocate(Header24(w, h))) << w << "x" << h;
        EXPECT_EQ(image.Header, nullptr);
        EXPECT_EQ(image.Bits, nullptr);
    }
    // The 2 x 2 pixels need only 16 bytes, so the refusal must come from the color table:
    // 0xFFFFFFFF entries of 4 bytes, plus the 40 of the header, would wrap to 36 in 32 bits.
    TBitmapInfoHeader hugeTable = Header24(2, 2);
    hugeTable.biClrUsed = 0xFFFFFFFF;
    TDIBImage image;
    EXPECT_FALSE(image.Allocate(hugeTable));
}

TEST(DIBImage, AllocateLikeKeepsHeaderAndColorTable) {
    TBitmapInfoHeader h = Header24(4, 3);
    // Three entries of 4 bytes follow the 40-byte header, hence the 52 bytes expected below.
    h.biClrUsed = 3;
    h.biXPelsPerMeter = 11811;
    h.biSizeImage = 36;
    TDIBImage source;
    ASSERT_TRUE(source.Allocate(h));
    EXPECT_EQ(source.HeaderSize(), 52);
    uint8_t* table = reinterpret_cast<uint8_t*>(source.Header) + 40;
    // Distinct nonzero bytes, so that a table left out or copied only in part shows in the
    // comparison.
    for (int i = 0; i < 12; ++i)
        table[i] = uint8_t(i + 1);

    TDIBImage copy;
    ASSERT_TRUE(copy.AllocateLike(source));
    EXPECT_EQ(std::memcmp(copy.Header, source.Header, 52), 0);
    EXPECT_NE(copy.Bits, source.Bits);
}

TEST(DIBImage, UndoHorizontalPredictor) {
    TDIBImage image;
    ASSERT_TRUE(image.Allocate(Header24(3, 2)));
    // Each byte is stored as the difference from the same channel one pixel, or 3 bytes, to the
    // left, modulo 256: 10, then 10 + 1 = 11, then 11 + 255 = 266, which wraps to 10.
    const uint8_t stored[9] = {10, 20, 30, 1, 1, 1, 255, 0, 0};
    const uint8_t restored[9] = {10, 20, 30, 11, 21, 31, 10, 21, 31};
    std::memcpy(image.TopRow(0), stored, 9);
    // The same bytes in both rows must give the same result, which holds only if the sums start
    // afresh in each row.
    std::memcpy(image.TopRow(1), stored, 9);
    image.UndoHorizontalPredictor();
    EXPECT_EQ(std::memcmp(image.TopRow(0), restored, 9), 0);
    EXPECT_EQ(std::memcmp(image.TopRow(1), restored, 9), 0);
}

TEST(DIBImage, AttachAndReleaseWithoutFreeingLeavesBorrowedMemory) {
    TBitmapInfoHeader header = Header24(1, 1);
    uint8_t pixels[4] = {1, 2, 3, 0};
    {
        TDIBImage borrowed;
        borrowed.Attach(&header, pixels);
        EXPECT_EQ(borrowed.ImageSize(), 4);
        // Clears the pointers before the destructor runs at the end of this block; the checks
        // after it then read the variables once the image is gone.
        borrowed.Release(false);
        EXPECT_EQ(borrowed.Header, nullptr);
    }
    EXPECT_EQ(header.biWidth, 1);
    EXPECT_EQ(pixels[2], 3);
}

TEST(DIBImage, PackedRoundTrip) {
    TDIBImage image;
    ASSERT_TRUE(image.Allocate(Header24(2, 2)));
    for (int i = 0; i < 16; ++i)
        image.Bits[i] = uint8_t(i * 7);
    std::vector<uint8_t> packed = image.PackedDIB();
    // The 40-byte header and 16 pixel bytes, with no file header in front.
    ASSERT_EQ(packed.size(), 56u);

    PixelBlock block(packed.size());
    std::memcpy(block.data(), packed.data(), packed.size());
    TDIBImage adopted;
    ASSERT_TRUE(adopted.AttachPacked(std::move(block)));
    EXPECT_EQ(adopted.Width(), 2);
    EXPECT_EQ(std::memcmp(adopted.Bits, image.Bits, 16), 0);

    // A block shorter than the pixels its header promises is refused.
    PixelBlock shortBlock(50);
    // Fifty bytes hold the whole header but only 10 of the 16 pixel bytes.
    std::memcpy(shortBlock.data(), packed.data(), 50);
    TDIBImage refused;
    EXPECT_FALSE(refused.AttachPacked(std::move(shortBlock)));
    EXPECT_EQ(refused.Bits, nullptr);
}

// A worker reading pictures of one size writes into the blocks its last picture used; small
// blocks and other threads get blocks of their own.
TEST(PixelBlock, ReusedWithinAWorkerForPicturesOfOneSize) {
    const size_t big = size_t(24) << 20;
    uint8_t* first = nullptr;
    {
        PixelBlockReuse reuse;
        {
            PixelBlock block(big);
            ASSERT_TRUE(block);
            first = block.data();
            block.data()[big - 1] = 7;
        }
        PixelBlock again(big - 100); // the same number of huge pages
        EXPECT_EQ(again.data(), first);
        EXPECT_EQ(again.size(), big - 100);

        // Another thread keeps nothing of this one's.
        uint8_t* other = nullptr;
        std::thread([&] {
            PixelBlock block(big);
            other = block.data();
        }).join();
        EXPECT_NE(other, first);

        PixelBlock moved = std::move(again);
        moved = PixelBlock(size_t(8) << 20); // the big one is kept as it is replaced
        PixelBlock another(big);
        EXPECT_EQ(another.data(), first);
        PixelBlock small(1000); // small blocks are never kept
        EXPECT_TRUE(small);
    }
}

} // namespace
