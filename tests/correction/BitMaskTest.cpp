/*
 * Checks a mask with one bit per pixel: its memory layout, copying, filling of rectangles and
 * thinning of runs. The leftmost pixel is the highest bit of its byte, rows are padded to four
 * bytes, and the last row lies first in memory. The helpers turn rows into strings of '0' and '1'
 * and back, so expected results can be read as pictures. Width and height have to be set before a
 * mask is allocated.
 */
#include "correction/BitMask.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Uses EXPECT because an ASSERT cannot return from a function with a result.
TBitMask Mask(int width, int height) {
    TBitMask m;
    m.Width = width;
    m.Height = height;
    EXPECT_TRUE(AllocateMask(m));
    return m;
}

// Row y as a string of '1' and '0', one character per pixel.
std::string RowBits(const TBitMask& m, int y) {
    std::string s;
    for (int x = 0; x < m.Width; ++x)
        s += m.Bit(x, y) ? '1' : '0';
    return s;
}

// Only sets bits and never clears any, so it expects a row that is still empty. Pixel 10 goes to
// byte 1 as 0x80 >> 2.
void SetRow(TBitMask& m, int y, const std::string& bits) {
    for (int x = 0; x < int(bits.size()); ++x)
        if (bits[x] == '1') m.Rows[y][x / 8] |= uint8_t(0x80 >> (x % 8));
}

TEST(BitMask, AllocateLaysRowsOutBottomUpInWholeWords) {
    TBitMask m = Mask(33, 3);
    // 33 pixels need 5 bytes, which pad to 8; 32 pixels fit exactly in 4.
    EXPECT_EQ(m.Stride(), 8);
    ASSERT_EQ(m.Rows.size(), 3u);
    EXPECT_EQ(m.Rows[1], m.Rows[2] + 8);
    EXPECT_EQ(m.Rows[0], m.Rows[2] + 16);
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(m.Rows[y][i], 0);
    EXPECT_EQ(Mask(32, 1).Stride(), 4);
    EXPECT_EQ(Mask(1, 1).Stride(), 4);

    FreeMask(m);
    EXPECT_FALSE(m.Allocated());
    FreeMask(m); // no effect the second time

    TBitMask empty;
    // A mask that was never given a size is refused and stays unallocated.
    EXPECT_FALSE(AllocateMask(empty));
    EXPECT_FALSE(empty.Allocated());
}

TEST(BitMask, CopiesAreIndependent) {
    TBitMask a = Mask(20, 2);
    SetRow(a, 1, "1010");
    TBitMask b = a;
    ASSERT_TRUE(b.Allocated());
    // The row pointers of a copy must lead into its own buffer; if they were taken over as they
    // are, filling b would change a.
    EXPECT_NE(b.Rows[0], a.Rows[0]);
    EXPECT_EQ(RowBits(b, 1), RowBits(a, 1));
    FillMaskRect(b, std::nullopt, true);
    EXPECT_EQ(RowBits(a, 1), "10100000000000000000");
    // Assigns over a mask that already has a buffer, the case that copy construction does not
    // cover.
    a = b;
    EXPECT_EQ(RowBits(a, 0), std::string(20, '1'));
    TBitMask none;
    TBitMask noneCopy = none;
    EXPECT_FALSE(noneCopy.Allocated());
}

TEST(BitMask, FillMaskRect) {
    TBitMask m = Mask(20, 3);
    // The right and bottom edges are exclusive: ten pixels, 3 to 12, in row 1 only.
    FillMaskRect(m, TWorkRect{3, 1, 13, 2}, true);
    EXPECT_EQ(RowBits(m, 0), "00000000000000000000");
    EXPECT_EQ(RowBits(m, 1), "00011111111110000000");
    EXPECT_EQ(RowBits(m, 2), "00000000000000000000");
    FillMaskRect(m, TWorkRect{5, 0, 6, 3}, true);
    // Clears 9 to 11 out of the run 3 to 12 in row 1, which leaves 3 to 8 and the single pixel 12.
    FillMaskRect(m, TWorkRect{9, 0, 12, 3}, false);
    EXPECT_EQ(RowBits(m, 0), "00000100000000000000");
    EXPECT_EQ(RowBits(m, 1), "00011111100010000000");
    FillMaskRect(m, TWorkRect{7, 0, 7, 3}, false); // empty: nothing happens
    EXPECT_EQ(RowBits(m, 1), "00011111100010000000");
    // No rectangle means the whole mask.
    FillMaskRect(m, std::nullopt, true);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(RowBits(m, y), std::string(20, '1'));
    FillMaskRect(m, std::nullopt, false);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(RowBits(m, y), std::string(20, '0'));
}

TEST(BitMask, ThinMaskClearsRunsOfThree) {
    struct Case {
        std::string before, after;
    };
    for (const Case& c : {
             Case{"1111111111000000", "0000000001000000"}, // run of 10: only the last bit stays
             Case{"1100000000000000", "1100000000000000"}, // run of 2: unchanged
             Case{"1110111101111100", "0000000100001100"}, // runs of 3, 4 and 5
             Case{"0000000000111111", "0000000000000000"}, // a run of 6 up to the width
             Case{"0000000000011111", "0000000000000011"}, // 5 up to the width: beyond counts clear
         }) {
        TBitMask m = Mask(16, 1);
        SetRow(m, 0, c.before);
        // With n = 2, three set bits in a row are cleared together and the scan goes on behind
        // them. A run of 10 loses 0 to 2, 3 to 5 and 6 to 8, and bit 9 is left alone.
        ThinMask(m, std::nullopt, 2);
        EXPECT_EQ(RowBits(m, 0), c.after) << c.before;
    }
}

TEST(BitMask, ThinMaskWithinARectangle) {
    TBitMask m = Mask(16, 3);
    for (int y = 0; y < 3; ++y)
        SetRow(m, y, "1111111111111111");
    // Windows start inside 2..6 but may reach past its right edge; rows outside stay.
    ThinMask(m, TWorkRect{2, 1, 6, 2}, 2);
    EXPECT_EQ(RowBits(m, 0), "1111111111111111");
    EXPECT_EQ(RowBits(m, 1), "1100000011111111");
    EXPECT_EQ(RowBits(m, 2), "1111111111111111");
    // n = 0 clears every set bit; n = 1 clears pairs.
    ThinMask(m, TWorkRect{0, 0, 16, 1}, 0);
    EXPECT_EQ(RowBits(m, 0), std::string(16, '0'));
    ThinMask(m, TWorkRect{0, 2, 16, 3}, 1);
    EXPECT_EQ(RowBits(m, 2), std::string(16, '0'));
}

} // namespace
