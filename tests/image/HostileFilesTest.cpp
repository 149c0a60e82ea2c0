// Small files that claim large pictures: each is refused quickly and cheaply (nothing large is
// even reserved) with one message naming it, or opens at the cost of its picture. Every read runs
// in a child process of its own, whose rise in resident memory is measured.
#include "image/BmpFile.h"
#include "image/ImageFiles.h"
#include "image/JpegFile.h"
#include "image/PngFile.h"
#include "image/TiffFallback.h"
#include "image/WebpFile.h"
#include "support/PeakMemory.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

constexpr int64_t kMB = int64_t(1) << 20;
// What a refusal may cost at most.
constexpr int64_t kRefusalBytes = 400 * kMB;

std::string Crasher(const std::string& name) {
    return TestDataDir() + "/crashers/" + name;
}

// Loads through the entry the program uses for the file's kind; the one message shown comes back
// as the text.
bool Load(const std::string& file, std::string& text, std::unique_ptr<TDIBImage>& image) {
    ScriptedDialogs dialogs;
    TLoadNotes notes;
    const std::string ext = LowerExtension(file);
    bool ok = false;
    if (ext == ".png")
        ok = LoadPng(file, image);
    else if (ext == ".jpg")
        ok = LoadJpeg(file, image);
    else if (ext == ".bmp")
        ok = LoadBitmap(file, image);
    else if (ext == ".webp")
        ok = LoadWebp(file, image, notes);
    else if (ext == ".tif") {
        const TTiffFallbackResult read = ReadTiffFileThroughLibtiff(file, image);
        ok = read.Ok;
        if (!ok) dialogs.ShowError(read.Reason);
    }
    text = dialogs.messages.empty() ? "" : dialogs.messages.back().text;
    return ok;
}

TEST(HostileFiles, ClaimsTheDataCannotHoldAreRefusedCheaply) {
    const struct {
        const char* file;
        std::string message;
    } cases[] = {
        {"png/square-header-no-data.png",
         "The file square-header-no-data.png cannot be opened: its image data is far too short "
         "for a picture of 46341 × 46341 pixels."},
        {"png/tall-header-no-data.png",
         "The file tall-header-no-data.png cannot be opened: its image data is far too short for "
         "a picture of 1 × 2147483647 pixels."},
        // libpng reserved a chunk's claimed length before finding the file ends.
        {"png/text-chunk-past-the-end.png",
         "The file text-chunk-past-the-end.png cannot be opened: it is damaged (the file ends too "
         "early)."},
        {"jpeg/square-frame-no-data.jpg",
         "The file square-frame-no-data.jpg cannot be opened: its picture data is far too short "
         "for a picture of 46341 × 46341 pixels."},
        {"tiff/one-short-strip.tif",
         "its image data is far too short for a picture of 40000 × 40000 pixels."},
        {"tiff/one-short-strip-gray.tif",
         "its image data is far too short for a picture of 40000 × 40000 pixels."},
        // libtiff cleared a strip's buffer of 900 MB before the codec failed.
        {"tiff/one-short-zstd-strip.tif",
         "its image data is far too short for a picture of 30000 × 30000 pixels."},
        {"bmp/stride-2gib-no-data.bmp",
         "The file stride-2gib-no-data.bmp cannot be opened: Bitmap read error."},
        {"bmp/stride-4gib-no-data.bmp",
         "The file stride-4gib-no-data.bmp cannot be opened: Bitmap read error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TChildRun run = RunInChild([&](std::string& text) {
            std::unique_ptr<TDIBImage> image;
            return Load(Crasher(c.file), text, image);
        });
        ASSERT_TRUE(run.Finished);
        EXPECT_FALSE(run.Answer);
        EXPECT_EQ(run.Text, c.message);
        EXPECT_LT(run.PeakRiseBytes, kRefusalBytes);
        EXPECT_LT(run.ReservedRiseBytes, kRefusalBytes);
    }
}

// A lossless WebP of 16383 × 16383 in 38 bytes is a true picture: it opens at the cost of the
// picture, decoded straight into its rows.
TEST(HostileFiles, HugeLosslessWebpOpensAtThePictureCost) {
    const std::string file = Crasher("webp/lossless-16383-square.webp");
    const TChildRun run = RunInChild(
        [&](std::string& text) {
            std::unique_ptr<TDIBImage> image;
            if (!Load(file, text, image)) return false;
            // One pixel from the middle, as Pillow wrote it.
            const uint8_t* p = image->TopRow(8191) + 3 * 8191;
            text = std::to_string(image->Width()) + "x" + std::to_string(image->Height()) + " " +
                   std::to_string(p[2]) + "," + std::to_string(p[1]) + "," + std::to_string(p[0]);
            return true;
        },
        int64_t(4) << 30);
    ASSERT_TRUE(run.Finished);
    ASSERT_TRUE(run.Answer) << run.Text;
    EXPECT_EQ(run.Text, "16383x16383 90,140,200");
    const int64_t picture = (int64_t(16383) * 3 + 3) / 4 * 4 * 16383;
    if (kMeasuresOwnMemory) {
        EXPECT_LT(run.PeakRiseBytes, int64_t(1.1 * double(picture)) + 150 * kMB);
    }
}

// A picture in one large strip opens at the cost of the picture and a band: plain RGB is decoded
// row by row, other kinds in bands of libtiff's conversion. The pixels are libtiff's own.
TEST(HostileFiles, OneStripTiffsOpenAtThePictureCost) {
    TempFolder folder;
    const struct {
        const char* file;
        uint32_t width, height;
        uint16_t samples;
    } cases[] = {{"rgb.tif", 8000, 8000, 3}, {"gray.tif", 9000, 9000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = folder.File(c.file);
        TIFF* tif = TIFFOpen(file.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, c.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, c.height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                     c.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_COMPRESSION,
                     c.samples == 3 ? COMPRESSION_LZW : COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, c.height);
        std::vector<uint8_t> row(size_t(c.width) * c.samples);
        for (uint32_t y = 0; y < c.height; ++y) {
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = uint8_t((i / 64 + y / 64) * 37);
            ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
        }
        TIFFClose(tif);

        const TChildRun run = RunInChild([&](std::string& text) {
            std::unique_ptr<TDIBImage> image;
            const TTiffFallbackResult read = ReadTiffFileThroughLibtiff(file, image);
            text = read.Ok ? std::to_string(image->ImageSize()) : read.Reason;
            return read.Ok;
        });
        ASSERT_TRUE(run.Finished);
        ASSERT_TRUE(run.Answer) << run.Text;
        if (kMeasuresOwnMemory) {
            EXPECT_LT(run.PeakRiseBytes, int64_t(1.1 * double(std::stoll(run.Text))) + 150 * kMB);
        }

        // Every 997th pixel against libtiff's own conversion.
        std::unique_ptr<TDIBImage> image;
        ASSERT_TRUE(ReadTiffFileThroughLibtiff(file, image).Ok);
        TIFF* oracle = TIFFOpen(file.c_str(), "r");
        std::vector<uint32_t> rgba(size_t(c.width) * c.height);
        ASSERT_EQ(TIFFReadRGBAImageOriented(oracle, c.width, c.height, rgba.data(),
                                            ORIENTATION_TOPLEFT, 1),
                  1);
        TIFFClose(oracle);
        for (size_t i = 0; i < rgba.size(); i += 997) {
            const uint8_t* p = image->TopRow(int(i / c.width)) + 3 * (i % c.width);
            ASSERT_EQ(p[0], TIFFGetB(rgba[i])) << i;
            ASSERT_EQ(p[1], TIFFGetG(rgba[i])) << i;
            ASSERT_EQ(p[2], TIFFGetR(rgba[i])) << i;
        }
    }
}

// The bounds leave every real file alone: data as compressible as deflate allows still opens,
// and a cut JPEG still opens with its gray rest.
TEST(HostileFiles, FilesAtTheBoundsOpen) {
    TempFolder folder;
    constexpr const char* kMake = R"(
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
w, h = 3000, 2000
rows = (b'\0' + b'\x80' * (3 * w)) * h
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b'')
open(sys.argv[1] + '/flat.png', 'wb').write(png)
from PIL import Image
Image.new('RGB', (3000, 2000), (128, 128, 128)).save(sys.argv[1] + '/flat.jpg', quality=50)
Image.new('RGB', (3000, 2000), (128, 128, 128)).save(sys.argv[1] + '/flat-progressive.jpg',
                                                      quality=50, progressive=True)
Image.new('RGB', (3000, 2000), (128, 128, 128)).save(sys.argv[1] + '/flat.tif',
                                                      compression='tiff_adobe_deflate')
)";
    std::ofstream(folder.File("make.py")) << kMake;
    ASSERT_EQ(
        std::system(
            ("/usr/bin/python3 " + folder.File("make.py") + " " + folder.Path().string()).c_str()),
        0);
    for (const char* file : {"flat.png", "flat.jpg", "flat-progressive.jpg", "flat.tif"}) {
        SCOPED_TRACE(file);
        std::string text;
        std::unique_ptr<TDIBImage> image;
        ASSERT_TRUE(Load(folder.File(file), text, image)) << text;
        EXPECT_EQ(image->Width(), 3000);
        const uint8_t* p = image->TopRow(1999) + 3 * 2999;
        EXPECT_NEAR(p[0], 128, 1);
    }
    // Half of a flat photo's data is far above the floor: it opens, the rest gray, with a note.
    std::vector<uint8_t> bytes = ReadWholeFile(folder.File("flat.jpg"));
    bytes.resize(bytes.size() / 2);
    WriteWholeFile(folder.File("half.jpg"), bytes);
    ScriptedDialogs dialogs;
    std::unique_ptr<TDIBImage> image;
    bool damaged = false;
    ASSERT_TRUE(LoadJpeg(folder.File("half.jpg"), image, &damaged)) << dialogs.OnlyMessage();
    EXPECT_TRUE(damaged);
}

// LogLuv and LogL pictures hold logarithms of light, stored as signed numbers; libtiff's
// conversion gives their colours.
TEST(HostileFiles, LogLuvTiffOpensThroughLibtiff) {
    TempFolder folder;
    constexpr uint32_t kWidth = 7, kHeight = 3;
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "LogLuv" : "LogL");
        const std::string file = folder.File(colour ? "logluv.tif" : "logl.tif");
        TIFF* tif = TIFFOpen(file.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_SGILOG);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, colour ? 3 : 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, colour ? PHOTOMETRIC_LOGLUV : PHOTOMETRIC_LOGL);
        // A mid gray: XYZ of the D65 white scaled to Y = 0.2, or its log-luminance in 16 bits,
        // 256 * (log2(0.2) + 64).
        TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT,
                     colour ? SGILOGDATAFMT_FLOAT : SGILOGDATAFMT_16BIT);
        std::vector<float> xyz(kWidth * 3);
        std::vector<int16_t> luminance(kWidth, int16_t(std::lround(256 * (std::log2(0.2) + 64))));
        for (uint32_t x = 0; x < kWidth; ++x)
            xyz[3 * x] = 0.9505f * 0.2f, xyz[3 * x + 1] = 0.2f, xyz[3 * x + 2] = 1.089f * 0.2f;
        for (uint32_t y = 0; y < kHeight; ++y)
            ASSERT_EQ(TIFFWriteScanline(tif,
                                        colour ? static_cast<void*>(xyz.data())
                                               : static_cast<void*>(luminance.data()),
                                        y, 0),
                      1);
        TIFFClose(tif);

        std::unique_ptr<TDIBImage> image;
        const TTiffFallbackResult read = ReadTiffFileThroughLibtiff(file, image);
        ASSERT_TRUE(read.Ok) << read.Reason;
        EXPECT_EQ(image->Width(), int(kWidth));
        EXPECT_EQ(image->Height(), int(kHeight));
        // The colours libtiff's own conversion gives, pixel for pixel.
        std::vector<uint32_t> rgba(kWidth * kHeight);
        TIFF* oracle = TIFFOpen(file.c_str(), "r");
        ASSERT_NE(oracle, nullptr);
        ASSERT_EQ(
            TIFFReadRGBAImageOriented(oracle, kWidth, kHeight, rgba.data(), ORIENTATION_TOPLEFT, 1),
            1);
        TIFFClose(oracle);
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint8_t* p = image->TopRow(int(y)) + 3 * x;
                const uint32_t q = rgba[y * kWidth + x];
                EXPECT_EQ(p[0], TIFFGetB(q));
                EXPECT_EQ(p[1], TIFFGetG(q));
                EXPECT_EQ(p[2], TIFFGetR(q));
            }
        // Neither black nor white.
        const uint8_t* p = image->TopRow(1) + 3 * 3;
        EXPECT_GT(p[1], 20);
        EXPECT_LT(p[1], 250);
    }
}

} // namespace
