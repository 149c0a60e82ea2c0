#include "image/JpegFile.h"

#include "base/Progress.h"
#include "base/ThreadCount.h"
#include "support/ScriptedDialogs.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, not an error, so callers that index into the
// result check its size or contents first.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held before.
void WriteAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Output of a shell command; fails the test when it exits with another code than `allowed` or 0.
std::string Shell(const std::string& command, int allowed = 0) {
    // Only standard output is collected; what the command prints to standard error goes to the
    // test's own output.
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    size_t n;
    // Reads to the end before pclose, so that a command with much output is neither blocked by a
    // full pipe nor cut off while writing.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // The wait status of the shell: a command killed by a signal fails WIFEXITED, and one that is
    // not installed gives exit code 127, which fails as well.
    int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == allowed))
        << command;
    return output;
}

// Single quotes keep blanks and other special characters from the shell; the path itself must not
// contain a single quote.
std::string Quote(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Records the progress calls; answers false from step number `stopAt` on (0: never).
class RecordingProgress : public ProgressSink {
  public:
    std::vector<std::string> captions;
    std::vector<float> steps;
    int ends = 0;
    size_t stopAt = 0;

    // Installs itself as the progress sink and puts the previous one back when destroyed, so these
    // objects must go in the reverse order of their creation, as local variables do.
    RecordingProgress() : previous_(SetProgressSink(this)) {}
    ~RecordingProgress() override { SetProgressSink(previous_); }
    void Begin(const std::string& caption, bool cancellable) override {
        captions.push_back(caption);
        EXPECT_TRUE(cancellable);
    }
    bool Step(float fraction) override {
        steps.push_back(fraction);
        // The step is already counted here: with stopAt 3 the first two calls answer true and the
        // third, 3 < 3, answers false.
        return stopAt == 0 || steps.size() < stopAt;
    }
    void End() override { ++ends; }

  private:
    ProgressSink* previous_;
};

// A picture with smooth gradients, sharp edges and some texture, so that subsampling, the DCT
// and the upsampling all matter. Pixel (x, y) as red, green, blue.
void PatternPixel(int x, int y, int width, int height, uint8_t rgb[3]) {
    // Dividing by width - 1 makes the last column reach 255; the maximum with 1 avoids a division
    // by zero for a picture one pixel wide.
    rgb[0] = uint8_t(255 * x / std::max(1, width - 1));
    rgb[1] = uint8_t(255 * y / std::max(1, height - 1));
    // A checkerboard of 7 x 5 pixel fields, so that most of its edges fall inside the 8 x 8 blocks
    // of the DCT and not on their borders.
    rgb[2] = uint8_t(((x / 7 + y / 5) % 2) ? 200 : 40);
    if ((x * 31 + y * 17) % 11 == 0) rgb[1] = uint8_t(rgb[1] ^ 0x55);
}

void WritePpm(const fs::path& path, int width, int height) {
    // Binary PPM: a text head with width, height and largest value, then red, green and blue bytes
    // from the top row down, without padding.
    std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes bytes(head.begin(), head.end());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t rgb[3];
            PatternPixel(x, y, width, height, rgb);
            bytes.insert(bytes.end(), rgb, rgb + 3);
        }
    WriteAll(path, bytes);
}

// Smooth gradients and waves: what JPEG keeps well, so the round-trip error must be small.
void SmoothPixel(int x, int y, int width, int height, uint8_t rgb[3]) {
    // The channels stay within 20 to 220, 30 to 230 and 38 to 218, so errors of the compression
    // are not hidden by clipping at 0 or 255.
    rgb[0] = uint8_t(20 + 200 * x / std::max(1, width - 1));
    rgb[1] = uint8_t(230 - 200 * y / std::max(1, height - 1));
    rgb[2] = uint8_t(128 + 90 * std::sin(x / 9.0) * std::cos(y / 7.0));
}

std::unique_ptr<TDIBImage> PatternImage(int width, int height, int32_t pelsPerMeter,
                                        bool smooth = false) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biXPelsPerMeter = h.biYPelsPerMeter = pelsPerMeter;
    auto image = std::make_unique<TDIBImage>();
    EXPECT_TRUE(image->Allocate(h));
    // The loops below write 3 bytes per pixel only, so this is what sets the padding at the end of
    // each row.
    std::memset(image->Bits, 0, size_t(image->ImageSize()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t rgb[3];
            (smooth ? SmoothPixel : PatternPixel)(x, y, width, height, rgb);
            // TopRow turns the row number, counted from the top, into its place in the bottom-up
            // block. The channels are swapped because a DIB stores blue, green, red.
            uint8_t* p = image->TopRow(y) + 3 * x;
            p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0];
        }
    return image;
}

// djpeg's 24-bit BMP of a JPEG: the oracle for our pixel block (same library, same IDCT and
// upsampling, rows bottom-up and padded with zeros like ours).
struct Oracle {
    int32_t width = 0, height = 0;
    Bytes pixels;
};

Oracle DjpegBmp(const fs::path& jpeg) {
    fs::path bmp = jpeg.string() + ".oracle.bmp";
    // Exit code 2: decoded with warnings.
    Shell("djpeg -bmp -dct int -outfile " + Quote(bmp) + " " + Quote(jpeg) + " 2>/dev/null", 2);
    Bytes b = ReadAll(bmp);
    Oracle o;
    // Shorter than the 14-byte file header and 40-byte info header together: djpeg wrote nothing
    // usable. The width stays 0, so ExpectSamePixels fails instead of reading out of range.
    if (b.size() < 54) return o;
    // Start of the pixels, width and height are little-endian fields at bytes 10, 18 and 22. They
    // are copied as they stand, which needs a little-endian machine; memcpy also avoids unaligned
    // reads.
    uint32_t offset;
    std::memcpy(&offset, &b[10], 4);
    std::memcpy(&o.width, &b[18], 4);
    std::memcpy(&o.height, &b[22], 4);
    o.pixels.assign(b.begin() + offset, b.end());
    return o;
}

// The size is checked before memcmp, which would otherwise read past the shorter block. A failed
// assertion leaves only this function; the calling test goes on.
void ExpectSamePixels(const TDIBImage& image, const Oracle& oracle, const std::string& what) {
    ASSERT_EQ(image.Width(), oracle.width) << what;
    ASSERT_EQ(image.Height(), oracle.height) << what;
    ASSERT_EQ(size_t(image.ImageSize()), oracle.pixels.size()) << what;
    EXPECT_EQ(std::memcmp(image.Bits, oracle.pixels.data(), oracle.pixels.size()), 0) << what;
}

// Offset of the first marker segment of the given type, or 0.
size_t FindMarker(const Bytes& jpeg, uint8_t marker) {
    // Skips the two bytes of the start marker; from there each segment begins with 0xFF, its type
    // and a 2-byte length.
    size_t i = 2;
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
        if (jpeg[i + 1] == marker) return i;
        // After the start-of-scan segment comes entropy-coded data, which has no lengths to step
        // over. The match is tested first, so 0xDA itself can still be looked up.
        if (jpeg[i + 1] == 0xDA) break;
        // The big-endian length counts itself but not the marker, hence the extra 2: a JFIF
        // segment at 2 with length 16 leads to 2 + 2 + 16 = 20.
        i += 2 + (size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    }
    return 0;
}

class JpegFile : public ::testing::Test {
  protected:
    fs::path dir;
    fs::path ppm;

    void SetUp() override {
        // The process number and test name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("tintwise-jpeg-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ppm = dir / "pattern.ppm";
        // At 77 x 45 each row has 231 bytes and one of padding, and neither side is a multiple of
        // 8, so the blocks at the right and bottom edges are only partly covered.
        WritePpm(ppm, 77, 45);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The options go to the shell unquoted, so that one string can hold several of them.
    fs::path Cjpeg(const std::string& name, const std::string& options) {
        fs::path out = dir / name;
        Shell("cjpeg " + options + " -outfile " + Quote(out) + " " + Quote(ppm));
        return out;
    }
    // Bare names in no particular order; the tests use their number to notice leftover temporary
    // files.
    std::vector<fs::path> FilesInDir() const {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir))
            files.push_back(e.path().filename());
        return files;
    }
};

TEST_F(JpegFile, ReadsFilesOfOtherEncodersWithDjpegsPixels) {
    struct Case {
        std::string name, command;
    };
    const std::string in = Quote(ppm);
    // Covers full and reduced color resolution, restart markers, progressive scans and a file
    // stored as RGB without color conversion, from two different encoders.
    const std::vector<Case> cases = {
        {"cjpeg-420.jpg", "cjpeg -quality 85 -outfile OUT " + in},
        {"cjpeg-444.jpg", "cjpeg -sample 1x1 -outfile OUT " + in},
        {"cjpeg-422-restart.jpg", "cjpeg -sample 2x1 -restart 2 -optimize -outfile OUT " + in},
        {"cjpeg-progressive.jpg", "cjpeg -progressive -outfile OUT " + in},
        {"cjpeg-rgb.jpg", "cjpeg -rgb -outfile OUT " + in},
        {"magick-422.jpg", "convert " + in + " -quality 92 -sampling-factor 2x1 OUT"},
        {"magick-progressive.jpg", "convert " + in + " -interlace JPEG OUT"},
    };
    for (const Case& c : cases) {
        fs::path file = dir / c.name;
        std::string command = c.command;
        command.replace(command.find("OUT"), 3, Quote(file));
        Shell(command);
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        // The streamed text is evaluated only on failure, so OnlyMessage is not asked when no
        // message was shown.
        ASSERT_TRUE(LoadJpeg(file.string(), image)) << c.name << dialogs.OnlyMessage();
        EXPECT_TRUE(dialogs.messages.empty()) << c.name;
        EXPECT_EQ(image->Header->biBitCount, 24) << c.name;
        EXPECT_EQ(image->Header->biPlanes, 1) << c.name;
        // Every byte must agree with djpeg's, padding included; close colors are not enough.
        ExpectSamePixels(*image, DjpegBmp(file), c.name);
    }
}

TEST_F(JpegFile, DensityBecomesPixelsPerMetre) {
    const Bytes base = ReadAll(Cjpeg("base.jpg", ""));
    // The bytes patched below have fixed positions, which are right only if the JFIF segment
    // directly follows the start marker.
    ASSERT_EQ(FindMarker(base, 0xE0), 2u);
    // Unit 1 is dots per inch: 300 / 0.0254 = 11811. Unit 2 is dots per centimetre, times 100.
    // Unit 0 gives only a ratio, counted in multiples of 72 dots per inch: 2 x 72 / 0.0254 = 5669.
    // An unknown unit such as 3 gives 0. The cases with 65535 check that the largest densities
    // still fit the 32-bit fields.
    struct Case {
        int unit, x, y;
        int32_t xPels, yPels;
    };
    // JFIF APP0: unit at byte 13, densities big-endian at 14 and 16.
    for (Case c :
         {Case{1, 300, 300, 11811, 11811}, Case{1, 72, 150, 2835, 5906}, Case{0, 1, 1, 2835, 2835},
          Case{0, 2, 1, 5669, 2835}, Case{2, 118, 40, 11800, 4000}, Case{3, 300, 300, 0, 0},
          Case{0, 65535, 30000, 185768504, 85039370}, Case{1, 65535, 1, 2580118, 39},
          Case{2, 65535, 0, 6553500, 0}}) {
        // Each case patches a fresh copy, so nothing carries over from the one before.
        Bytes file = base;
        file[13] = uint8_t(c.unit);
        file[14] = uint8_t(c.x >> 8), file[15] = uint8_t(c.x);
        file[16] = uint8_t(c.y >> 8), file[17] = uint8_t(c.y);
        std::unique_ptr<TDIBImage> image;
        ASSERT_EQ(DecodeJpeg(file.data(), file.size(), image), TJpegStatus::jsOk) << c.unit;
        EXPECT_EQ(image->Header->biXPelsPerMeter, c.xPels) << c.unit << " " << c.x;
        EXPECT_EQ(image->Header->biYPelsPerMeter, c.yPels) << c.unit << " " << c.y;
    }

    // Without a JFIF marker the density counts as 1 x 1 aspect ratio: 72 dots per inch.
    Bytes noJfif(base.begin(), base.begin() + 2);
    // Leaves out the whole segment: 2 marker bytes and the 16 its length field counts.
    noJfif.insert(noJfif.end(), base.begin() + 2 + 2 + 16, base.end());
    ASSERT_EQ(FindMarker(noJfif, 0xE0), 0u);
    std::unique_ptr<TDIBImage> image;
    ASSERT_EQ(DecodeJpeg(noJfif.data(), noJfif.size(), image), TJpegStatus::jsOk);
    EXPECT_EQ(image->Header->biXPelsPerMeter, 2835);

    // ImageMagick's own 300 dpi file.
    fs::path magick = dir / "magick300.jpg";
    Shell("convert " + Quote(ppm) + " -units PixelsPerInch -density 300 " + Quote(magick));
    ASSERT_EQ(ReadJpegFile(magick.string(), image), TJpegStatus::jsOk);
    EXPECT_EQ(image->Header->biXPelsPerMeter, 11811);
}

TEST(JpegDensity, DotsPerCentimetreRoundHalfToEvenWithinTheField) {
    struct Case {
        int32_t pels;
        uint16_t dots;
    };
    // Pixels per metre are divided by 100. Ties go to the even number: 1.5 and 2.5 both become 2,
    // while 3.5 becomes 4. Negative values give 0, and 100,000 is held at 65535, the most the
    // 16-bit field can store.
    for (Case c : {Case{11811, 118}, Case{0, 0}, Case{2835, 28}, Case{150, 2}, Case{250, 2},
                   Case{350, 4}, Case{149, 1}, Case{-500, 0}, Case{10000000, 65535}})
        EXPECT_EQ(DotsPerCmFromPelsPerMeter(c.pels), c.dots) << c.pels;
}

TEST_F(JpegFile, WriterMatchesCjpegsBaselineAndStoresDotsPerCentimetre) {
    // The same pixels through cjpeg with the writer's settings give the same file after the
    // JFIF marker: same tables, DCT, Huffman coding, no restarts, sequential.
    for (int quality : {1, 30, 75, 100}) {
        // Must have the size of the fixture's PPM, since both are drawn by PatternPixel and cjpeg
        // compresses that file below.
        auto image = PatternImage(77, 45, 11811);
        fs::path ours = dir / ("ours" + std::to_string(quality) + ".jpg");
        ASSERT_EQ(WriteJpegFile(ours.string(), *image, quality), TJpegStatus::jsOk);
        // At low qualities such as 1, cjpeg would write quantization values above 255 without
        // -baseline, and the tables could not match.
        fs::path theirs = Cjpeg("cjpeg" + std::to_string(quality) + ".jpg",
                                "-quality " + std::to_string(quality) + " -baseline -dct int");
        Bytes a = ReadAll(ours), b = ReadAll(theirs);
        ASSERT_GT(a.size(), 20u);
        // Equal sizes are also what keeps std::equal within the second file.
        ASSERT_EQ(a.size(), b.size()) << quality;
        // The first 20 bytes are the start marker and the JFIF segment, where the density differs;
        // everything after them must be identical.
        EXPECT_TRUE(std::equal(a.begin() + 20, a.end(), b.begin() + 20)) << quality;
        EXPECT_EQ(a[13], 2) << quality; // density unit: dots per centimetre
    }

    // Independent readers of the density.
    auto image = PatternImage(20, 10, 11811);
    // Different values for the two directions reveal a swap; 40.49 dots per centimetre round to
    // 40.
    image->Header->biYPelsPerMeter = 4049;
    fs::path file = dir / "density.jpg";
    ASSERT_EQ(WriteJpegFile(file.string(), *image, 75), TJpegStatus::jsOk);
    EXPECT_EQ(Shell("identify -format '%U %x %y' " + Quote(file)), "PixelsPerCentimeter 118 40");
    auto pillow = [](const fs::path& path) {
        // Prints the density unit and values, 0 for a file that is not progressive, and the color
        // mode. Python's print ends the line, hence the \n in the expected texts, which identify's
        // output lacks.
        return Shell("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" +
                     path.string() + "'); print(im.info['jfif_unit'], im.info['jfif_density'], " +
                     "im.info.get('progressive', 0), im.mode)\"");
    };
    EXPECT_EQ(pillow(file), "2 (118, 40) 0 RGB\n");
    // An unknown resolution is stored as 0 with the unit still in centimetres.
    image->Header->biXPelsPerMeter = image->Header->biYPelsPerMeter = 0;
    ASSERT_EQ(WriteJpegFile(file.string(), *image, 75), TJpegStatus::jsOk);
    EXPECT_EQ(pillow(file), "2 (0, 0) 0 RGB\n");
}

TEST_F(JpegFile, SaveAndLoadRoundTrip) {
    ScriptedDialogs dialogs;
    dialogs.jpegQualityAnswers = {95};
    // Stays installed for the save and the load, so it collects two captions and two End calls,
    // one for each operation.
    RecordingProgress progress;
    auto image = PatternImage(77, 45, 11811, true);
    const std::string file = (dir / "round.jpg").string();
    // Passed by reference: SaveJpeg replaces the 40 with the 95 answered in the dialog.
    uint8_t quality = 40;
    ASSERT_TRUE(SaveJpeg(file, *image, quality));
    EXPECT_EQ(quality, 95);

    std::unique_ptr<TDIBImage> loaded;
    ASSERT_TRUE(LoadJpeg(file, loaded));
    EXPECT_TRUE(dialogs.messages.empty());
    // The captions show the bare file name, not the path handed in.
    EXPECT_EQ(progress.captions,
              (std::vector<std::string>{"Writing round.jpg", "Reading round.jpg"}));
    EXPECT_EQ(progress.ends, 2);
    ASSERT_FALSE(progress.steps.empty());
    for (float f : progress.steps)
        EXPECT_TRUE(f >= 0 && f <= 1) << f;

    ASSERT_EQ(loaded->Width(), 77);
    ASSERT_EQ(loaded->Height(), 45);
    EXPECT_EQ(loaded->Header->biXPelsPerMeter, 11800); // 118 dots per centimetre
    EXPECT_EQ(loaded->Header->biSize, 40u);
    EXPECT_EQ(loaded->Header->biCompression, 0u);
    // Quality 95 on a smooth picture: a few levels at most, padding bytes zero.
    double sumSquares = 0;
    int worst = 0;
    for (int y = 0; y < 45; ++y) {
        const uint8_t* a = image->TopRow(y);
        const uint8_t* b = loaded->TopRow(y);
        for (int i = 0; i < 77 * 3; ++i) {
            // The bytes are promoted to int before the subtraction, so negative differences do not
            // wrap.
            sumSquares += double(a[i] - b[i]) * (a[i] - b[i]);
            worst = std::max(worst, std::abs(a[i] - b[i]));
        }
        // The one padding byte, number 231 of the 232 in a row.
        for (int i = 77 * 3; i < loaded->RowStride(); ++i)
            EXPECT_EQ(b[i], 0);
    }
    // Peak signal-to-noise ratio in decibels over the color bytes; more than 40 means a mean
    // square error below about 6.5.
    double psnr = 10 * std::log10(255.0 * 255.0 / (sumSquares / (77 * 45 * 3)));
    EXPECT_GT(psnr, 40.0);
    EXPECT_LE(worst, 12);
    // The encoding loses detail, but the decoding must not differ: djpeg gets the same pixels from
    // the written file.
    ExpectSamePixels(*loaded, DjpegBmp(file), "round trip");
}

TEST_F(JpegFile, OpensGrayscaleCmykAndYcck) {
    fs::path gray = Cjpeg("gray.jpg", "-grayscale");
    fs::path ycck = dir / "ycck.jpg";
    Shell("convert " + Quote(ppm) + " -colorspace CMYK " + Quote(ycck));
    Bytes cmyk = ReadAll(ycck);
    // The Adobe segment, type 0xEE. Its transform byte comes after the marker (2), length (2), the
    // name Adobe (5), version (2) and two flag words (4), so at offset 15.
    size_t adobe = FindMarker(cmyk, 0xEE);
    ASSERT_GT(adobe, 0u);
    ASSERT_EQ(cmyk[adobe + 15], 2); // Adobe transform 2: YCCK
    // Only the label changes, not the coded data: the colors come out different, but the file
    // takes the decoder's path for plain CMYK.
    cmyk[adobe + 15] = 0;           // transform 0: plain CMYK
    WriteAll(dir / "cmyk.jpg", cmyk);

    // The pixels are compared with Pillow's in OpenInteropTest; here: they open as 24-bit
    // images, and the gray one stays gray.
    for (const char* name : {"gray.jpg", "ycck.jpg", "cmyk.jpg"}) {
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        ASSERT_TRUE(LoadJpeg((dir / name).string(), image)) << name << dialogs.OnlyMessage();
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(image->Header->biBitCount, 24);
    }
    std::unique_ptr<TDIBImage> image;
    ASSERT_EQ(ReadJpegFile((dir / "gray.jpg").string(), image), TJpegStatus::jsOk);
    // Three equal channels in each pixel mean that the expansion to 24 bits added no tint.
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) {
            const uint8_t* p = image->TopRow(y) + 3 * x;
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
        }
}

TEST_F(JpegFile, DamagedFilesGiveTheMessageOrAPartialImage) {
    const Bytes good = ReadAll(Cjpeg("good.jpg", "-quality 90"));
    const size_t sos = FindMarker(good, 0xDA);
    ASSERT_GT(sos, 0u);

    Bytes notJpeg(300, 0x41);
    Bytes cutInHeader(good.begin(), good.begin() + long(sos) - 10);
    Bytes zeroWidth = good;
    size_t sof = FindMarker(good, 0xC0);
    zeroWidth[sof + 7] = zeroWidth[sof + 8] = 0;
    Bytes badTable = good;
    size_t dht = FindMarker(good, 0xC4);
    badTable[dht + 5] = 0xFF; // Huffman table with more codes than there is room for
    const std::string text = "Some words, not a picture.\n";
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    // Content of another kind says what it is, as every reader does; a damaged JPEG keeps the
    // program's own words.
    const struct {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"empty.jpg", {}, "The file empty.jpg cannot be opened: it is not a JPEG file."},
        {"notjpeg.jpg", notJpeg, "The file notjpeg.jpg cannot be opened: it is not a JPEG file."},
        {"text.jpg", Bytes(text.begin(), text.end()),
         "The file text.jpg cannot be opened: it is not a JPEG file."},
        {"png.jpg", png,
         "The file png.jpg cannot be opened: its name says JPEG, but it holds a PNG picture."},
        {"cutinheader.jpg", cutInHeader, "File cutinheader.jpg read error"},
        {"zerowidth.jpg", zeroWidth, "File zerowidth.jpg read error"},
        {"badtable.jpg", badTable, "File badtable.jpg read error"},
    };
    for (const auto& c : cases) {
        WriteAll(dir / c.name, c.bytes);
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        EXPECT_FALSE(LoadJpeg((dir / c.name).string(), image)) << c.name;
        EXPECT_EQ(image, nullptr) << c.name;
        EXPECT_EQ(dialogs.OnlyMessage(), c.message);
    }

    // A file cut inside the picture data loads the part that is there, the rest as libjpeg fills
    // it, exactly like djpeg; so does one with damaged entropy-coded bytes. Either way the user
    // is told, and the caller learns that the picture is not whole.
    Bytes truncated(good.begin(), good.begin() + long(sos + (good.size() - sos) / 2));
    Bytes scrambled = good;
    for (size_t i = sos + 40; i < scrambled.size() - 2; i += 37)
        if (scrambled[i - 1] != 0xFF && scrambled[i] != 0xFF && scrambled[i] != 0xA5)
            scrambled[i] ^= 0x5A; // no new markers, only damaged codes
    for (const auto& [name, bytes] :
         {std::pair{"truncated.jpg", truncated}, std::pair{"scrambled.jpg", scrambled}}) {
        WriteAll(dir / name, bytes);
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        bool damaged = false;
        ASSERT_TRUE(LoadJpeg((dir / name).string(), image, &damaged)) << name;
        EXPECT_TRUE(damaged) << name;
        ASSERT_EQ(dialogs.messages.size(), 1u) << name;
        EXPECT_EQ(dialogs.messages[0].kind, "Warning");
        EXPECT_EQ(dialogs.messages[0].text, std::string("The file ") + name +
                                                " is damaged or incomplete. The part that could "
                                                "not be read is shown in gray.");
        ExpectSamePixels(*image, DjpegBmp(dir / name), name);
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TDIBImage> image;
    EXPECT_FALSE(LoadJpeg((dir / "missing" / "none.jpg").string(), image));
    EXPECT_EQ(dialogs.OnlyMessage(), "File none.jpg read error");
}

TEST_F(JpegFile, HugeHeaderIsRefusedBeforeAllocating) {
    Bytes file = ReadAll(Cjpeg("small.jpg", ""));
    size_t sof = FindMarker(file, 0xC0);
    ASSERT_GT(sof, 0u);
    // 65500 x 65500 pixels would need 12.9 GB.
    file[sof + 5] = file[sof + 7] = 0xFF;
    file[sof + 6] = file[sof + 8] = 0xDC;
    WriteAll(dir / "huge.jpg", file);
    ScriptedDialogs dialogs;
    std::unique_ptr<TDIBImage> image;
    EXPECT_FALSE(LoadJpeg((dir / "huge.jpg").string(), image));
    EXPECT_EQ(
        dialogs.OnlyMessage(),
        "The file huge.jpg cannot be opened: the picture is too large: 65500 × 65500 pixels.");

    Bytes small = ReadAll(dir / "small.jpg");
    EXPECT_EQ(DecodeJpeg(small.data(), small.size(), image, 77 * 3 * 45),
              TJpegStatus::jsOutOfMemory); // stride 232, not 231
    EXPECT_EQ(DecodeJpeg(small.data(), small.size(), image, 232 * 45), TJpegStatus::jsOk);
}

TEST_F(JpegFile, ProgressiveFileMustFitWithItsCoefficients) {
    // A few hundred bytes declaring 45000 x 45000 pixels in progressive scans: the pixels (6 GB)
    // and libjpeg's coefficients (12 GB) are refused before either is allocated.
    Bytes file = ReadAll(Cjpeg("progressive.jpg", "-progressive -sample 1x1"));
    size_t sof = FindMarker(file, 0xC2);
    ASSERT_GT(sof, 0u);
    file[sof + 5] = file[sof + 7] = 0xAF; // 45000 = 0xAFC8
    file[sof + 6] = file[sof + 8] = 0xC8;
    WriteAll(dir / "huge.jpg", file);
    ScriptedDialogs dialogs;
    std::unique_ptr<TDIBImage> image;
    EXPECT_FALSE(LoadJpeg((dir / "huge.jpg").string(), image));
    EXPECT_EQ(
        dialogs.OnlyMessage(),
        "The file huge.jpg cannot be opened: the picture is too large: 45000 × 45000 pixels.");

    // 77 x 45 pixels: a block of 232 x 45 bytes, and 10 x 6 blocks of 128 bytes per component
    // buffered by libjpeg.
    Bytes progressive = ReadAll(dir / "progressive.jpg");
    Bytes baseline = ReadAll(Cjpeg("baseline.jpg", "-sample 1x1"));
    const int64_t pixels = 232 * 45, coefficients = 3 * 10 * 6 * 128;
    EXPECT_EQ(DecodeJpeg(baseline.data(), baseline.size(), image, pixels), TJpegStatus::jsOk);
    EXPECT_EQ(DecodeJpeg(progressive.data(), progressive.size(), image, pixels + coefficients - 1),
              TJpegStatus::jsOutOfMemory);
    EXPECT_EQ(DecodeJpeg(progressive.data(), progressive.size(), image, pixels + coefficients),
              TJpegStatus::jsOk);
}

// Files the fuzz harness found troublesome decode cleanly (to an image or an error).
TEST(JpegCrashers, DecodeCleanly) {
    const std::string data = TestDataDir();
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(data) / "crashers" / "jpeg")) {
        Bytes bytes = ReadAll(entry.path());
        std::unique_ptr<TDIBImage> image;
        TJpegStatus status = DecodeJpeg(bytes.data(), bytes.size(), image);
        // Damaged input may decode or be reported as corrupt; any other status fails.
        EXPECT_TRUE(status == TJpegStatus::jsOk || status == TJpegStatus::jsCorrupt)
            << entry.path();
        ++count;
    }
    // Keeps the test from passing on an empty folder, where the loop would check nothing.
    EXPECT_GT(count, 0u);
}

TEST_F(JpegFile, CancelWhileReadingOpensNothing) {
    // Sequential and progressive files are both tried, because the latter are decoded in several
    // passes with progress calls of their own.
    for (const char* options : {"", "-progressive"}) {
        fs::path file = Cjpeg("cancel.jpg", options);
        ScriptedDialogs dialogs;
        RecordingProgress progress;
        progress.stopAt = 3;
        std::unique_ptr<TDIBImage> image;
        EXPECT_FALSE(LoadJpeg(file.string(), image)) << options;
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(progress.steps.size(), 3u) << options; // nothing asked after the stop
        EXPECT_EQ(progress.ends, 1);
        // A cancelled load is reported with the same words as a file that cannot be read.
        EXPECT_EQ(dialogs.OnlyMessage(), "File cancel.jpg read error");
    }
}

// A picture of some megabytes, with padding after each row: its block is filled while another
// core brings the block's pages in. The pixels are djpeg's, and a cancel half way stops both.
TEST_F(JpegFile, LargePictureHasDjpegsPixelsAndCancelsCleanly) {
    // Two threads let the second one touch the block's pages while the first decodes. The setting
    // outlives the test, so it is set back to 0 at the end.
    SetThreadCount(2);
    const fs::path large = dir / "large.ppm";
    // A row of 2211 pixels has 6633 bytes and 3 of padding, which makes 9,954,000 bytes for the
    // block.
    WritePpm(large, 2211, 1500);
    const fs::path file = dir / "large.jpg";
    Shell("cjpeg -outfile " + Quote(file) + " " + Quote(large));
    {
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        ASSERT_TRUE(LoadJpeg(file.string(), image)) << dialogs.OnlyMessage();
        ExpectSamePixels(*image, DjpegBmp(file), "large.jpg");
    }
    {
        ScriptedDialogs dialogs;
        RecordingProgress progress;
        progress.stopAt = 40;
        std::unique_ptr<TDIBImage> image;
        EXPECT_FALSE(LoadJpeg(file.string(), image));
        EXPECT_EQ(image, nullptr);
        // Exactly 40 calls: decoding stops at the first refusal and does not ask again.
        EXPECT_EQ(progress.steps.size(), 40u);
    }
    SetThreadCount(0);
}

TEST_F(JpegFile, FailedOrCancelledSaveKeepsTheOldFile) {
    const fs::path target = dir / "keep.jpg";
    // Not a JPEG on purpose: any byte written to the target would show in the comparison.
    const Bytes old = {'o', 'l', 'd'};
    WriteAll(target, old);
    auto image = PatternImage(64, 64, 0);

    { // Cancel in the middle of the encoding.
        ScriptedDialogs dialogs;
        dialogs.jpegQualityAnswers = {80};
        RecordingProgress progress;
        progress.stopAt = 10;
        uint8_t quality = 75;
        EXPECT_FALSE(SaveJpeg(target.string(), *image, quality));
        EXPECT_EQ(quality, 80); // the choice is kept even though the write was stopped
        EXPECT_EQ(dialogs.OnlyMessage(), "File keep.jpg write error");
        EXPECT_EQ(progress.captions, std::vector<std::string>{"Writing keep.jpg"});
        EXPECT_EQ(progress.ends, 1);
    }
    { // Cancel in the quality dialog: nothing happens, nothing is said.
        // With no quality answer scripted, the dialog counts as cancelled.
        ScriptedDialogs dialogs;
        uint8_t quality = 75;
        EXPECT_FALSE(SaveJpeg(target.string(), *image, quality));
        EXPECT_EQ(quality, 75);
        EXPECT_TRUE(dialogs.messages.empty());
    }
    // Checked after both failed saves: neither may have touched the target.
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(FilesInDir().size(), 2u); // pattern.ppm and keep.jpg, no temporary left behind

    { // A folder that does not exist.
        ScriptedDialogs dialogs;
        dialogs.jpegQualityAnswers = {80};
        uint8_t quality = 75;
        // The parent folder is missing, so the file cannot even be created. This message gives the
        // full path, unlike the write error above.
        const std::string missing = (dir / "no" / "such.jpg").string();
        EXPECT_FALSE(SaveJpeg(missing, *image, quality));
        EXPECT_EQ(dialogs.OnlyMessage(), "Can't create file " + missing);
    }
    { // Success replaces the old file and keeps its permissions.
        // Read and write for the owner and read for the group, set beforehand so that a
        // replacement file with other permissions would be noticed.
        fs::permissions(target,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        ScriptedDialogs dialogs;
        dialogs.jpegQualityAnswers = {80};
        uint8_t quality = 75;
        EXPECT_TRUE(SaveJpeg(target.string(), *image, quality));
        EXPECT_TRUE(dialogs.messages.empty());
        std::unique_ptr<TDIBImage> loaded;
        EXPECT_EQ(ReadJpegFile(target.string(), loaded), TJpegStatus::jsOk);
        EXPECT_EQ(fs::status(target).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(FilesInDir().size(), 2u);
    }
    { // Through a symbolic link the file it points to is replaced; the link stays.
        fs::create_symlink(target, dir / "link.jpg");
        // Puts the old contents back, since the save before this one replaced them; otherwise the
        // comparison below would prove nothing.
        WriteAll(target, old);
        ScriptedDialogs dialogs;
        dialogs.jpegQualityAnswers = {80};
        uint8_t quality = 75;
        EXPECT_TRUE(SaveJpeg((dir / "link.jpg").string(), *image, quality));
        EXPECT_TRUE(fs::is_symlink(dir / "link.jpg"));
        EXPECT_NE(ReadAll(target), old);
        // The picture, the target and the link, with no temporary file among them.
        EXPECT_EQ(FilesInDir().size(), 3u);
    }
}

TEST(JpegProgress, PercentOfAllPasses) {
    // The arguments are the position within a pass, its limit, the passes already done and the
    // number of passes.
    EXPECT_EQ(JpegProgressPercent(0, 100, 0, 1), 0);
    EXPECT_EQ(JpegProgressPercent(50, 100, 0, 1), 50);
    EXPECT_EQ(JpegProgressPercent(1, 3, 1, 2), 67);  // (1/3 + 1) / 2
    // Ties go to the even number, so 0.5 becomes 0 here and 1.5 becomes 2 in the next line.
    EXPECT_EQ(JpegProgressPercent(1, 200, 0, 1), 0); // 0.5 % rounds to even
    EXPECT_EQ(JpegProgressPercent(3, 200, 0, 1), 2); // 1.5 %
    // A limit of 0 must give 0 and not a division by zero.
    EXPECT_EQ(JpegProgressPercent(5, 0, 0, 1), 0);   // no limit known yet
}

} // namespace
