/*
 * Checks the files StoreTIFF produces, mostly byte by byte, along with its return codes and what
 * it leaves in the folder. A test fills a TestImage, stores it in a TempDir, then reads the raw
 * bytes back and looks up tags with Directory and ValueOf; some layouts are also read back as
 * pixels. Storing in parts keeps a file open inside the library between calls, so the order of
 * calls matters: part modes first, then the matching whole mode to finish, or a null header to
 * abandon it.
 */
#include "TiffTestSupport.h"

#include <gtest/gtest.h>

using namespace tifftest;

namespace {

// Does not check bounds, so the caller must know that at + 1 is inside the file.
uint16_t Le16(const Bytes& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}
uint32_t Le32(const Bytes& b, size_t at) {
    return uint32_t(Le16(b, at) | Le16(b, at + 2) << 16);
}

// Value is the raw four-byte field: the value itself if it fits, otherwise a file offset. A single
// 16-bit value reads correctly as 32 bits because the file is little-endian and the unused bytes
// are expected to be zero.
struct Entry {
    uint16_t Tag, Type;
    uint32_t Count, Value;
};

// Follows the offset at byte 4 to a 16-bit entry count and then 12-byte entries. With the
// directory at 15054, the second entry starts at 15054 + 2 + 12 = 15068.
std::vector<Entry> Directory(const Bytes& file) {
    std::vector<Entry> entries;
    uint32_t at = Le32(file, 4);
    for (int i = 0, n = Le16(file, at); i < n; ++i) {
        size_t e = at + 2 + 12 * size_t(i);
        entries.push_back({Le16(file, e), Le16(file, e + 2), Le32(file, e + 4), Le32(file, e + 8)});
    }
    return entries;
}

uint32_t ValueOf(const std::vector<Entry>& dir, uint16_t tag) {
    for (const Entry& e : dir)
        if (e.Tag == tag) return e.Value;
    // Marks the test as failed but lets it run on with 0.
    ADD_FAILURE() << "no tag " << tag;
    return 0;
}

TEST(TiffWriter, LayoutOfA1000By5Image) {
    TempDir dir;
    TestImage image(1000, 5, 24);
    ASSERT_EQ(image.Store(dir.File("a.tif")), tiffOk);
    const Bytes f = ReadFile(dir.File("a.tif"));
    // 8 header bytes, 15000 of pixels, 46 of value blocks, then a directory of 2 + 12 * 12 + 4 =
    // 150 bytes make 15204.
    ASSERT_EQ(f.size(), 15204u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 4), (Bytes{'I', 'I', 42, 0}));
    EXPECT_EQ(Le32(f, 4), 15054u);
    // Bits per sample, strip offsets and byte counts, resolutions.
    EXPECT_EQ(Le16(f, 15008), 8);
    EXPECT_EQ(Le16(f, 15010), 8);
    EXPECT_EQ(Le16(f, 15012), 8);
    // A row is 3000 bytes and a strip holds two rows, so five rows give strips of 2, 2 and 1 rows.
    const uint32_t offsets[] = {8, 6008, 12008}, counts[] = {6000, 6000, 3000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Le32(f, 15014 + 4 * i), offsets[i]);
        EXPECT_EQ(Le32(f, 15026 + 4 * i), counts[i]);
    }
    // Pixels per metre over 100 gives pixels per centimetre, matching the unit value 3 in tag 296.
    EXPECT_EQ(Le32(f, 15038), 2835u);
    EXPECT_EQ(Le32(f, 15042), 100u);
    EXPECT_EQ(Le32(f, 15046), 2835u);
    EXPECT_EQ(Le32(f, 15050), 100u);

    // Entries must come in ascending tag order. Those with values longer than four bytes hold the
    // offsets checked above.
    const std::vector<Entry> expected = {{256, 4, 1, 1000},  {257, 4, 1, 5},     {258, 3, 3, 15008},
                                         {259, 3, 1, 1},     {262, 3, 1, 2},     {273, 4, 3, 15014},
                                         {277, 3, 1, 3},     {278, 4, 1, 2},     {279, 4, 3, 15026},
                                         {282, 5, 1, 15038}, {283, 5, 1, 15046}, {296, 3, 1, 3}};
    const std::vector<Entry> got = Directory(f);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].Tag, expected[i].Tag);
        EXPECT_EQ(got[i].Type, expected[i].Type) << got[i].Tag;
        EXPECT_EQ(got[i].Count, expected[i].Count) << got[i].Tag;
        EXPECT_EQ(got[i].Value, expected[i].Value) << got[i].Tag;
    }
    // The next-directory offset follows the 2-byte count and 12 entries of 12 bytes; zero means
    // there is no further image.
    EXPECT_EQ(Le32(f, 15054 + 2 + 144), 0u);
}

TEST(TiffWriter, PixelBytesTurnIntoRedGreenBlue) {
    TempDir dir;
    TestImage image(1, 1, 24);
    // A DIB stores blue, green, red; the fourth byte only pads the row to four bytes.
    image.Bits = {1, 2, 3, 0};
    ASSERT_EQ(image.Store(dir.File("a.tif")), tiffOk);
    const Bytes f = ReadFile(dir.File("a.tif"));
    EXPECT_EQ(Bytes(f.begin() + 8, f.begin() + 11), (Bytes{3, 2, 1}));
}

TEST(TiffWriter, StripLayoutByShape) {
    // A row longer than a strip buffer is one strip of unknown rows; an image one row high has its
    // strip table inline.
    struct Case {
        int width, height;
        uint32_t rowsPerStrip, stripOffsets, stripBytes;
    };
    // 3000 pixels make rows of 9000 bytes, so four rows are 36000. The small image still states
    // 390 rows per strip, though its one row fills just 21 bytes.
    for (Case c : {Case{3000, 4, 0xFFFFFFFF, 8, 36000}, Case{7, 1, 390, 8, 21}}) {
        TempDir dir;
        TestImage image(c.width, c.height, 24);
        ASSERT_EQ(image.Store(dir.File("a.tif")), tiffOk);
        const auto d = Directory(ReadFile(dir.File("a.tif")));
        EXPECT_EQ(ValueOf(d, 278), c.rowsPerStrip) << c.width;
        EXPECT_EQ(ValueOf(d, 273), c.stripOffsets) << c.width;
        EXPECT_EQ(ValueOf(d, 279), c.stripBytes) << c.width;
        ReadResult r = ReadWhole(dir.File("a.tif"));
        ASSERT_EQ(r.Code, tiffOk);
        // Compares the padding too: a 7-pixel row has 21 pixel bytes and 3 padding bytes, which
        // the reader must set to zero.
        EXPECT_EQ(r.Bits, image.Bits);
    }
}

TEST(TiffWriter, ColorMapIsPaddedWithZeros) {
    TempDir dir;
    TestImage image(4, 2, 8);
    // The palette in memory has 256 filled entries, so zeros beyond the second can only come from
    // the writer respecting this count.
    image.Image.Header.biClrUsed = 2;
    ASSERT_EQ(image.Store(dir.File("a.tif")), tiffOk);
    const Bytes f = ReadFile(dir.File("a.tif"));
    const auto d = Directory(f);
    ASSERT_EQ(d.size(), 13u);
    EXPECT_EQ(d[12].Tag, 320);
    // 256 entries for each of three channels: all reds, then all greens, then all blues.
    EXPECT_EQ(d[12].Count, 768u);
    const uint32_t map = d[12].Value;
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 256; ++i) {
            // The palette stores blue first, so channel 0 (red) reads byte 2. Bytes are scaled by
            // 256: entry 1 has red 4, expected as 1024.
            uint16_t expected =
                i < 2 ? uint16_t(image.Image.Palette[4 * i + 2 - channel] * 256) : 0;
            ASSERT_EQ(Le16(f, map + 2 * (256 * channel + i)), expected) << channel << " " << i;
        }
}

// After the clear code 256, 97 and 98 go out singly and their pair becomes code 258, the first
// free one. The second pair is then that single code, and 257 ends the stream.
TEST(TiffWriter, LzwCodesOfARepeatedPair) {
    TempDir dir;
    TestImage image(4, 1, 8);
    image.Bits = {97, 98, 97, 98};
    ASSERT_EQ(image.Store(dir.File("a.tif"), tiffStoreLzw), tiffOk);
    const Bytes f = ReadFile(dir.File("a.tif"));
    // 256, 97, 98, 258, 257 in 9 bits each, most significant bit first, padded to 6 bytes.
    uint64_t bits = 0;
    for (uint64_t code : {256, 97, 98, 258, 257})
        bits = bits << 9 | code;
    // Five codes are 45 bits; three zero bits fill up the sixth byte.
    bits <<= 3;
    Bytes expected;
    for (int i = 5; i >= 0; --i)
        expected.push_back(uint8_t(bits >> (8 * i)));
    EXPECT_EQ(Bytes(f.begin() + 8, f.begin() + 14), expected);
    EXPECT_EQ(ValueOf(Directory(f), 279), 6u);
    EXPECT_EQ(ValueOf(Directory(f), 259), 5u);
}

TEST(TiffWriter, PartsGiveTheSameFileAsOneCall) {
    for (uint8_t plain : {uint8_t(tiffStorePlain), uint8_t(tiffStoreLzw)})
        for (int bitCount : {4, 24, 32}) {
            TempDir dir;
            TestImage image(301, 40, bitCount);
            ASSERT_EQ(image.Store(dir.File("one.tif"), plain), tiffOk);
            // Three parts of 15, 15 and 10 rows: the top rows come first.
            const int stride = (bitCount * 301 + 31) / 32 * 4;
            // All parts but the last use the part mode; the last uses the whole mode, which
            // finishes the file.
            const uint8_t part = plain == tiffStorePlain ? tiffStorePlainPart : tiffStoreLzwPart;
            int code = 0;
            for (int top = 0; top < 40; top += 15) {
                const int rows = std::min(15, 40 - top);
                Dib piece = image.Image;
                piece.Header.biHeight = rows;
                // The picture is bottom-up, so the top part lies at the end of the buffer: the
                // parts start at stored rows 25, 10 and 0.
                const uint8_t* bits = image.Bits.data() + size_t(40 - top - rows) * stride;
                code = StoreTIFF(dir.File("parts.tif").c_str(), top + rows < 40 ? part : plain,
                                 DefaultInfo(), &piece, const_cast<uint8_t*>(bits), nullptr);
                ASSERT_EQ(code, top + rows < 40 ? tiffMoreToCome : tiffOk);
            }
            EXPECT_EQ(ReadFile(dir.File("parts.tif")), ReadFile(dir.File("one.tif")))
                << int(plain) << " " << bitCount;
        }
}

TEST(TiffWriter, LongRowsCompressAsOneStream) {
    // 3000 × 3 bytes per row is more than a strip buffer: one strip, one LZW stream in pieces.
    TempDir dir;
    TestImage image(3000, 3, 24);
    ASSERT_EQ(image.Store(dir.File("a.tif"), tiffStoreLzw), tiffOk);
    const Bytes f = ReadFile(dir.File("a.tif"));
    const auto d = Directory(f);
    EXPECT_EQ(ValueOf(d, 273), 8u);
    EXPECT_EQ(ValueOf(d, 278), 0xFFFFFFFFu);
    // With one strip, its offset and byte count fit in their entries, so only 6 and 16 bytes of
    // value blocks lie between strip and directory.
    EXPECT_EQ(ValueOf(d, 279) + 8, Le32(f, 4) - 6 - 16); // strip, bits per sample, resolutions
}

TEST(TiffWriter, RefusalsLeaveNoFile) {
    struct Case {
        const char* what;
        int bitCount, width, height, planes;
        uint8_t mode;
        int code;
    };
    for (Case c : {Case{"mode", 24, 4, 4, 1, 2, tiffBadWriteMode},
                   Case{"depth", 16, 4, 4, 1, 0, tiffInvalidValue},
                   Case{"planes", 24, 4, 4, 2, 0, tiffInvalidValue},
                   Case{"width", 24, 0, 4, 1, 0, tiffInvalidValue},
                   Case{"top-down", 24, 4, -4, 1, 0, tiffInvalidValue}}) {
        TempDir dir;
        // The pixels always belong to a valid 4 x 4 image; the header is spoiled afterwards, so
        // the refusal depends on the header or mode alone.
        TestImage image(4, 4, c.bitCount == 16 ? 24 : c.bitCount);
        image.Image.Header.biBitCount = uint16_t(c.bitCount);
        image.Image.Header.biWidth = c.width;
        image.Image.Header.biHeight = c.height;
        image.Image.Header.biPlanes = uint16_t(c.planes);
        EXPECT_EQ(image.Store(dir.File("a.tif"), c.mode), c.code) << c.what;
        EXPECT_EQ(dir.FileCount(), 0u) << c.what;
    }
    // The folder "missing" does not exist, so here the values are valid and opening the file is
    // what fails.
    TempDir dir;
    TestImage image(4, 4, 24);
    EXPECT_EQ(image.Store(dir.File("missing/a.tif")), tiffCannotOpen);
}

// Returning true lets the work go on; false, from a fraction of 0.5 upward, cancels it.
bool CancelHalfway(float fraction) {
    return fraction < 0.5f;
}

TEST(TiffWriter, CancelOrFailureRemovesThePartialFile) {
    TempDir dir;
    TestImage image(100, 10, 24);
    EXPECT_EQ(StoreTIFF(dir.File("a.tif").c_str(), tiffStorePlain, DefaultInfo(), &image.Image,
                        image.Bits.data(), CancelHalfway),
              tiffCancelled);
    EXPECT_EQ(dir.FileCount(), 0u);

    // A part that differs from the first ends the whole file.
    ASSERT_EQ(image.Store(dir.File("b.tif"), tiffStorePlainPart), tiffMoreToCome);
    EXPECT_EQ(dir.FileCount(), 1u); // the file being written
    // One pixel wider than the part already stored under the same name.
    TestImage wider(101, 10, 24);
    EXPECT_EQ(wider.Store(dir.File("b.tif"), tiffStorePlain), tiffPartMismatch);
    EXPECT_EQ(dir.FileCount(), 0u);

    ASSERT_EQ(image.Store(dir.File("c.tif"), tiffStorePlainPart), tiffMoreToCome);
    // A file begun with the plain part mode cannot be finished with LZW; the refusal also removes
    // it.
    EXPECT_EQ(image.Store(dir.File("c.tif"), tiffStoreLzw), tiffBadWriteMode);
    EXPECT_EQ(dir.FileCount(), 0u);

    // A null header abandons an open file.
    ASSERT_EQ(image.Store(dir.File("d.tif"), tiffStoreLzwPart), tiffMoreToCome);
    // No path is needed, since the library itself remembers which file is open.
    EXPECT_EQ(StoreTIFF(nullptr, 0, DefaultInfo(), nullptr, nullptr, nullptr), tiffOk);
    EXPECT_EQ(dir.FileCount(), 0u);
}

TEST(TiffWriter, AFailedWriteKeepsTheOldFile) {
    TempDir dir;
    WriteFile(dir.File("a.tif"), Bytes{1, 2, 3});
    TestImage image(4, 4, 24);
    // An unsupported depth makes the call fail, and the three old bytes must survive it.
    image.Image.Header.biBitCount = 16;
    EXPECT_EQ(image.Store(dir.File("a.tif")), tiffInvalidValue);
    EXPECT_EQ(ReadFile(dir.File("a.tif")), (Bytes{1, 2, 3}));
}

} // namespace
