/*
 * Builds small TIFF files in memory, tag by tag, reads them through ReadTIFF and compares the
 * resulting bitmap or return code. The helpers generate pixel data, cut it into strips and turn a
 * bottom-up, blue-first result back into top-down RGB, so that it can be compared with the source
 * bytes. Accepted files cover RGB, CMYK, bilevel and palette images, resolution, reduction and
 * PackBits. A table of refused files then pins each kind of defect to its code, and the last test
 * checks the size a query reports.
 */
#include "TiffTestSupport.h"

#include <gtest/gtest.h>

using namespace tifftest;

namespace {

// Pixel bytes of an RGB image, rows top to bottom, red, green, blue.
Bytes RgbPixels(int width, int height, int seed = 3) {
    Bytes b(size_t(width) * height * 3);
    // The i / 7 term shifts the pattern at steps that do not line up with three-byte pixels, so
    // misplaced bytes are likely to show. With seed 3, byte 7 is 7 * 31 + 3 = 220; larger sums
    // wrap at 256.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(i * 31 + seed * (i / 7));
    return b;
}

// Splits rows of rowBytes into strips of rowsPerStrip rows.
std::vector<Bytes> Split(const Bytes& data, size_t rowBytes, size_t rowsPerStrip) {
    std::vector<Bytes> strips;
    // The last strip takes whatever is left. Nine rows of 39 bytes in strips of four rows give
    // 156, 156 and 39 bytes.
    for (size_t at = 0; at < data.size(); at += rowBytes * rowsPerStrip)
        strips.emplace_back(data.begin() + at,
                            data.begin() + std::min(data.size(), at + rowBytes * rowsPerStrip));
    return strips;
}

// The top-down RGB bytes a 24-bit read should give, from a read result.
Bytes RgbOf(const ReadResult& r) {
    Bytes out;
    for (int y = 0; y < r.Image.Header.biHeight; ++y)
        for (int x = 0; x < r.Image.Header.biWidth; ++x) {
            // TopRow counts from the top of the picture, and the pixel bytes are swapped from
            // blue, green, red to the order RgbPixels uses. Row padding is left out because x
            // stops at the width.
            const uint8_t* p = r.TopRow(y) + 3 * x;
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
    return out;
}

int ReadCode(const Bytes& file) {
    TempDir dir;
    WriteFile(dir.File("a.tif"), file);
    return ReadWhole(dir.File("a.tif")).Code;
}

ReadResult Read(const Bytes& file, int32_t reduction = 1) {
    TempDir dir;
    WriteFile(dir.File("a.tif"), file);
    return ReadWhole(dir.File("a.tif"), reduction);
}

TEST(TiffReader, RgbInBothByteOrdersAndStripings) {
    const Bytes pixels = RgbPixels(13, 9);
    for (bool big : {false, true})
        for (int rows : {1, 4, 9}) {
            // Thirteen pixels take 39 bytes, so each bitmap row carries one padding byte at index
            // 39. The strip heights cover one row per strip, an uneven split into 4, 4 and 1 rows,
            // and a single strip.
            auto b = Rgb24(13, 9, rows, big);
            // Tags 282 and 283 are the resolutions as fractions, and unit 2 in tag 296 means per
            // inch. 300 / 0.0254 is 11811.02 and becomes 11811; 150 / 0.0254 is 5905.5 and becomes
            // 5906, so the result is rounded, not cut off.
            b.Tag(282, 5, {300, 1}).Tag(283, 5, {150, 1}).Tag(296, 3, {2});
            b.Strips(Split(pixels, 39, size_t(rows)));
            ReadResult r = Read(b.Build());
            ASSERT_EQ(r.Code, tiffOk) << big << rows;
            EXPECT_EQ(r.Image.Header.biWidth, 13);
            EXPECT_EQ(r.Image.Header.biHeight, 9);
            EXPECT_EQ(r.Image.Header.biBitCount, 24);
            EXPECT_EQ(r.Image.Header.biXPelsPerMeter, 11811);
            EXPECT_EQ(r.Image.Header.biYPelsPerMeter, 5906);
            EXPECT_EQ(RgbOf(r), pixels) << big << rows;
            // Row padding is zero.
            for (int y = 0; y < 9; ++y)
                EXPECT_EQ(r.TopRow(y)[39], 0);
            EXPECT_EQ(r.Info.Separated, 0);
            EXPECT_EQ(r.Info.Predictor, 1);
        }
}

TEST(TiffReader, ResolutionUnits) {
    struct Case {
        uint32_t unit, x, y;
        int32_t xPels, yPels;
    };
    // Unit 2 is inches: 72 / 0.0254 = 2834.6, rounded to 2835. Unit 3 is centimetres, so 118
    // becomes 11800. Unit 1 has no absolute size, so both fields are 0 whatever the fractions say.
    for (Case c :
         {Case{2, 300, 72, 11811, 2835}, Case{3, 118, 40, 11800, 4000}, Case{1, 300, 300, 0, 0}}) {
        auto b = Rgb24(1, 1, 1);
        b.Tag(282, 5, {c.x, 1}).Tag(283, 5, {c.y, 1}).Tag(296, 3, {c.unit}).Strips({{1, 2, 3}});
        ReadResult r = Read(b.Build());
        ASSERT_EQ(r.Code, tiffOk);
        EXPECT_EQ(r.Image.Header.biXPelsPerMeter, c.xPels) << c.unit;
        EXPECT_EQ(r.Image.Header.biYPelsPerMeter, c.yPels) << c.unit;
    }
}

TEST(TiffReader, OneStripWithoutByteCounts) {
    const Bytes pixels = RgbPixels(5, 4);
    auto one = Rgb24(5, 4, 4);
    // Passing false leaves out the byte counts. A single strip can do without them, but the same
    // pixels in two strips are refused below.
    one.Strips({pixels}, false);
    ReadResult r = Read(one.Build());
    ASSERT_EQ(r.Code, tiffOk);
    EXPECT_EQ(RgbOf(r), pixels);
    auto two = Rgb24(5, 4, 2);
    two.Strips(Split(pixels, 15, 2), false);
    EXPECT_EQ(ReadCode(two.Build()), tiffInvalidValue);
}

TEST(TiffReader, CmykKeepsInkOrder) {
    Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    TiffBuilder b;
    b.Tag(256, 4, {3}).Tag(257, 4, {1}).Tag(258, 3, {8, 8, 8, 8}).Tag(262, 3, {5});
    // Tag 336 gives a dot range pair for each of the four inks; the checks below expect the first
    // pair, 10 and 200, in DotRange.
    b.Tag(277, 3, {4}).Tag(336, 1, {10, 200, 0, 255, 0, 255, 0, 255}).Strips({pixels});
    ReadResult r = Read(b.Build());
    ASSERT_EQ(r.Code, tiffOk);
    EXPECT_EQ(r.Info.Separated, 1);
    EXPECT_EQ(r.Info.DotRange[0], 10);
    EXPECT_EQ(r.Info.DotRange[1], 200);
    EXPECT_EQ(r.Image.Header.biBitCount, 32);
    // Unlike RGB, the four ink bytes are not reordered. Three pixels fill 12 bytes, already a
    // multiple of four, so there is no padding.
    EXPECT_EQ(Bytes(r.Bits.begin(), r.Bits.begin() + 12), pixels);
}

TEST(TiffReader, BilevelBecomesAOneBitPalette) {
    // 10 pixels wide: two bytes per row, the last 6 bits of each row unused.
    for (uint32_t photometric : {0u, 1u}) {
        TiffBuilder b;
        // No bits per sample are given, so the TIFF default of 1 applies. Photometric 0 means that
        // zero is white, 1 that zero is black.
        b.Tag(256, 4, {10}).Tag(257, 4, {2}).Tag(262, 3, {photometric});
        b.Strips({{0xA5, 0xFF, 0x0F, 0x40}});
        ReadResult r = Read(b.Build());
        ASSERT_EQ(r.Code, tiffOk);
        EXPECT_EQ(r.Image.Header.biBitCount, 1);
        const uint8_t white[4] = {255, 255, 255, 0}, black[4] = {0, 0, 0, 0};
        // The photometric value shows up in the palette order alone: the bits expected below are
        // the same for both values.
        EXPECT_EQ(std::memcmp(r.Image.Palette, photometric == 0 ? white : black, 4), 0);
        EXPECT_EQ(std::memcmp(r.Image.Palette + 4, photometric == 0 ? black : white, 4), 0);
        // Ten pixels use two bits of the second byte, so 0xFF comes back as 0xC0. In the other row
        // 0x40 already has its low six bits clear and stays as it is. Two zero bytes pad each row
        // to four.
        EXPECT_EQ(Bytes(r.TopRow(0), r.TopRow(0) + 4), (Bytes{0xA5, 0xC0, 0, 0}));
        EXPECT_EQ(Bytes(r.TopRow(1), r.TopRow(1) + 4), (Bytes{0x0F, 0x40, 0, 0}));
    }
}

TEST(TiffReader, PaletteDepths) {
    for (uint32_t bits : {1u, 4u, 8u}) {
        const uint32_t n = 1u << bits;
        std::vector<uint32_t> map;
        for (int c = 0; c < 3; ++c)
            for (uint32_t i = 0; i < n; ++i)
                map.push_back((i * 5 + c * 40) % 256 * 256 + 255);
        Bytes pixels = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
        TiffBuilder b;
        // The width is chosen so that a row always fills the six pixel bytes: 48, 12 or 6 pixels.
        b.Tag(256, 4, {48 / bits}).Tag(257, 4, {1}).Tag(258, 3, {bits}).Tag(262, 3, {3});
        b.Tag(277, 3, {1}).Tag(320, 3, map).Strips({pixels});
        ReadResult r = Read(b.Build());
        ASSERT_EQ(r.Code, tiffOk) << bits;
        EXPECT_EQ(r.Image.Header.biBitCount, bits);
        EXPECT_EQ(Bytes(r.Bits.begin(), r.Bits.begin() + 6), pixels);
        for (uint32_t i = 0; i < n; ++i) {
            // Palette entries are stored blue, green, red, so red is at offset 2.
            EXPECT_EQ(r.Image.Palette[4 * i + 2], (i * 5) % 256);
            EXPECT_EQ(r.Image.Palette[4 * i + 1], (i * 5 + 40) % 256);
            EXPECT_EQ(r.Image.Palette[4 * i + 0], (i * 5 + 80) % 256);
        }
    }
}

TEST(TiffReader, ReductionKeepsEveryNthColumnAndRow) {
    const Bytes pixels = RgbPixels(10, 10);
    for (bool packBits : {false, true}) {
        auto b = Rgb24(10, 10, 3);
        std::vector<Bytes> strips = Split(pixels, 30, 3);
        if (packBits) {
            b = TiffBuilder().Tag(256, 4, {10}).Tag(257, 4, {10}).Tag(258, 3, {8, 8, 8});
            b.Tag(259, 3, {32773}).Tag(262, 3, {2}).Tag(277, 3, {3}).Tag(278, 4, {3});
            for (Bytes& s : strips)
                s.insert(s.begin(), uint8_t(s.size() - 1)); // one literal run
        }
        b.Strips(strips);
        ReadResult r = Read(b.Build(), 3);
        ASSERT_EQ(r.Code, tiffOk);
        // Columns and rows 0, 3, 6 and 9 are kept, so 10 reduced by 3 gives 4, rounded up.
        ASSERT_EQ(r.Image.Header.biWidth, 4);
        ASSERT_EQ(r.Image.Header.biHeight, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const uint8_t* p = r.TopRow(y) + 3 * x;
                // Kept row y is source row 3 * y, which starts at pixel 30 * y because a row has
                // 10 pixels. Kept column x is source column 3 * x.
                const uint8_t* s = pixels.data() + 3 * (30 * y + 3 * x);
                EXPECT_EQ((Bytes{p[2], p[1], p[0]}), (Bytes{s[0], s[1], s[2]})) << x << "," << y;
            }
    }
}

TEST(TiffReader, PackBitsRunsMayCrossRowsAndStrips) {
    // 4 × 3 RGB, all red: one run across everything, or runs per row, give the same image.
    auto file = [](std::vector<Bytes> strips) {
        TiffBuilder b;
        b.Tag(256, 4, {4}).Tag(257, 4, {3}).Tag(258, 3, {8, 8, 8}).Tag(259, 3, {32773});
        b.Tag(262, 3, {2}).Tag(277, 3, {3}).Tag(278, 4, {3}).Strips(std::move(strips));
        return Read(b.Build());
    };
    Bytes row = {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0};
    Bytes perRow;
    for (int y = 0; y < 3; ++y) {
        // 11 announces the 12 literal bytes of one row.
        perRow.push_back(11);
        perRow.insert(perRow.end(), row.begin(), row.end());
    }
    // A no-op header, then runs that ignore row ends: 18 literal bytes, 1 literal, 2 repeated, 15
    // literal; the repeated run and the last literal run span the ends of rows 2 and 3.
    auto pixel = [&](int i) { return row[size_t(i % 12)]; };
    // 0x80 is the PackBits header that produces nothing, and 17 announces the 18 literal bytes
    // that follow.
    Bytes across = {0x80, 17};
    for (int i = 0; i < 18; ++i)
        across.push_back(pixel(i));
    // Header 0 copies one byte. Header -1 repeats the next byte twice, which covers bytes 19 and
    // 20, both zero in this pattern. Header 14 copies the 15 bytes from 21 to 35, so 18 + 1 + 2 +
    // 15 = 36 bytes make up the three rows.
    across.insert(across.end(), {0, pixel(18), uint8_t(-1), pixel(19), 14});
    for (int i = 21; i < 36; ++i)
        across.push_back(pixel(i));
    ReadResult a = file({perRow});
    // The cut after 20 coded bytes falls between two runs but in the middle of row 2, since 18
    // bytes are decoded by then. The row has to continue from one strip into the next.
    ReadResult b = file(
        {Bytes(across.begin(), across.begin() + 20), Bytes(across.begin() + 20, across.end())});
    ASSERT_EQ(a.Code, tiffOk);
    ASSERT_EQ(b.Code, tiffOk);
    EXPECT_EQ(a.Bits, b.Bits);
}

TEST(TiffReader, RefusedFiles) {
    const Bytes px = RgbPixels(2, 2);
    // Starts each case from the same valid 2 × 2 RGB tags and lets extra add one deviation. The
    // strips are not included, so extra has to supply them or the strip tags itself.
    auto rgb = [&](auto extra) {
        auto b = Rgb24(2, 2, 2);
        extra(b);
        return b;
    };
    struct Case {
        const char* what;
        Bytes file;
        int code;
    };
    // Where a repeated tag is the defect, the first copy comes from Rgb24 or Strips and the second
    // from the added Tag call. The cases given as raw bytes hold no more than a file header, so
    // reading stops there or at the directory offset, such as 100 in an 8-byte file.
    std::vector<Case> cases = {
        {"gray 8-bit",
         TiffBuilder()
             .Tag(256, 4, {2})
             .Tag(257, 4, {2})
             .Tag(258, 3, {8})
             .Tag(262, 3, {1})
             .Strips({{1, 2, 3, 4}})
             .Build(),
         tiffUnsupportedImage},
        {"lzw", rgb([&](TiffBuilder& b) { b.Tag(259, 3, {5}).Strips({px}); }).Build(),
         tiffLzwNotSupported},
        {"ccitt t4",
         TiffBuilder()
             .Tag(256, 4, {2})
             .Tag(257, 4, {2})
             .Tag(259, 3, {3})
             .Tag(262, 3, {0})
             .Strips({{0}})
             .Build(),
         tiffCcittT4},
        {"ccitt t6",
         TiffBuilder()
             .Tag(256, 4, {2})
             .Tag(257, 4, {2})
             .Tag(259, 3, {4})
             .Tag(262, 3, {0})
             .Strips({{0}})
             .Build(),
         tiffCcittT6},
        {"modified huffman",
         TiffBuilder()
             .Tag(256, 4, {2})
             .Tag(257, 4, {2})
             .Tag(259, 3, {2})
             .Tag(262, 3, {0})
             .Strips({{0}})
             .Build(),
         tiffUnsupportedImage},
        {"deflate",
         TiffBuilder()
             .Tag(256, 4, {2})
             .Tag(257, 4, {2})
             .Tag(259, 3, {7})
             .Tag(262, 3, {0})
             .Strips({{0}})
             .Build(),
         tiffInvalidValue},
        {"orientation", rgb([&](TiffBuilder& b) { b.Tag(274, 3, {3}).Strips({px}); }).Build(),
         tiffInvalidValue},
        {"planar", rgb([&](TiffBuilder& b) { b.Tag(284, 3, {2}).Strips({px}); }).Build(),
         tiffInvalidValue},
        {"second strip table",
         rgb([&](TiffBuilder& b) { b.Strips({px}).Tag(273, 4, {8}); }).Build(), tiffTagError},
        {"16384 strips", rgb([&](TiffBuilder& b) {
                             // Offsets and byte counts have the same number of entries, so the
                             // strip count itself is what gets refused.
                             b.Tag(273, 4, std::vector<uint32_t>(16384, 8))
                                 .Tag(279, 4, std::vector<uint32_t>(16384, 1));
                         }).Build(),
         tiffUnsupportedImage},
        {"16-bit rgb",
         TiffBuilder()
             .Tag(256, 4, {1})
             .Tag(257, 4, {1})
             .Tag(258, 3, {16, 16, 16})
             .Tag(262, 3, {2})
             .Tag(277, 3, {3})
             .Strips({Bytes(6)})
             .Build(),
         tiffUnsupportedImage},
        {"no photometric", TiffBuilder().Tag(256, 4, {1}).Tag(257, 4, {1}).Strips({{0}}).Build(),
         tiffInvalidValue},
        {"width repeated differently",
         rgb([&](TiffBuilder& b) { b.Tag(256, 4, {3}).Strips({px}); }).Build(), tiffTagError},
        {"byte order", Bytes{'I', 'M', 42, 0, 8, 0, 0, 0}, tiffInvalidValue},
        {"version", Bytes{'I', 'I', 43, 0, 8, 0, 0, 0}, tiffInvalidValue},
        {"short header", Bytes{'I', 'I', 42}, tiffShortTransfer},
        {"directory past the end", Bytes{'I', 'I', 42, 0, 100, 0, 0, 0}, tiffShortTransfer},
        {"strip not whole pixels",
         rgb([&](TiffBuilder& b) {
             // The 12 bytes are all there, but a strip of 4 bytes ends inside a three-byte pixel.
             b.Strips({Bytes(px.begin(), px.begin() + 4), Bytes(px.begin() + 4, px.end())});
         }).Build(),
         tiffStripsEnd},
        {"strips too short",
         rgb([&](TiffBuilder& b) { b.Strips({Bytes(px.begin(), px.end() - 3)}); }).Build(),
         tiffStripsEnd},
        {"strip past the end of the file",
         rgb([&](TiffBuilder& b) { b.Tag(273, 4, {1000000}).Tag(279, 4, {12}); }).Build(),
         tiffShortTransfer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadCode(c.file), c.code) << c.what;
}

TEST(TiffReader, QueryReportsTheBufferSize) {
    TempDir dir;
    auto b = Rgb24(1001, 1, 1);
    b.Strips({Bytes(3003, 7)});
    WriteFile(dir.File("a.tif"), b.Build());
    // The size goes in as 0 and comes back as the bytes needed, so a query works without a buffer.
    // Here 1001 pixels take 3003 bytes, padded to 3004 for the single row.
    int32_t size = 0;
    Dib dib;
    TTIFFImageInfo info{};
    EXPECT_EQ(
        ReadTIFF(dir.File("a.tif").c_str(), tiffReadQuery, 1, &size, &info, &dib, nullptr, nullptr),
        tiffOk);
    EXPECT_EQ(size, 3004);
    EXPECT_EQ(dib.Header.biSize, 40u);
    EXPECT_EQ(dib.Header.biWidth, 1001);
    EXPECT_EQ(dib.Header.biHeight, 1);
}

} // namespace
