// Colour profiles in and out of every format that holds one, against Little CMS's own tools,
// Pillow, exiftool and exiv2.
#include "image/ColorProfile.h"
#include "image/ImageFiles.h"
#include "image/ImageMetadata.h"
#include "image/ImageSave.h"
#include "image/JpegFile.h"
#include "image/LoadNotes.h"
#include "image/TiffBinding.h"
#include "image/TiffProfileWriter.h"
#include "image/ui/QtImageFormats.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Runs the command through the shell and returns what it printed to standard output. Error output
// is dropped and the exit status from pclose is not looked at, so callers judge by the text alone.
// If the pipe cannot be opened the result is an empty string, which fails a comparison with an
// expected answer.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// Single quotes keep spaces and shell characters literal. Nothing is escaped, so the text must
// hold no single quote itself.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// A profile made with Little CMS's own creators from published primaries and tone curves.
struct SpaceRecipe {
    const char* name;
    cmsCIExyY white;
    cmsCIExyYTRIPLE primaries;
    bool srgbCurve; // the sRGB tone curve, else a pure gamma
    // Read by MakeProfile only when srgbCurve is false, so the 0 given for Display P3 is not used.
    double gamma;
};

// Tests take Adobe RGB as kSpaces[0], so the order matters. Primaries stand as red, green, blue.
// The first two spaces have the D65 white, ProPhoto the D50 one.
const SpaceRecipe kSpaces[] = {
    {"Adobe RGB",
     {0.3127, 0.3290, 1},
     {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
     false,
     563.0 / 256.0},
    {"Display P3",
     {0.3127, 0.3290, 1},
     {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
     true,
     0},
    {"ProPhoto",
     {0.3457, 0.3585, 1},
     {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}},
     false,
     1.8},
};

TIccBytes MakeProfile(const SpaceRecipe& space) {
    // Parameters g, a, b, c, d of Little CMS's curve type 4: (a*x + b)^g from d upwards, c*x below
    // it. An input of 0.02 lies below 0.04045 and gives 0.02 / 12.92, about 0.00155.
    const double srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = space.srgbCurve ? cmsBuildParametricToneCurve(nullptr, 4, srgb)
                                          : cmsBuildGamma(nullptr, space.gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&space.white, &space.primaries, curves);
    // The profile holds its own copy of the curve, so the one shared by the three channels is
    // freed once, here.
    cmsFreeToneCurve(curve);
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", space.name);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
    // The first save has no buffer and just reports the size needed; the second fills a buffer of
    // that size.
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    TIccBytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Every colour of a coarse cube and a ramp, so that saturated and dark colours both show.
std::unique_ptr<TDIBImage> Picture(int width = 36, int height = 24) {
    TBitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;
    auto image = std::make_unique<TDIBImage>();
    image->Allocate(header);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image->TopRow(y);
        for (int x = 0; x < width; ++x, p += 3) {
            // The pixel index counts in base 6: blue changes with each pixel, green every 6, red
            // every 36, and a cube is complete after 216. Pixel 43 has the digits 1, 1, 1 and
            // becomes 51, 51, 51. The last term of red shifts later cubes by 1 or 2 levels; the
            // default 864 pixels hold four cubes.
            const int i = y * width + x;
            p[0] = uint8_t((i % 6) * 51), p[1] = uint8_t((i / 6 % 6) * 51),
            p[2] = uint8_t((i / 36 % 6) * 51 + (i / 216) % 3);
        }
        // By now p stands just past the last pixel, so this clears the padding up to the stride.
        // Widths of 36 and 2704 fill their rows exactly and leave none.
        std::fill(p, image->TopRow(y) + image->RowStride(), 0);
    }
    return image;
}

// Every colour of a grid in steps of 5 (dark ones included), one a pixel: 2704 x 52.
std::unique_ptr<TDIBImage> Grid() {
    // Picture supplies the block and its colours are all overwritten: 52 levels from 0 to 51 * 5 =
    // 255 for each channel, blue fastest, then green across the row, red down the rows.
    auto image = Picture(52 * 52, 52);
    for (int y = 0; y < 52; ++y) {
        uint8_t* p = image->TopRow(y);
        for (int x = 0; x < 52 * 52; ++x, p += 3)
            p[0] = uint8_t(x % 52 * 5), p[1] = uint8_t(x / 52 * 5), p[2] = uint8_t(y * 5);
    }
    return image;
}

// Compares the colour bytes without the row padding. Pictures of different size give 256, more
// than two bytes can differ by, so an upper bound on the result fails for them.
int LargestDifference(const TDIBImage& a, const TDIBImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 256;
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width() * 3; ++x)
            worst = std::max(worst, std::abs(int(a.TopRow(y)[x]) - int(b.TopRow(y)[x])));
    return worst;
}

class ColourProfiles : public testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterQtImageFormats(); }
    void SetUp() override {
        SetTiffLibraryPath(std::string(TINTWISE_TEST_BIN_DIR) + "/libtintwise-tiff.so");
    }
    void TearDown() override { SetTiffLibraryPath(""); }
    TempFolder folder;
    ScriptedDialogs dialogs;
};

TEST_F(ColourProfiles, EveryFormatCarriesTheProfileByteForByte) {
    const TIccBytes profile = MakeProfile(kSpaces[0]);
    ASSERT_EQ(CheckProfile(profile), TProfileCheck::Usable);
    EXPECT_EQ(ProfileDescription(profile), "Adobe RGB");
    const std::string profileFile = folder.File("adobe.icc");
    WriteWholeFile(profileFile, profile);
    for (const char* name : {"p.jpg", "p.png", "p.tif", "p.webp"}) {
        SCOPED_TRACE(name);
        const std::string file = folder.File(name);
        TProgramConfiguration config;
        // Set anew in each round, so that a save asking for the JPEG quality finds an answer
        // waiting.
        dialogs.jpegQualityAnswers = {90};
        std::string note;
        if (FormatOfFileName(file) == TImageFormat::Unknown && !MetadataWritableFor(file)) continue;
        // Looks the extension up in the registered file types; a type without a Save function can
        // be read but not written, and the round is then skipped instead of failed.
        const bool writable = [&] {
            for (const TImageFileType& t : ImageFileTypes())
                for (const std::string& e : t.Extensions)
                    if (e == LowerExtension(file)) return t.Save != nullptr;
            return false;
        }();
        if (!writable) continue;
        ASSERT_TRUE(SaveImageFileWithExtras(file, *Picture(), config, {profile, {}}, note))
            << dialogs.OnlyMessage();
        // Read back by the program, and by Pillow on its own.
        std::unique_ptr<TDIBImage> image;
        TLoadNotes notes;
        ASSERT_TRUE(LoadImageFile(file, image, &notes)) << dialogs.OnlyMessage();
        EXPECT_EQ(notes.IccProfile, profile);
        // The shell sees one double-quoted argument, inside which the quotes from Quoted make
        // Python string literals. A script that fails prints no "True", so a missing Pillow fails
        // the check too.
        EXPECT_EQ(Output("/usr/bin/python3 -c \"from PIL import Image; print(Image.open(" +
                         Quoted(file) + ").info.get('icc_profile') == open(" + Quoted(profileFile) +
                         ", 'rb').read())\""),
                  "True\n");
        if (FormatOfFileName(file) == TImageFormat::Tiff) {
            EXPECT_NE(note.find("libtiff"), std::string::npos) << note;
        }
    }
}

TEST_F(ColourProfiles, ConversionAgreesWithTificcWithinALevel) {
    const std::string source = folder.File("in.tif"), converted = folder.File("out.tif");
    for (const SpaceRecipe& space : kSpaces) {
        SCOPED_TRACE(space.name);
        const TIccBytes profile = MakeProfile(space);
        const auto picture = Grid();
        ASSERT_TRUE(SaveTiffWithProfile(source, *picture, profile)) << dialogs.OnlyMessage();
        // tificc's default: the embedded profile to sRGB, perceptual.
        std::remove(converted.c_str());
        // The file names are the same for each space, so the old output has to be gone first:
        // otherwise a result left from the previous space could be compared. An exit status other
        // than 0 ends the test.
        ASSERT_EQ(
            std::system(
                ("tificc " + Quoted(source) + " " + Quoted(converted) + " 2>/dev/null").c_str()),
            0);
        std::unique_ptr<TDIBImage> theirs;
        ASSERT_TRUE(LoadImageFile(converted, theirs)) << dialogs.OnlyMessage();

        // The conversion works in place, so it gets a grid of its own and picture keeps the
        // unconverted colours for the check that something changed.
        auto ours = Grid();
        ASSERT_TRUE(ConvertImageToSrgb(*ours, profile));
        EXPECT_LE(LargestDifference(*ours, *theirs), 1);
        EXPECT_GT(LargestDifference(*ours, *picture), 8) << "the conversion changed nothing";

        // The display's transform (32-bit screen pixels) gives the same colours.
        TColorTransform display(profile, {}, TPixelLayout::Bgra8);
        ASSERT_TRUE(display.Valid());
        auto shown = Grid();
        for (int y = 0; y < shown->Height(); ++y) {
            // Three-byte pixels are spread to four bytes, with 255 in the fourth. The transform
            // must leave that byte alone, which is checked as the colours are copied back.
            std::vector<uint8_t> row(size_t(shown->Width()) * 4, 255);
            for (int x = 0; x < shown->Width(); ++x)
                std::copy_n(shown->TopRow(y) + x * 3, 3, row.begin() + x * 4);
            // Source and target are the same buffer. With a height of 1 there is no second row to
            // step to, so strides of 0 do.
            display.Rows(row.data(), 0, row.data(), 0, shown->Width(), 1);
            for (int x = 0; x < shown->Width(); ++x) {
                std::copy_n(row.begin() + x * 4, 3, shown->TopRow(y) + x * 3);
                EXPECT_EQ(row[size_t(x) * 4 + 3], 255);
            }
        }
        EXPECT_LE(LargestDifference(*shown, *theirs), 1);
    }
}

TEST_F(ColourProfiles, ASrgbProfileNeedsNoTransformAndSrgbTargetsMoveIntoThePicturesSpace) {
    EXPECT_EQ(CheckProfile(SrgbProfileBytes()), TProfileCheck::Srgb);
    EXPECT_EQ(CheckProfile({}), TProfileCheck::Srgb);
    const TIccBytes adobe = MakeProfile(kSpaces[0]);
    // Pure sRGB green is a less saturated green in Adobe RGB; white stays white.
    const std::array<uint8_t, 3> green = SrgbToProfile(adobe, {0, 255, 0});
    // Without a conversion red and blue would still be 0, so these loose lower bounds are enough
    // to show that green moved.
    EXPECT_GT(green[0], 100);
    EXPECT_GT(green[2], 30);
    EXPECT_EQ(SrgbToProfile(adobe, {255, 255, 255}), (std::array<uint8_t, 3>{255, 255, 255}));
    std::array<double, 3> xyz{};
    ASSERT_TRUE(ProfileRgbToXyz(adobe, {1, 1, 1}, xyz));
    EXPECT_NEAR(xyz[1], 1.0, 1e-3);
    EXPECT_NEAR(xyz[0], 0.9642, 2e-3); // D50, the connection space's white
}

TEST_F(ColourProfiles, ADamagedProfileGivesOneNoteAndThePictureOpensAsSrgb) {
    // An APP2 ICC chunk of rubbish, and a gray profile on a colour JPEG.
    std::vector<TJpegMarker> rubbish = IccProfileMarkers(std::vector<uint8_t>(500, 0x5A));
    // This profile is well formed but describes gray, so it has to be turned down for its colour
    // space and not for damage.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(gray, nullptr, &size);
    std::vector<uint8_t> grayBytes(size);
    cmsSaveProfileToMem(gray, grayBytes.data(), &size);
    cmsCloseProfile(gray);
    struct Case {
        const char* name;
        std::vector<TJpegMarker> markers;
        const char* words;
    } cases[] = {{"rubbish.jpg", rubbish, "is damaged"},
                 {"gray.jpg", IccProfileMarkers(grayBytes), "not one for RGB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.File(c.name);
        // Writes the markers straight into the JPEG, so the bad profiles reach the file without
        // passing through the save that takes a profile.
        ASSERT_EQ(WriteJpegFile(file, *Picture(), 90, c.markers), TJpegStatus::jsOk);
        std::unique_ptr<TDIBImage> image;
        TLoadNotes notes;
        // Takes any note left from before, so that the one read after loading belongs to this
        // file.
        TakeLoadNote();
        ASSERT_TRUE(LoadImageFile(file, image, &notes));
        EXPECT_TRUE(notes.IccProfile.empty());
        const std::string note = TakeLoadNote();
        EXPECT_NE(note.find(c.name), std::string::npos) << note;
        EXPECT_NE(note.find(c.words), std::string::npos) << note;
        // The trouble is reported through the note alone; a message box would show up in this
        // list.
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

} // namespace
