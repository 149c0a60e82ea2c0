/*
 * Checks the conversions between stored image values and the texts in the dialogs: sizes in
 * pixels, inches or centimetres, resolutions in pixels per metre or dots per inch, and the file
 * size in kilobytes. Most tests run a table of inputs with the expected results, naming the
 * failing input in the message. Formatting cuts digits off while reading rounds to whole pixels,
 * so a shortened text such as "6.666" still leads back to its 2000 pixels. Text that cannot be
 * used gives -1 for a size, and a replacement value for a resolution.
 */
#include "geometry/DialogValues.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogValues, SizeShownInEachUnit) {
    struct Case {
        int64_t pixels;
        int unit;
        int32_t ppm;
        const char* text;
    };
    // The limit of five characters includes the decimal point, and the rest is cut, not rounded.
    // Decimals are left out just when the value is exactly whole: 1000 pixels at 1000 per metre
    // are exactly 100 cm, while 3000 at 11811 are 10.00002 inches and keep "10.00".
    const Case cases[] = {
        {3000, kUnitPixels, 11811, "3000"},
        {3000, kUnitInches, 11811, "10.00"}, // 10.00002
        {2000, kUnitInches, 11811, "6.666"}, // 6.6667 cut to 5 characters
        {3000, kUnitCentimetres, 11811, "25.40"},
        {2000, kUnitCentimetres, 11811, "16.93"},
        {35, kUnitCentimetres, 1000, "3.500"},
        {1234567, kUnitCentimetres, 1000000, "123.4"}, // 123.4567
        {1234567, kUnitCentimetres, 10000, "12345"},   // 12345.67: five digits, no point
        {1000, kUnitCentimetres, 1000, "100"},         // a whole number shows whole
        {150, kUnitCentimetres, 1, "15000"},
        // A whole part of six digits or more is never cut.
        {123456, kUnitPixels, 11811, "123456"},
        {1234567, kUnitCentimetres, 1, "123456700"},
        {1234567, kUnitInches, 3, "16201666"}, // 16201666.67
        {100, kUnitInches, 0, "100"},          // no resolution: pixels
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSizeValue(c.pixels, c.unit, c.ppm), c.text)
            << c.pixels << " in unit " << c.unit;
}

// The closing loop uses 100 pixels per metre, where one pixel is exactly 1 cm. The texts are then
// whole numbers that formatting does not shorten, so reading must return the very same count.
TEST(DialogValues, SizeReadFromEachUnit) {
    struct Case {
        const char* text;
        int unit;
        int32_t ppm;
        int64_t pixels;
    };
    // "6.666" inches at 11811 per metre are 1999.8 pixels and must round to 2000. A negative
    // number such as -20 is passed on as it stands. 99999 inches at 1000000 per metre would be
    // about 2.54 thousand million pixels, more than a signed 32-bit number holds.
    const Case cases[] = {
        {"1500", kUnitPixels, 11811, 1500},
        {"10.00", kUnitInches, 11811, 3000},
        {"6.666", kUnitInches, 11811, 2000},
        {"25.40", kUnitCentimetres, 11811, 3000},
        {"16.93", kUnitCentimetres, 11811, 2000},
        {"abc", kUnitPixels, 11811, -1},
        {"1.5", kUnitPixels, 11811, -1},
        {"", kUnitInches, 11811, -1},
        {"1,5", kUnitInches, 11811, -1},
        {"inf", kUnitInches, 11811, -1},
        {"3", kUnitInches, 0, -1},
        {"-20", kUnitPixels, 100, -20},
        {"99999", kUnitInches, 1000000, -1}, // beyond 32 bits
        {"123456", kUnitPixels, 11811, 123456},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadSizeValue(c.text, c.unit, c.ppm), c.pixels) << c.text << " unit " << c.unit;
    // What a box shows reads back as the size it shows, also past five digits.
    for (int64_t n : {1, 7, 640, 3000, 99999, 100000, 250000})
        for (int unit : {kUnitPixels, kUnitCentimetres})
            EXPECT_EQ(ReadSizeValue(FormatSizeValue(n, unit, 100), unit, 100), n) << n;
}

// Both directions round to the nearest whole number: 11811 x 0.0254 = 299.9994 has to give 300,
// not 299. A resolution of zero stays zero.
TEST(DialogValues, ResolutionConversions) {
    EXPECT_EQ(DpiOfPelsPerMeter(2835), 72); // 72.009
    EXPECT_EQ(PelsPerMeterOfDpi(72), 2835); // 2834.65
    EXPECT_EQ(DpiOfPelsPerMeter(11811), 300);
    EXPECT_EQ(PelsPerMeterOfDpi(300), 11811);
    EXPECT_EQ(DpiOfPelsPerMeter(0), 0);
    EXPECT_EQ(DpiOfPelsPerMeter(1378), 35); // 35.0012
}

TEST(DialogValues, DpiBoxes) {
    struct Case {
        const char* text;
        int current;
        int value;
        bool refused;
        const char* restored;
    };
    // A number below 1 is raised to 1, while text that is no number, or one too large, falls back
    // to the current value. Both count as refused, and Restored then holds the text to put back in
    // the box; it is empty when the entry is accepted.
    const Case cases[] = {{"300", 72, 300, false, ""},     {"0", 72, 1, true, "1"},
                          {"-5", 72, 1, true, "1"},        {"x", 72, 72, true, "72"},
                          {"", 96, 96, true, "96"},        {"+7", 1, 7, false, ""},
                          {"99999999999", 5, 5, true, "5"}};
    for (const Case& c : cases) {
        const TDpiEntry e = CheckDpiText(c.text, c.current);
        EXPECT_EQ(e.Value, c.value) << c.text;
        EXPECT_EQ(e.Refused, c.refused) << c.text;
        EXPECT_EQ(e.Restored, c.restored) << c.text;
    }
}

// The first two cases leave biBitCount at its default of 24 bits: 1024 pixels make rows of 3072
// bytes. Rows are padded to four bytes, so the single pixel takes 4 bytes after the 40-byte
// header. The last case adds a palette of 256 entries of 4 bytes.
TEST(DialogValues, FullSize) {
    TBitmapInfoHeader h;
    h.biWidth = 1024;
    h.biHeight = 768;
    EXPECT_EQ(FullSizeKilobytes(h), 2304); // 40 + 3072 x 768 = 2 359 336 bytes
    h.biWidth = 1;
    h.biHeight = 1;
    EXPECT_EQ(FullSizeKilobytes(h), 0); // 44 bytes
    h.biBitCount = 8;
    h.biClrUsed = 256;
    h.biWidth = 100;
    h.biHeight = 10;
    EXPECT_EQ(FullSizeKilobytes(h), 2); // 40 + 1024 + 1000 = 2064 bytes = 2.02 K
}

} // namespace
