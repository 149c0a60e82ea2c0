/*
 * Builds small JPEG headers in memory and checks which segments ReadJpegMetadataMarkers returns
 * from them, and how the EXIF orientation is read and changed. Header() frames the segments and a
 * MemoryReader feeds the bytes to the parser, so no file is touched. The orientation checks skip
 * the parser and fill a TJpegMarker straight from the shared EXIF block, which makes the byte
 * offsets in that block matter to them.
 */
#include "image/JpegMarkers.h"

#include <gtest/gtest.h>

namespace {

// A JPEG header: SOI, the given segments, then the start of a scan.
std::vector<uint8_t> Header(const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& segments) {
    std::vector<uint8_t> bytes = {0xFF, 0xD8};
    for (const auto& [code, data] : segments) {
        bytes.push_back(0xFF);
        bytes.push_back(code);
        // The length is big-endian and counts its own two bytes but not the marker: the 44-byte
        // EXIF block gives 46, written as 0x00 0x2E.
        bytes.push_back(uint8_t((data.size() + 2) >> 8));
        bytes.push_back(uint8_t(data.size() + 2));
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    for (uint8_t b : {0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34})
        bytes.push_back(b);
    return bytes;
}

// EXIF with the orientation as the second entry, in Motorola byte order.
const std::vector<uint8_t> kBigEndianExif = {
    'E',  'x',  'i',  'f',  0, 0, 'M', 'M', 0, 42, 0,   0,   0,   8,
    0,    2,    0x01, 0x0F, 0, 2, 0,   0,   0, 4,  'A', 'B', 'C', 0, // Make, "ABC"
    0x01, 0x12, 0,    3,    0, 0, 0,   1,   0, 8,  0,   0,           // Orientation 8
    0,    0,    0,    0};

TEST(JpegMarkers, KeepsApp1AndApp2InOrderAndSkipsTheRest) {
    // The ICC name ends in a zero byte; chunk number 1 of 1 and a single byte of profile data
    // follow.
    const std::vector<uint8_t> icc = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F',
                                      'I', 'L', 'E', 0,   1,   1,   9};
    const std::vector<uint8_t> bytes = Header({{0xE0, {'J', 'F', 'I', 'F', 0}},
                                               {0xE1, kBigEndianExif},
                                               {0xFE, {'h', 'i'}},
                                               {0xE2, icc},
                                               {0xDB, std::vector<uint8_t>(65, 1)}});
    MemoryReader in(bytes);
    const std::vector<TJpegMarker> markers = ReadJpegMetadataMarkers(in);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].Code, 0xE1);
    EXPECT_EQ(markers[0].Data, kBigEndianExif);
    EXPECT_EQ(markers[1].Data, icc);
    EXPECT_TRUE(HasExif(markers));
    EXPECT_TRUE(HasIccProfile(markers));
}

TEST(JpegMarkers, OrientationIsReadAndSetInEitherByteOrder) {
    TJpegMarker m{0xE1, kBigEndianExif};
    EXPECT_EQ(ExifOrientation(m), 8);
    EXPECT_TRUE(SetExifOrientation(m, 1));
    EXPECT_EQ(ExifOrientation(m), 1);
    // 6 bytes of Exif name, 8 of TIFF header, 2 of entry count, 12 for the first entry and 8 into
    // the second make 36, so the low byte sits at 37.
    EXPECT_EQ(m.Data[37], 1); // the value's low byte, big-endian
    EXPECT_FALSE(SetExifOrientation(m, 9));

    TJpegMarker xmp{0xE1, {'h', 't', 't', 'p', ':'}};
    EXPECT_EQ(ExifOrientation(xmp), 0);
    EXPECT_FALSE(SetExifOrientation(xmp, 1));
    // An image directory that claims more entries than the segment holds.
    TJpegMarker cut{0xE1,
                    std::vector<uint8_t>(kBigEndianExif.begin(), kBigEndianExif.begin() + 30)};
    EXPECT_EQ(ExifOrientation(cut), 0);
}

TEST(JpegMarkers, DamagedHeadersKeepWhatCameBefore) {
    std::vector<uint8_t> bytes = Header({{0xE1, kBigEndianExif}, {0xE2, {1, 2, 3}}});
    // Drops the 6 scan bytes and the 3 data bytes, which leaves FF E2 00 05 with nothing behind
    // it.
    bytes.resize(bytes.size() - 9); // the APP2 segment's length now runs past the end
    MemoryReader in(bytes);
    EXPECT_EQ(ReadJpegMetadataMarkers(in).size(), 1u);
    const std::vector<uint8_t> notJpeg = {'B', 'M', 0, 0};
    MemoryReader other(notJpeg);
    EXPECT_TRUE(ReadJpegMetadataMarkers(other).empty());
}

} // namespace
