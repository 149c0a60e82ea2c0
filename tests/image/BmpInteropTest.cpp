// BMP files written by ImageMagick and Pillow are read by ours, and ours by them. The pixels are
// compared with the PPM the tools were given, never with our own writer's output.
#include "image/BmpFile.h"

#include "BmpTestFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {
using namespace bmptest;

constexpr int kWidth = 7; // rows of 21 bytes need padding
constexpr int kHeight = 5;
// Debian's Python, the one Pillow is installed for.
constexpr const char* kPython = "/usr/bin/python3";

// The reference for every pixel comparison here: red, green, blue, top row first and without
// padding. That is the layout of PPM samples and of Pillow's raw bytes, so these can be compared
// directly.
std::vector<uint8_t> SourceRgb() {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            TPixelColor c = PixelAt(x, y);
            rgb.insert(rgb.end(), {c.Red, c.Green, c.Blue});
        }
    return rgb;
}

void WritePpm(const std::string& name) {
    // The fields are separated by single white-space characters, as PpmSamples expects. A maximum
    // of 255 means one byte per sample.
    std::string head = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    std::vector<uint8_t> bytes(head.begin(), head.end());
    std::vector<uint8_t> rgb = SourceRgb();
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    WriteWholeFile(name, bytes);
}

// The RGB samples of a binary PPM with maxval 255 (header fields separated by single blanks).
std::vector<uint8_t> PpmSamples(const std::vector<uint8_t>& ppm) {
    // The four fields are P6, width, height and maximum. Exactly one separator is skipped after
    // each, so a first sample that happens to equal a blank is kept.
    int fields = 0;
    size_t i = 0;
    while (i < ppm.size() && fields < 4) {
        while (i < ppm.size() && !isspace(ppm[i]))
            ++i;
        ++fields, ++i;
    }
    // If the data ends inside a field, i has moved one past the end, so it is limited before it is
    // used as a position.
    return std::vector<uint8_t>(ppm.begin() + long(std::min(i, ppm.size())), ppm.end());
}

// ASSERT here leaves only this function, so after a failed tool the calling test goes on to its
// own checks. Error output is redirected last: a command that sends its output to a file sends its
// errors there too.
void RunTool(const std::string& command) {
    ASSERT_EQ(std::system((command + " 2>&1").c_str()), 0) << command;
}

// The size field follows the 14-byte file header, low byte first. Data too short to contain it
// gives 0, which matches no expected size.
uint32_t InfoHeaderSize(const std::vector<uint8_t>& bmp) {
    return bmp.size() < 18 ? 0 : uint32_t(bmp[14] | bmp[15] << 8 | bmp[16] << 16 | bmp[17] << 24);
}

// The picture is written anew before each test. folder_ must be declared before source_, whose
// initial value uses it.
class BmpInterop : public ::testing::Test {
  protected:
    void SetUp() override { WritePpm(source_); }
    TempFolder folder_;
    std::string source_ = folder_.File("source.ppm");
};

TEST_F(BmpInterop, TwentyFourBitFilesOfOtherProgramsLoadWithTheirPixels) {
    struct Case {
        const char* file;
        std::string command;
        uint32_t infoSize;
    };
    // The cases cover the header sizes 124, 108, 40 and 12. %s stands for the output file and
    // occurs once in each command.
    const Case cases[] = {
        {"magick-default.bmp", "convert " + source_ + " %s", 124},
        {"magick-v4.bmp", "convert " + source_ + " -intent undefined %s", 108},
        {"magick-bmp3.bmp", "convert " + source_ + " BMP3:%s", 40},
        {"magick-bmp2.bmp", "convert " + source_ + " BMP2:%s", 12},
        {"pillow.bmp",
         std::string(kPython) + " -c \"from PIL import Image; Image.open('" + source_ +
             "').save('%s')\"",
         40},
    };
    for (const Case& c : cases) {
        const std::string name = folder_.File(c.file);
        std::string command = c.command;
        command.replace(command.find("%s"), 2, name);
        RunTool(command);
        std::vector<uint8_t> bytes = ReadWholeFile(name);
        // Makes sure the tool really wrote the header kind this case is about; otherwise a load
        // that succeeds would prove nothing about it.
        ASSERT_EQ(InfoHeaderSize(bytes), c.infoSize) << c.file;

        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        ASSERT_TRUE(LoadBitmap(name, image)) << c.file << ": " << dialogs.OnlyMessage();
        EXPECT_EQ(image->Width(), kWidth) << c.file;
        EXPECT_EQ(image->Height(), kHeight) << c.file;
        EXPECT_EQ(ImageRgb(*image), SourceRgb()) << c.file;

        // The same file with its rows stored top-down and a negative height.
        if (c.infoSize >= 40) {
            // The pixel offset is read from the file because the headers here are 40 to 124 bytes
            // long. Core headers are left out: their height is an unsigned 16-bit number and
            // cannot be negative.
            uint32_t offset =
                uint32_t(bytes[10] | bytes[11] << 8 | bytes[12] << 16 | bytes[13] << 24);
            const size_t stride = size_t(Stride24(kWidth));
            std::vector<uint8_t> flipped = bytes;
            // Whole rows of 24 bytes are copied, 21 of pixels and 3 of padding; row 0 receives the
            // last stored row, which is the top of the picture.
            for (int row = 0; row < kHeight; ++row)
                std::memcpy(flipped.data() + offset + row * stride,
                            bytes.data() + offset + (kHeight - 1 - row) * stride, stride);
            // The height is the 32-bit field 8 bytes into the info header, at 14 + 8 = 22. With
            // both rows and sign reversed, the picture must look the same as before.
            int32_t negative = -kHeight;
            std::memcpy(flipped.data() + 22, &negative, 4);
            std::string topDown = folder_.File(std::string("top-down-") + c.file);
            WriteWholeFile(topDown, flipped);
            ASSERT_TRUE(LoadBitmap(topDown, image)) << topDown << ": " << dialogs.OnlyMessage();
            EXPECT_EQ(ImageRgb(*image), SourceRgb()) << topDown;
        }
    }
}

TEST_F(BmpInterop, OtherDepthsAndCompressionsOpenButNotBelowTheFileCommand) {
    struct Case {
        const char* file;
        std::string command;
        // The code expected from ReadBitmapFile, the reader that does not convert. LoadBitmap must
        // open every case.
        int fileCode;
    };
    const std::string py =
        std::string(kPython) + " -c \"from PIL import Image; Image.open('" + source_ + "')";
    const Case cases[] = {
        {"magick-palette.bmp", "convert " + source_ + " -type palette -compress none BMP3:%s",
         brOk},
        {"magick-rle8.bmp", "convert " + source_ + " -type palette -compress RLE BMP3:%s",
         brCompressed},
        {"magick-alpha.bmp", "convert " + source_ + " -alpha set %s", brCompressed},
        {"magick-rgb565.bmp", "convert " + source_ + " -define bmp:subtype=RGB565 %s",
         brCompressed},
        {"pillow-8.bmp", py + ".convert('P').save('%s')\"", brOk},
        {"pillow-1.bmp", py + ".convert('1').save('%s')\"", brOk},
        {"pillow-32.bmp", py + ".convert('RGBA').save('%s')\"", brOk},
    };
    for (const Case& c : cases) {
        const std::string name = folder_.File(c.file);
        std::string command = c.command;
        command.replace(command.find("%s"), 2, name);
        RunTool(command);
        // The file command opens every depth as a 24-bit image (its pixels are compared with
        // Pillow's and ImageMagick's in OpenInteropTest) ...
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        EXPECT_TRUE(LoadBitmap(name, image)) << c.file << ": " << dialogs.OnlyMessage();
        EXPECT_EQ(image->Header->biBitCount, 24) << c.file;
        // ... while the whole-file reader below it refuses only compression and bit fields.
        EXPECT_EQ(ReadBitmapFile(name, image), c.fileCode) << c.file;
    }
}

TEST_F(BmpInterop, OurFilesAreReadByOtherPrograms) {
    TBitmapInfoHeader h;
    // 11800 pixels per metre are 118 per centimetre, the value ImageMagick is asked for below.
    h.biWidth = kWidth, h.biHeight = kHeight, h.biXPelsPerMeter = h.biYPelsPerMeter = 11800;
    TDIBImage image;
    ASSERT_TRUE(image.Allocate(h));
    std::memset(image.Bits, 0, size_t(image.ImageSize()));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            TPixelColor c = PixelAt(x, y);
            uint8_t* p = image.TopRow(y) + 3 * x;
            p[0] = c.Blue, p[1] = c.Green, p[2] = c.Red;
        }
    const std::string ours = folder_.File("ours.bmp");
    ASSERT_TRUE(SaveBitmap(ours, image));

    // A depth of 8 keeps the samples at one byte each, which PpmSamples relies on.
    RunTool("convert " + ours + " -depth 8 " + folder_.File("magick.ppm"));
    EXPECT_EQ(PpmSamples(ReadWholeFile(folder_.File("magick.ppm"))), SourceRgb());
    RunTool("identify -units PixelsPerCentimeter -format '%x %y' " + ours + " > " +
            folder_.File("res.txt"));
    std::vector<uint8_t> res = ReadWholeFile(folder_.File("res.txt"));
    // Only the first three characters are compared, so decimals or a unit after the number do no
    // harm.
    EXPECT_EQ(std::string(res.begin(), res.end()).substr(0, 3), "118");

    // The assert in the script makes Python exit with an error if the mode is not RGB, which
    // RunTool then reports. tobytes gives the samples without header or padding, ready to compare.
    RunTool(std::string(kPython) + " -c \"from PIL import Image; im = Image.open('" + ours +
            "'); assert im.mode == 'RGB'; open('" + folder_.File("pillow.rgb") +
            "', 'wb').write(im.tobytes())\"");
    EXPECT_EQ(ReadWholeFile(folder_.File("pillow.rgb")), SourceRgb());
}

} // namespace
