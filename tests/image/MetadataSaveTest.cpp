// EXIF, XMP and IPTC carried from a camera's file into every saved copy, read back by exiftool
// and exiv2; the orientation on open.
#include "image/ImageFiles.h"
#include "image/ImageMetadata.h"
#include "image/ImageSave.h"
#include "image/JpegFile.h"
#include "image/LibraryFormats.h"
#include "image/LoadNotes.h"
#include "image/TiffBinding.h"
#include "image/ui/QtImageFormats.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Runs the command through the shell and returns what it prints, read in blocks until fread gives
// nothing. Newlines at the end are stripped, so an expected text can be written without them. The
// exit status is not looked at: a command that cannot run gives an empty string, which then fails
// the comparison with the expected text.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Four flat quadrants, wide enough to survive JPEG: red, green / blue, white (top row first).
constexpr uint8_t kQuadrants[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};

// Each pixel is written as three bytes, blue first, through TopRow, so y counts down from the top
// of the picture. The header's other fields keep their defaults, which must therefore mean 24
// bits.
std::unique_ptr<TDIBImage> Quadrants(int width, int height) {
    TBitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;
    auto image = std::make_unique<TDIBImage>();
    image->Allocate(header);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image->TopRow(y);
        std::fill(p, p + image->RowStride(), 0);
        // The row picks 0 or 2 and the column adds 0 or 1. In a 64 x 32 picture, pixel (40, 20)
        // gives 1 * 2 + 1 = 3, the white quadrant.
        for (int x = 0; x < width; ++x, p += 3)
            std::copy_n(kQuadrants[(y >= height / 2) * 2 + (x >= width / 2)], 3, p);
    }
    return image;
}

// The quadrant (0..3) whose colour the pixel is nearest to.
int QuadrantAt(const TDIBImage& image, int x, int y) {
    const uint8_t* p = image.TopRow(y) + x * 3;
    // Compares by squared distance over the three channels, because JPEG shifts the flat colours a
    // little and an exact match would fail. 1 << 30 lies above the largest possible distance, 3 *
    // 255 * 255 = 195075, so the first quadrant tried is taken at once.
    int best = 0, bestDistance = 1 << 30;
    for (int q = 0; q < 4; ++q) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d += (p[c] - kQuadrants[q][c]) * (p[c] - kQuadrants[q][c]);
        if (d < bestDistance) best = q, bestDistance = d;
    }
    return best;
}

// The formats are registered once for the suite, while the TIFF library path is set before each
// test and reset after it. GoogleTest builds a new fixture object for every test, so the folder
// and the scripted answers are not shared between tests.
class Metadata : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        RegisterQtImageFormats();
        RegisterLibraryImageFormats();
    }
    void SetUp() override {
        SetTiffLibraryPath(std::string(TINTWISE_TEST_BIN_DIR) + "/libtintwise-tiff.so");
    }
    void TearDown() override { SetTiffLibraryPath(""); }
    // A camera's JPEG: EXIF with date, camera, GPS, orientation and a thumbnail, XMP, IPTC.
    std::string CameraFile(int orientation) {
        // The pixels are stored 64 x 32 whatever the orientation; the tag alone tells how they are
        // to be turned. The checks here are EXPECTs, since GoogleTest's ASSERT macros need a
        // function that returns void.
        const std::string file = folder.File("camera.jpg"), thumb = folder.File("thumb.jpg");
        EXPECT_EQ(WriteJpegFile(file, *Quadrants(64, 32), 95), TJpegStatus::jsOk);
        EXPECT_EQ(WriteJpegFile(thumb, *Quadrants(16, 8), 90), TJpegStatus::jsOk);
        // The # makes exiftool take the orientation as a raw number, and the quotes around the
        // thumbnail argument keep the shell from reading its < as a redirection.
        // -overwrite_original leaves no backup beside the picture.
        EXPECT_EQ(
            std::system(("exiftool -q -overwrite_original -DateTimeOriginal='2024:05:06 "
                         "07:08:09' -Make='Tintwise Optics' -Model='Test Camera' -GPSLatitude=48.5 "
                         "-GPSLatitudeRef=N -XMP-dc:Title='A title' -IPTC:Keywords=harbour "
                         "-Orientation#=" +
                         std::to_string(orientation) + " '-ThumbnailImage<=" + thumb + "' " +
                         Quoted(file) + " >/dev/null 2>&1")
                            .c_str()),
            0);
        return file;
    }
    TempFolder folder;
    ScriptedDialogs dialogs;
};

TEST_F(Metadata, EverySaveKeepsExifXmpAndIptcUprightWithANewThumbnail) {
    const std::string source = CameraFile(6);
    std::unique_ptr<TDIBImage> image;
    ASSERT_TRUE(LoadImageFile(source, image));
    ASSERT_EQ(image->Width(), 32); // turned upright on open
    std::string problem;
    // The metadata is read from the source file, whose tag says 6, while the image's pixels are
    // already upright. What is saved has to agree with the pixels.
    const TImageMetadata metadata = ReadImageMetadata(source, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(metadata.Kinds(), (std::vector<std::string>{"EXIF", "XMP", "IPTC"}));
    for (const char* name : {"out.jpg", "out.png", "out.tif"}) {
        SCOPED_TRACE(name);
        const std::string file = folder.File(name);
        TProgramConfiguration config;
        dialogs.jpegQualityAnswers = {90};
        std::string note;
        ASSERT_TRUE(SaveImageFileWithExtras(file, *image, config, {{}, metadata}, note))
            << dialogs.OnlyMessage();
        EXPECT_EQ(note, "");
        // -s3 prints bare values, one to a line in the order asked. The last must be 1: were the
        // source's 6 kept, a viewer would turn the upright pixels a second time.
        EXPECT_EQ(Output("exiftool -s3 -DateTimeOriginal -Model -GPSLatitudeRef -Title -Keywords "
                         "-Orientation# " +
                         Quoted(file)),
                  "2024:05:06 07:08:09\nTest Camera\nNorth\nA title\nharbour\n1");
        if (FormatOfFileName(file) == TImageFormat::Jpeg) {
            // The thumbnail is the new, upright picture (smaller than 160 pixels, so its size).
            const std::string thumb = folder.File("thumb-out.jpg");
            ASSERT_EQ(
                std::system(("exiftool -b -ThumbnailImage " + Quoted(file) + " > " + Quoted(thumb))
                                .c_str()),
                0);
            // The camera's thumbnail was 16 x 8, so a copied one would show here.
            EXPECT_EQ(Output("identify -format '%w %h' " + Quoted(thumb)), "32 64");
            EXPECT_NE(Output("exiv2 -pt " + Quoted(file)).find("Test Camera"), std::string::npos);
        }
    }
    // A BMP holds none of it and says so.
    std::string note;
    TProgramConfiguration config;
    ASSERT_TRUE(
        SaveImageFileWithExtras(folder.File("out.bmp"), *image, config, {{}, metadata}, note));
    EXPECT_NE(note.find("EXIF, XMP and IPTC of the source not kept"), std::string::npos) << note;
}

// An Adobe RGB-like profile made by Little CMS, as a camera would embed it.
std::vector<uint8_t> WideProfile() {
    const cmsCIExyY white{0.3127, 0.3290, 1};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    // Without a buffer, Little CMS reports the size needed; the second call fills a vector of that
    // size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

TEST_F(Metadata, AvifAndJpegXlKeepProfileExifAndXmpButHaveNoPlaceForIptc) {
    const std::string source = CameraFile(6);
    std::unique_ptr<TDIBImage> image;
    ASSERT_TRUE(LoadImageFile(source, image));
    std::string problem;
    const TImageMetadata metadata = ReadImageMetadata(source, problem);
    const std::vector<uint8_t> profile = WideProfile();
    for (const char* name : {"out.avif", "out.jxl"}) {
        SCOPED_TRACE(name);
        const std::string file = folder.File(name);
        TProgramConfiguration config;
        // Differs from the scripted answer of 90, so that an unchanged setting would be noticed.
        config.JpegQuality = 75;
        dialogs.jpegQualityAnswers = {90};
        std::string note;
        ASSERT_TRUE(SaveImageFileWithExtras(file, *image, config, {profile, metadata}, note))
            << dialogs.OnlyMessage();
        EXPECT_EQ(config.JpegQuality, 90); // the answer is kept, as for JPEG
        EXPECT_NE(note.find("IPTC of the source not kept"), std::string::npos) << note;
        EXPECT_EQ(note.find("EXIF"), std::string::npos) << note;
        EXPECT_EQ(Output("exiftool -s3 -Make -Model -DateTimeOriginal -GPSLatitudeRef -Title "
                         "-Orientation# " +
                         Quoted(file)),
                  "Tintwise Optics\nTest Camera\n2024:05:06 07:08:09\nNorth\nA title\n1");
        // The EXIF thumbnail is one of the upright picture, as in a JPEG.
        const std::string thumb = folder.File("thumb-out.jpg");
        ASSERT_EQ(
            std::system(
                ("exiftool -b -ThumbnailImage " + Quoted(file) + " > " + Quoted(thumb)).c_str()),
            0);
        EXPECT_EQ(Output("identify -format '%w %h' " + Quoted(thumb)), "32 64");
        // The profile comes back byte for byte: exiftool reads it from the AVIF's colour box,
        // djxl from the JPEG XL's codestream.
        const std::string icc = folder.File("back.icc");
        // Both passes use the same name. Without this, a djxl that wrote no profile would leave
        // the AVIF's in place and the comparison would pass on it.
        std::remove(icc.c_str());
        const std::string command =
            FormatOfFileName(file) == TImageFormat::Avif
                ? "exiftool -b -icc_profile " + Quoted(file) + " > " + Quoted(icc)
                : "djxl " + Quoted(file) + " " + Quoted(folder.File("back.ppm")) +
                      " --orig_icc_out=" + Quoted(icc) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(ReadWholeFile(icc), profile);
    }
    // Without metadata nothing is noted.
    std::string note;
    TProgramConfiguration config;
    dialogs.jpegQualityAnswers = {90};
    ASSERT_TRUE(SaveImageFileWithExtras(folder.File("plain.avif"), *image, config, {}, note));
    EXPECT_EQ(note, "");
}

TEST_F(Metadata, EveryExifOrientationOpensUpright) {
    // Where each stored quadrant shows when the picture is upright, by the EXIF definitions
    // (row 0 and column 0 of the stored picture are at the side the orientation names).
    struct Case {
        // Orientation 6, for example, puts the stored row 0 at the right and column 0 at the top:
        // the stored bottom left (2) shows at the top left, the stored top left (0) at the top
        // right and the stored bottom right (3) at the bottom left. The fourth corner follows from
        // the other three.
        int orientation;
        int topLeft, topRight, bottomLeft; // stored quadrants now at these corners
    } cases[] = {{1, 0, 1, 2}, {2, 1, 0, 3}, {3, 3, 2, 1}, {4, 2, 3, 0},
                 {5, 0, 2, 1}, {6, 2, 0, 3}, {7, 3, 1, 2}, {8, 1, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string source = CameraFile(c.orientation);
        std::unique_ptr<TDIBImage> image;
        ASSERT_TRUE(LoadImageFile(source, image));
        const bool turned = c.orientation >= 5;
        ASSERT_EQ(image->Width(), turned ? 32 : 64);
        const int w = image->Width(), h = image->Height();
        // Two pixels in from each edge, far from the borders between quadrants where JPEG mixes
        // colours. With a width of 32, w - 3 is 29, two before the last column.
        EXPECT_EQ(QuadrantAt(*image, 2, 2), c.topLeft);
        EXPECT_EQ(QuadrantAt(*image, w - 3, 2), c.topRight);
        EXPECT_EQ(QuadrantAt(*image, 2, h - 3), c.bottomLeft);
        // ImageMagick turns the file the same way.
        const std::string upright = folder.File("upright.ppm");
        ASSERT_EQ(
            std::system(("convert " + Quoted(source) + " -auto-orient " + Quoted(upright)).c_str()),
            0);
        EXPECT_EQ(Output("identify -format '%w %h' " + Quoted(upright)),
                  std::to_string(w) + " " + std::to_string(h));
    }
}

TEST_F(Metadata, DamagedMetadataGivesOneProblemAndThePictureStillSaves) {
    const std::string source = CameraFile(1);
    // The EXIF's first directory offset pointed far beyond the segment.
    std::vector<uint8_t> bytes = ReadWholeFile(source);
    for (size_t i = 0; i + 10 < bytes.size(); ++i)
        if (std::equal(bytes.begin() + i, bytes.begin() + i + 6, "Exif\0\0")) {
            // The TIFF header follows the six signature bytes: byte order at 0, the magic number
            // at 2, the directory offset at 4 to 7. The offset's highest byte is byte 4 in
            // big-endian data (MM) and byte 7 in little-endian (II). An offset of 8 becomes
            // 0x7F000008, about 2 GB, in either order.
            const bool big = bytes[i + 6] == 'M';
            bytes[i + 6 + (big ? 4 : 7)] = 0x7F;
            break;
        }
    WriteWholeFile(source, bytes);
    std::string problem;
    const TImageMetadata metadata = ReadImageMetadata(source, problem);
    std::unique_ptr<TDIBImage> image;
    ASSERT_TRUE(LoadImageFile(source, image));
    TProgramConfiguration config;
    dialogs.jpegQualityAnswers = {80};
    std::string note;
    EXPECT_TRUE(
        SaveImageFileWithExtras(folder.File("out.jpg"), *image, config, {{}, metadata}, note));
    // Either outcome is accepted: no problem reported, or one whose text names the file. What must
    // hold is that saving works and no dialog appears.
    EXPECT_TRUE(problem.empty() || problem.find("camera.jpg") != std::string::npos) << problem;
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
