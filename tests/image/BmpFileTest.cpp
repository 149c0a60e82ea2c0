/*
 * Tests reading and writing of BMP files through hand-built byte vectors. MakeBmp turns a few
 * fields into file bytes. LoadBytes puts them in a temporary file, opens it with LoadBitmap and
 * returns the result with the message that was shown. Other tests call ReadBitmap or
 * ReadBitmapFromMemory below that level and check the returned code instead of a message. PixelAt
 * is the common source of expected colours, so a misplaced row, channel or padding byte shows up
 * as a wrong pixel.
 */
#include "image/BmpFile.h"

#include "BmpTestFiles.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/ThreadCounts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>

namespace {
using namespace bmptest;

// An image of PixelAt colours.
std::unique_ptr<TDIBImage> TestImage(int width, int height) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    auto image = std::make_unique<TDIBImage>();
    EXPECT_TRUE(image->Allocate(h));
    // Clears the padding at the end of each row as well. The pixel loop never writes those bytes,
    // yet some tests compare whole pixel blocks byte by byte.
    std::memset(image->Bits, 0, size_t(image->ImageSize()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            TPixelColor c = PixelAt(x, y);
            // TopRow counts from the top of the picture, whatever order the rows have in memory. A
            // pixel takes three bytes, in the order blue, green, red.
            uint8_t* p = image->TopRow(y) + 3 * x;
            p[0] = c.Blue, p[1] = c.Green, p[2] = c.Red;
        }
    return image;
}

// Empty when every pixel is PixelAt; otherwise the first pixel that is not.
std::string WrongPixel(const TDIBImage& image, int width, int height) {
    // The size is compared first, because the loops below read pixels by the expected width and
    // height and would otherwise leave a smaller image.
    if (image.Width() != width || image.Height() != height)
        return "size " + std::to_string(image.Width()) + "x" + std::to_string(image.Height());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = image.TopRow(y) + 3 * x;
            TPixelColor c = PixelAt(x, y);
            if (p[0] != c.Blue || p[1] != c.Green || p[2] != c.Red)
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    return "";
}

// What one LoadBitmap call gave: on success an image and an empty message, on refusal a null image
// and the text of the dialog.
struct Loaded {
    bool ok;
    std::unique_ptr<TDIBImage> image;
    std::string message;
};

// The dialogs object has to exist before LoadBitmap runs, so that it catches the message. The
// fixed name test.bmp is what the expected messages quote. Each call also checks the number of
// dialogs: none on success, exactly one on failure.
Loaded LoadBytes(const std::vector<uint8_t>& bytes) {
    TempFolder folder;
    std::string name = folder.File("test.bmp");
    WriteWholeFile(name, bytes);
    ScriptedDialogs dialogs;
    Loaded result;
    result.ok = LoadBitmap(name, result.image);
    result.message = dialogs.OnlyMessage();
    EXPECT_EQ(dialogs.messages.size(), result.ok ? 0u : 1u);
    return result;
}

// The size is 14 bytes of file header, 40 of info header and two rows of 8, since 2 pixels take 6
// bytes and rows are padded to a multiple of 4.
TEST(BmpFile, TwoByTwoImageIs70BytesWithPixelsAt54) {
    auto image = TestImage(2, 2);
    // A value other than zero, so that the header comparison below shows that the resolution is
    // written too.
    image->Header->biXPelsPerMeter = 2835;
    std::vector<uint8_t> bytes = EncodeBitmap(*image);
    ASSERT_EQ(bytes.size(), 70u);
    // Numbers are stored low byte first: the file size 70 stands in bytes 2 to 5 and the pixel
    // offset 54 in bytes 10 to 13.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14),
              (std::vector<uint8_t>{'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}));
    EXPECT_EQ(std::memcmp(bytes.data() + 14, image->Header, 40), 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.end()), Rows24(2, 2));

    TempFolder folder;
    // Writing to disk and encoding in memory must give the same bytes. A result of 0 means the
    // file was written.
    ASSERT_EQ(WriteBitmapFile(folder.File("a.bmp"), image->Header, image->Bits), 0);
    EXPECT_EQ(ReadWholeFile(folder.File("a.bmp")), bytes);
}

TEST(BmpFile, RoundTripKeepsHeaderColourTableAndPixels) {
    // A 24-bit image may carry a colour table; it stays with the image.
    TBitmapInfoHeader h;
    // The pixel block is 48 bytes: 5 pixels take 15 bytes, padded to 16, times 3 rows. A biClrUsed
    // of 3 announces 12 bytes of colour table.
    h.biWidth = 5, h.biHeight = 3, h.biSizeImage = 48, h.biXPelsPerMeter = 3780;
    h.biYPelsPerMeter = 1181, h.biClrUsed = 3, h.biClrImportant = 2;
    const uint8_t table[12] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    // WriteBitmapFile gets only a pointer to the header and finds the colour table directly behind
    // it, so both must lie in one buffer: 40 + 12 = 52 bytes.
    std::vector<uint8_t> headerBytes(52);
    std::memcpy(headerBytes.data(), &h, 40);
    std::memcpy(headerBytes.data() + 40, table, 12);
    auto image = TestImage(5, 3);
    TempFolder folder;
    ScriptedDialogs dialogs;
    ASSERT_EQ(WriteBitmapFile(folder.File("a.bmp"),
                              reinterpret_cast<TBitmapInfoHeader*>(headerBytes.data()),
                              image->Bits),
              0);
    std::vector<uint8_t> bytes = ReadWholeFile(folder.File("a.bmp"));
    ASSERT_EQ(bytes.size(), 54u + 12 + 48);
    // The pixels begin after the table, at 14 + 40 + 12 = 66.
    EXPECT_EQ(bytes[10], 66);

    std::unique_ptr<TDIBImage> read;
    ASSERT_TRUE(LoadBitmap(folder.File("a.bmp"), read));
    // HeaderSize includes the colour table.
    ASSERT_EQ(read->HeaderSize(), 52);
    EXPECT_EQ(std::memcmp(read->Header, headerBytes.data(), 52), 0);
    EXPECT_EQ(WrongPixel(*read, 5, 3), "");
    // Saving what was loaded must give the first file again byte for byte, so nothing may be lost
    // or normalised on the way.
    ASSERT_TRUE(SaveBitmap(folder.File("b.bmp"), *read));
    EXPECT_EQ(ReadWholeFile(folder.File("b.bmp")), bytes);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The colours of an image, top row first.
std::vector<TPixelColor> Colors(const TDIBImage& image) {
    // Works at any image size, so the tests can compare whole pictures without PixelAt. The three
    // bytes go into TPixelColor in stored order: blue, green, red.
    std::vector<TPixelColor> colors;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const uint8_t* p = image.TopRow(y) + 3 * x;
            colors.push_back({p[0], p[1], p[2]});
        }
    return colors;
}

// Used both for the masks of bit fields, which MakeBmp takes in place of a colour table, and for
// 32-bit pixels written as one number.
std::vector<uint8_t> Le32s(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> bytes;
    for (uint32_t v : values)
        Put32(bytes, v);
    return bytes;
}

TEST(BmpFile, OtherDepthsAndCompressionsOpenAs24Bits) {
    // Colours as blue, green, red.
    const TPixelColor k{0, 0, 0}, w{255, 255, 255}, r{0, 0, 255}, g{0, 255, 0}, b{255, 0, 0};
    // Entries 0, 1 and 2 are red, green and blue. In the 4-bit case the bytes 0x21 0xF0 hold the
    // indices 2, 1 and 15, with the high half first. Index 15 lies beyond the three entries and
    // must come out black.
    const std::vector<uint8_t> rgbTable = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    // Each entry has three equal channels, index plus one, so an expected colour shows at once
    // which index was decoded.
    const std::vector<uint8_t> fourTable = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0, 4, 4, 4, 0};
    // The RLE4 case traced: 5, 0x12 gives indices 1 2 1 2 1. Then 0, 3, 0x30, 0x10 gives 3, 0 and
    // 1 literally, but the row is 7 wide, so the last 1 is dropped.
    const TPixelColor c0{1, 1, 1}, c1{2, 2, 2}, c2{3, 3, 3}, c3{4, 4, 4};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<TPixelColor> expected; // top row first
    };
    // The small RLE8 case traced, bottom row first: 3,1 gives three pixels of index 1, and
    // 0,3,2,3,2,0 gives 2 3 2 plus a padding byte that keeps the data even. 0,0 ends the row.
    // 0,2,2,1 moves two right and one up, into the top row, where 2,3 sets two pixels of index 3.
    // 0,1 ends the picture. Pixels that were skipped take index 0.
    const Case cases[] = {
        {"1 bit, 10 wide",
         MakeBmp({.width = 10,
                  .height = 1,
                  .bitCount = 1,
                  .table = {0, 0, 0, 0, 255, 255, 255, 0},
                  .pixels = std::vector<uint8_t>{0xB0, 0x40, 0, 0}}),
         {w, k, w, w, k, k, k, k, k, w}},
        {"4 bits top-down, 3 colours, an index beyond them is black",
         MakeBmp({.height = -2,
                  .bitCount = 4,
                  .clrUsed = 3,
                  .table = rgbTable,
                  .pixels = std::vector<uint8_t>{0x01, 0x20, 0, 0, 0x21, 0xF0, 0, 0}}),
         {r, g, b, b, g, k}},
        {"RLE8: runs, an odd absolute run, a delta, rows left out",
         MakeBmp({.width = 6,
                  .height = 3,
                  .bitCount = 8,
                  .compression = 1,
                  .clrUsed = 4,
                  .table = fourTable,
                  .pixels =
                      std::vector<uint8_t>{3, 1, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 2, 1, 2, 3, 0, 1}}),
         {c0, c0, c3, c3, c0, c0, c0, c0, c0, c0, c0, c0, c1, c1, c1, c2, c3, c2}},
        {"RLE4: a run and an absolute run past the row's end",
         MakeBmp({.width = 7,
                  .height = 1,
                  .bitCount = 4,
                  .compression = 2,
                  .clrUsed = 4,
                  .table = fourTable,
                  .pixels = std::vector<uint8_t>{5, 0x12, 0, 3, 0x30, 0x10, 0, 1}}),
         {c1, c2, c1, c2, c1, c3, c0}},
        {"16 bits without fields: 5-5-5",
         MakeBmp({.width = 4,
                  .height = 1,
                  .bitCount = 16,
                  .pixels = std::vector<uint8_t>{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42}}),
         {r, g, b, {132, 132, 132}}},
        {"16 bits with 5-6-5 fields",
         MakeBmp({.width = 2,
                  .height = 1,
                  .bitCount = 16,
                  .compression = 3,
                  .table = Le32s({0xF800, 0x07E0, 0x001F}),
                  .pixels = std::vector<uint8_t>{0x00, 0x04, 0xFF, 0xFF}}),
         {{0, 130, 0}, w}},
        {"32 bits with alpha: over white",
         MakeBmp({.width = 2,
                  .height = 1,
                  .bitCount = 32,
                  .compression = 6,
                  .table = Le32s({0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                  .pixels = Le32s({0x80FF0000, 0xFF0000FF})}),
         {{127, 127, 255}, b}},
        {"32 bits whose alpha is 0 throughout: opaque",
         MakeBmp({.width = 2,
                  .height = 1,
                  .bitCount = 32,
                  .compression = 6,
                  .table = Le32s({0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                  .pixels = Le32s({0x00FF0000, 0x000000FF})}),
         {r, b}},
        {"OS/2 core header with a 3-colour table, its size given by the pixel offset",
         MakeBmp({.infoSize = 12,
                  .bitCount = 8,
                  .table = {0, 0, 255, 0, 255, 0, 255, 0, 0},
                  .pixels = std::vector<uint8_t>{2, 1, 0, 0, 0, 1, 2, 0}}),
         {r, g, b, b, g, r}},
        {"RLE8 of 3000 x 1500 in runs of 255: large, but all there",
         MakeBmp({.width = 3000,
                  .height = 1500,
                  .bitCount = 8,
                  .compression = 1,
                  .clrUsed = 4,
                  .table = fourTable,
                  .pixels = RleRows(3000, 1500, 2)}),
         std::vector<TPixelColor>(3000 * 1500, c2)},
        {"32 bits without fields: the fourth byte is ignored",
         MakeBmp(
             {.width = 2, .height = 1, .bitCount = 32, .pixels = Le32s({0x1200FF00, 0x00FFFFFF})}),
         {g, w}},
    };
    for (const Case& c : cases) {
        Loaded loaded = LoadBytes(c.bytes);
        // Stops at the first case that fails, because the checks below use the image.
        ASSERT_TRUE(loaded.ok) << c.what << ": " << loaded.message;
        EXPECT_EQ(loaded.image->Header->biBitCount, 24) << c.what;
        // Narrow channels are stretched to the full range: 16 of 31 becomes 132, and 32 of 63
        // becomes 130. Alpha is mixed with white, so red with alpha 0x80 keeps red at 255 and gets
        // 127 in blue and green.
        EXPECT_EQ(Colors(*loaded.image), c.expected) << c.what;
    }
}

TEST(BmpFile, RefusalsShowTheirMessage) {
    // resize can also lengthen, filling with zeros. Where a case leaves table and pixels empty,
    // MakeBmp gives 54 bytes of headers, and a size of 60 or 154 adds zeros up to that length.
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // Only the second letter of the BM signature changes; the rest of the file stays valid.
    std::vector<uint8_t> notBm = MakeBmp({});
    notBm[1] = 'A';
    std::vector<uint8_t> tiff = MakeBmp({});
    // The first eight bytes of a little-endian TIFF. The length is given explicitly because the
    // literal contains zero bytes.
    std::memcpy(tiff.data(), "II*\0\x08\0\0\0", 8);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // The whole text of the dialog. It quotes the file name without its folder, so the
        // temporary path does not matter.
        const char* message;
    };
    // Figures behind the size cases: a row of 715,827,883 pixels takes 2,147,483,649 bytes at 24
    // bits, just over 2 GiB, so a signed 32-bit row size would overflow. Its data is 11,500 runs
    // of two bytes plus the two-byte end mark, the 23002 bytes of the message. The 60-byte file
    // claims 20000 x 20000 x 3 bytes, which is 1.2 GB.
    const Case cases[] = {
        {"empty file", {}, "The file test.bmp cannot be opened: Bitmap read error."},
        {"cut file header", cut(MakeBmp({}), 10),
         "The file test.bmp cannot be opened: Bitmap read error."},
        {"not BM", notBm, "The file test.bmp cannot be opened: File is not Bitmap."},
        {"a TIFF under a bitmap's name", tiff,
         "The file test.bmp cannot be opened: its name says BMP, but it holds a TIFF picture."},
        // Compressed and other depths go to the converting reader, whose messages name the file.
        {"24-bit RLE", MakeBmp({.compression = 1}),
         "The file test.bmp cannot be opened: the compression does not fit the bit depth."},
        {"24-bit odd bit fields", MakeBmp({.compression = 3}),
         "The file test.bmp cannot be opened: these bit fields are not supported."},
        {"two planes", MakeBmp({.planes = 2}),
         "The file test.bmp cannot be opened: Bitmap is not DIB."},
        {"32-bit empty bit fields",
         MakeBmp({.bitCount = 32, .compression = 3, .pixels = std::vector<uint8_t>(24)}),
         "The file test.bmp cannot be opened: the bit fields are empty."},
        {"cut inside the info header", cut(MakeBmp({}), 14 + 10),
         "The file test.bmp cannot be opened: the bitmap header is cut short."},
        {"RLE8 without its end mark",
         MakeBmp({.bitCount = 8,
                  .compression = 1,
                  .clrUsed = 2,
                  .table = std::vector<uint8_t>(8),
                  .pixels = std::vector<uint8_t>{3, 1, 0, 0}}),
         "The file test.bmp cannot be opened: the compressed picture data ends too early."},
        {"RLE8 stored top-down",
         MakeBmp({.height = -2,
                  .bitCount = 8,
                  .compression = 1,
                  .clrUsed = 2,
                  .table = std::vector<uint8_t>(8),
                  .pixels = std::vector<uint8_t>{0, 1}}),
         "The file test.bmp cannot be opened: a compressed bitmap cannot be stored top-down."},
        {"RLE8 of 30000 x 30000 in four bytes",
         MakeBmp({.width = 30000,
                  .height = 30000,
                  .bitCount = 8,
                  .compression = 1,
                  .clrUsed = 2,
                  .table = std::vector<uint8_t>(8),
                  .pixels = std::vector<uint8_t>{0, 0, 0, 1}}),
         "The file test.bmp cannot be opened: the file claims 30000 × 30000 pixels, but its 4 "
         "bytes of compressed data cannot hold a picture that size."},
        // Rows of 2 GiB and more: refused before 4.2 GB are reserved and cleared.
        {"23 KB RLE8 of 715,827,883 x 2",
         MakeBmp({.width = 715'827'883,
                  .height = 2,
                  .bitCount = 8,
                  .compression = 1,
                  .clrUsed = 2,
                  .table = std::vector<uint8_t>(8),
                  .pixels = RleRows(23'000 / 2 * 255, 1, 1)}),
         "The file test.bmp cannot be opened: the file claims 715827883 × 2 pixels, but its "
         "23002 bytes of compressed data cannot hold a picture that size."},
        {"8-bit of 100000 x 100000",
         MakeBmp({.width = 100000,
                  .height = 100000,
                  .bitCount = 8,
                  .clrUsed = 2,
                  .table = std::vector<uint8_t>(8),
                  .pixels = std::vector<uint8_t>()}),
         "The file test.bmp cannot be opened: the picture is too large: 100000 × 100000 pixels."},
        {"8-bit rows cut short",
         MakeBmp({.bitCount = 8,
                  .clrUsed = 2,
                  .table = std::vector<uint8_t>(8),
                  .pixels = std::vector<uint8_t>(6)}),
         "The file test.bmp cannot be opened: the picture data ends too early."},
        {"colour table cut short",
         cut(MakeBmp({.bitCount = 8, .pixels = std::vector<uint8_t>()}), 54 + 100),
         "The file test.bmp cannot be opened: the colour table is cut short."},
        {"JPEG inside", MakeBmp({.compression = 4}),
         "The file test.bmp cannot be opened: this bitmap compression is not supported."},
        {"cut inside the pixel rows", cut(MakeBmp({}), 54 + 20),
         "The file test.bmp cannot be opened: Bitmap read error."},
        {"cut inside the colour table",
         cut(MakeBmp({.clrUsed = 4, .table = std::vector<uint8_t>(16)}), 60),
         "The file test.bmp cannot be opened: Bitmap read error."},
        {"offset beyond the end", MakeBmp({.pixelOffset = 1000}),
         "The file test.bmp cannot be opened: Bitmap read error."},
        {"60-byte file claiming 1.2 GB",
         cut(MakeBmp({.width = 20000, .height = 20000, .pixels = std::vector<uint8_t>()}), 60),
         "The file test.bmp cannot be opened: Bitmap read error."},
        {"width 0", MakeBmp({.width = 0}), "The file test.bmp cannot be opened: Out of memory."},
        {"beyond the size limit",
         MakeBmp({.width = 100000, .height = -100000, .pixels = std::vector<uint8_t>()}),
         "The file test.bmp cannot be opened: the picture is too large: 100000 × 100000 pixels."},
        {"most negative height", MakeBmp({.height = INT_MIN, .pixels = std::vector<uint8_t>()}),
         "The file test.bmp cannot be opened: Out of memory."},
    };
    // A refusal has three parts that must agree: a false result, no image left behind, and the one
    // message that belongs to the cause.
    for (const Case& c : cases) {
        Loaded loaded = LoadBytes(c.bytes);
        EXPECT_FALSE(loaded.ok) << c.what;
        EXPECT_EQ(loaded.image, nullptr) << c.what;
        EXPECT_EQ(loaded.message, c.message) << c.what;
    }
    // The dialogs inside LoadBytes ended with each call, so this direct call needs its own. A path
    // that does not exist gives the same text as a file that breaks off.
    ScriptedDialogs dialogs;
    std::unique_ptr<TDIBImage> image;
    EXPECT_FALSE(LoadBitmap("/nonexistent/a.bmp", image));
    EXPECT_EQ(dialogs.OnlyMessage(), "The file a.bmp cannot be opened: Bitmap read error.");
}

TEST(BmpFile, FileReaderRefusesCompressionBeforeDepth) {
    // Below the file command the whole-file reader takes any uncompressed depth but no
    // compression, bit fields included.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // ReadBitmap reports a code and leaves the wording of messages to its callers.
        int code;
    };
    // With the default 3 x 2 pixels, 32-bit rows take 12 bytes and 16-bit rows 8 after padding,
    // hence 24 and 16 bytes of pixels.
    const Case cases[] = {
        {"32-bit bit fields",
         MakeBmp({.bitCount = 32, .compression = 3, .pixels = std::vector<uint8_t>(24)}),
         brCompressed},
        {"16-bit bit fields",
         MakeBmp({.bitCount = 16, .compression = 3, .pixels = std::vector<uint8_t>(16)}),
         brCompressed},
        {"RLE8", MakeBmp({.bitCount = 8, .compression = 1, .table = std::vector<uint8_t>(1024)}),
         brCompressed},
        {"32-bit uncompressed", MakeBmp({.bitCount = 32, .pixels = std::vector<uint8_t>(24)}),
         brOk},
    };
    for (const Case& c : cases) {
        MemoryReader in(c.bytes);
        std::unique_ptr<TDIBImage> image;
        EXPECT_EQ(ReadBitmap(in, image), c.code) << c.what;
    }
}

// The 12-byte core header has no fields for resolution, colour count or image size. After loading,
// the image still has a full 40-byte header: the missing fields are 0, except biSizeImage, which
// is computed as 2 rows of 12 bytes.
TEST(BmpFile, CoreHeaderLoadsWithZeroResolution) {
    Loaded loaded = LoadBytes(MakeBmp({.infoSize = 12, .width = 3, .height = 2}));
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(WrongPixel(*loaded.image, 3, 2), "");
    const TBitmapInfoHeader& h = *loaded.image->Header;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(h.biSizeImage, 24u);
}

// Core tables have 3 bytes per colour. The reader adds a zero byte to each entry and sets
// biClrUsed to 2, the number of colours at 1 bit.
TEST(BmpFile, CoreColourTableIsWidenedToFourBytes) {
    std::vector<uint8_t> bytes = MakeBmp({.infoSize = 12,
                                          .width = 8,
                                          .height = 1,
                                          .bitCount = 1,
                                          .table = {10, 20, 30, 40, 50, 60},
                                          .pixels = std::vector<uint8_t>{0xA5, 0, 0, 0}});
    MemoryReader in(bytes);
    std::unique_ptr<TDIBImage> image;
    ASSERT_EQ(ReadBitmap(in, image), brOk);
    EXPECT_EQ(image->Header->biClrUsed, 2u);
    // In memory the colour table follows directly after the 40-byte header.
    const uint8_t* table = reinterpret_cast<const uint8_t*>(image->Header) + 40;
    EXPECT_EQ(std::vector<uint8_t>(table, table + 8),
              (std::vector<uint8_t>{10, 20, 30, 0, 40, 50, 60, 0}));
    // ReadBitmap keeps the pixels at the depth of the file; only LoadBitmap turns them into 24
    // bits.
    EXPECT_EQ(image->Bits[0], 0xA5);
}

TEST(BmpFile, PixelsComeFromTheOffsetField) {
    struct Case {
        const char* what;
        BmpSpec spec;
    };
    // An offset counts only if it lies at or after the end of headers and table. With a 124-byte
    // header that end is 14 + 124 = 138, so an offset of 54 is passed over. With a 40-byte header
    // and two colours it is 62, so 58 is too.
    const Case cases[] = {
        {"52-byte header", {.infoSize = 52}},
        {"64-byte header", {.infoSize = 64}},
        {"108-byte header", {.infoSize = 108}},
        {"124-byte header", {.infoSize = 124}},
        {"124-byte header with a colour table",
         {.infoSize = 124, .clrUsed = 2, .table = std::vector<uint8_t>(8, 0x11)}},
        {"gap before the pixels", {.gap = 10}},
        {"124-byte header and a gap", {.infoSize = 124, .gap = 3}},
        // Offsets into the headers fall back to the end of the colour table.
        {"offset 0", {.infoSize = 124, .pixelOffset = 0}},
        {"header size beyond the file", {.infoSize = 0xFFFFFFF0, .pixelOffset = 0}},
        {"offset inside the header", {.infoSize = 124, .pixelOffset = 54}},
        {"offset inside the colour table",
         {.clrUsed = 2, .table = std::vector<uint8_t>(8, 0x11), .pixelOffset = 58}},
    };
    for (const Case& c : cases) {
        // A row of 3 pixels needs 3 bytes of padding (9 to 12), a row of 4 needs none, so an error
        // in the stride cannot hide.
        for (int width : {3, 4}) {
            BmpSpec spec = c.spec;
            spec.width = width;
            Loaded loaded = LoadBytes(MakeBmp(spec));
            ASSERT_TRUE(loaded.ok) << c.what << ": " << loaded.message;
            EXPECT_EQ(WrongPixel(*loaded.image, width, 2), "") << c.what;
            // Whatever header the file had, the image holds the 40-byte form; the colour count is
            // kept.
            EXPECT_EQ(loaded.image->Header->biSize, 40u);
            EXPECT_EQ(loaded.image->Header->biClrUsed, spec.clrUsed);
        }
    }
}

// A negative height means the top row is stored first. Loading must make the height positive and
// reverse the rows. The heights cover a single row, an even count and an odd count, where the
// middle row stays in place.
TEST(BmpFile, TopDownRowsAreTurnedOver) {
    for (int height : {-1, -2, -5}) {
        Loaded loaded = LoadBytes(MakeBmp({.width = 3, .height = height, .xPelsPerMeter = 100}));
        ASSERT_TRUE(loaded.ok) << height << ": " << loaded.message;
        EXPECT_EQ(loaded.image->Header->biHeight, -height);
        EXPECT_EQ(loaded.image->Header->biXPelsPerMeter, 100);
        EXPECT_EQ(WrongPixel(*loaded.image, 3, -height), "") << height;
    }
}

TEST(BmpFile, LargePixelBlocksReadInPartsOnAnyThreadCount) {
    // Above 8 MB the block is read in one part per thread; bottom-up and top-down, from a file
    // and from memory, and a file cut short by one byte is refused.
    for (int height : {1700, -1700}) {
        // A row of 1709 pixels takes 5127 bytes, padded to 5128; times 1700 that is 8,717,600
        // bytes, just above the limit of 8 MB (8,388,608).
        const std::vector<uint8_t> bytes = MakeBmp({.width = 1709, .height = height});
        // The byte removed is the padding of the last stored row, so no colour is lost, but the
        // file must be refused all the same.
        std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
        for (int threads : kThreadCounts) {
            Loaded loaded = OnThreads(threads, [&] { return LoadBytes(bytes); });
            ASSERT_TRUE(loaded.ok) << loaded.message;
            EXPECT_EQ(WrongPixel(*loaded.image, 1709, 1700), "") << threads << " threads";
            std::unique_ptr<TDIBImage> fromMemory;
            ASSERT_EQ(OnThreads(threads, [&] { return ReadBitmapFromMemory(bytes, fromMemory); }),
                      brOk);
            // Compares padding as well as pixels, so reading from a file and from memory must fill
            // the block identically.
            EXPECT_EQ(std::memcmp(fromMemory->Bits, loaded.image->Bits,
                                  size_t(loaded.image->ImageSize())),
                      0);
            EXPECT_FALSE(OnThreads(threads, [&] { return LoadBytes(cut).ok; })) << threads;
        }
    }
}

TEST(BmpFile, SizeImageDoesNotChangeWhatIsRead) {
    // Smaller than the block: the whole block is read all the same, and must be in the file.
    std::vector<uint8_t> rows = Rows24(3, 2);
    // 18 is the size without padding, 2 rows of 9 bytes, while the block really takes 2 rows of
    // 12. A value that is too small stays in the header as it was.
    Loaded small = LoadBytes(MakeBmp({.sizeImage = 18}));
    ASSERT_TRUE(small.ok) << small.message;
    EXPECT_EQ(small.image->Header->biSizeImage, 18u);
    EXPECT_EQ(WrongPixel(*small.image, 3, 2), "");
    // Only one row is present, and biSizeImage agrees with that, but the size needed follows from
    // width and height.
    Loaded cut = LoadBytes(MakeBmp(
        {.sizeImage = 12, .pixels = std::vector<uint8_t>(rows.begin(), rows.begin() + 12)}));
    EXPECT_EQ(cut.message, "The file test.bmp cannot be opened: Bitmap read error.");
    Loaded huge = LoadBytes(MakeBmp(
        {.width = 20000, .height = 20000, .sizeImage = 1, .pixels = std::vector<uint8_t>(1)}));
    EXPECT_EQ(huge.message, "The file test.bmp cannot be opened: Bitmap read error.");

    // Larger: only the block is read, and the header then tells the block's size.
    std::vector<uint8_t> more = rows;
    // The 76 bytes of 0xEE after the 24 real ones stand for trailing data that must not get into
    // the picture.
    more.resize(100, 0xEE);
    Loaded large = LoadBytes(MakeBmp({.sizeImage = 100, .pixels = more}));
    ASSERT_TRUE(large.ok) << large.message;
    EXPECT_EQ(large.image->Header->biSizeImage, 24u);
    EXPECT_EQ(WrongPixel(*large.image, 3, 2), "");
}

TEST(BmpFile, FailedSaveKeepsTheOldFile) {
    TempFolder folder;
    const std::string name = folder.File("photo.bmp");
    std::vector<uint8_t> old = MakeBmp({});
    WriteWholeFile(name, old);
    // This image needs 54 + 200 x 600 = 120,054 bytes, far over the limit set below, so writing
    // breaks off partway.
    auto image = TestImage(200, 200);
    ScriptedDialogs dialogs;
    {
        // The limit ends with this block, before the checks that follow.
        FileSizeLimit limit(10000);
        EXPECT_FALSE(SaveBitmap(name, *image));
    }
    EXPECT_EQ(dialogs.OnlyMessage(), "Cannot write the file " + name + ": file too large.");
    EXPECT_EQ(ReadWholeFile(name), old);
    // No partly written or temporary file may remain beside the old one.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"photo.bmp"});

    // OnlyMessage expects a single message, so the first has to go before the second failure. Save
    // messages give the full path, unlike those for opening.
    dialogs.messages.clear();
    EXPECT_FALSE(SaveBitmap(folder.File("missing/photo.bmp"), *image));
    EXPECT_EQ(dialogs.OnlyMessage(), "Cannot write the file " + folder.File("missing/photo.bmp") +
                                         ": no such file or directory.");
}

TEST(BmpFile, MemoryEntriesServeTheClipboard) {
    auto image = TestImage(7, 3);
    // The true size of the block: 7 pixels take 21 bytes, padded to 24, times 3 rows. The headers
    // are compared as a whole below, so this field must match what the reader returns.
    image->Header->biSizeImage = 72;
    std::vector<uint8_t> bytes = EncodeBitmap(*image);
    std::unique_ptr<TDIBImage> read;
    ASSERT_EQ(ReadBitmapFromMemory(bytes, read), brOk);
    EXPECT_EQ(WrongPixel(*read, 7, 3), "");
    EXPECT_EQ(std::memcmp(read->Header, image->Header, 40), 0);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int code;
    };
    const Case cases[] = {
        {"nothing", {}, brReadError},
        {"8 bits",
         MakeBmp({.bitCount = 8,
                  .table = std::vector<uint8_t>(1024),
                  .pixels = std::vector<uint8_t>(8)}),
         brBitDepth},
        {"cut", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), brReadError},
    };
    // On the first pass read still holds the picture loaded above, so this also shows that a
    // failed read clears the caller's pointer.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadBitmapFromMemory(c.bytes, read), c.code) << c.what;
        EXPECT_EQ(read, nullptr) << c.what;
    }
    // An image that was never allocated has nothing to encode and gives no bytes, not a file with
    // a bare header.
    TDIBImage empty;
    EXPECT_TRUE(EncodeBitmap(empty).empty());
}

} // namespace
