// The kinds of picture people keep, made at test time by Pillow and ImageMagick, open as 24-bit
// images with the pixels those programs decode (laid over white where they hold alpha).
#include "image/ImageFiles.h"
#include "image/LoadNotes.h"
#include "image/TiffBinding.h"
#include "image/ui/QtImageFormats.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

constexpr int kWidth = 19; // odd, so that rows need padding
constexpr int kHeight = 13;
// Debian's Python, the one Pillow is installed for.
constexpr const char* kPython = "/usr/bin/python3";

// Pillow's picture of the file as 8-bit RGB over white, top row first.
constexpr const char* kPillowDecode = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGBA')
out = Image.alpha_composite(Image.new('RGBA', im.size, (255, 255, 255, 255)), im).convert('RGB')
open(sys.argv[2], 'wb').write(out.tobytes())
)";

// The sources: colours that use every bit of a sample, and the same with a ramp of alpha.
constexpr const char* kMakeSources = R"(
import sys
from PIL import Image
w, h = int(sys.argv[2]), int(sys.argv[3])
im = Image.new('RGBA', (w, h))
for y in range(h):
    for x in range(w):
        im.putpixel((x, y), ((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256,
                             (x * y * 7 + 3) % 256, (x * 255 // (w - 1) + y) % 256))
im.save(sys.argv[1] + '/rgba.png')
im.convert('RGB').save(sys.argv[1] + '/rgb.png')
im.convert('RGB').save(sys.argv[1] + '/rgb.ppm')
)";

// True when the shell reports exit status 0. What the command prints is thrown away, so a result
// has to come back through a file.
bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Vectors of different length give 256, one more than two bytes can differ by, so they exceed
// every tolerance in the cases. A picture of the wrong size and an output that could not be made
// thus fail the same comparison as wrong pixels.
int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

enum Tools { kPillow = 1, kMagick = 2, kBoth = 3 };

struct Case {
    const char* file;
    std::string make; // shell command; %d is the folder
    int against;      // which programs' pictures to compare with
    int tolerance;    // 0 where the file keeps its full meaning in 24 bits
    bool converted;   // the note about more than 24 bits is expected
};

class OpenInterop : public testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterQtImageFormats(); }
    // Writes the two scripts into the test's folder and runs the first at once, so rgba.png,
    // rgb.png and rgb.ppm are there before any test body. Failing here is fatal, and GoogleTest
    // then skips the body.
    void SetUp() override {
        std::ofstream(folder_.File("make.py")) << kMakeSources;
        std::ofstream(folder_.File("decode.py")) << kPillowDecode;
        ASSERT_TRUE(Shell(std::string(kPython) + " " + folder_.File("make.py") + " " +
                          Quoted(folder_.Path().string()) + " " + std::to_string(kWidth) + " " +
                          std::to_string(kHeight)));
        SetTiffLibraryPath(std::string(TINTWISE_TEST_BIN_DIR) + "/libtintwise-tiff.so");
    }
    void TearDown() override { SetTiffLibraryPath(""); }

    // Fills in every %d, searching from the start again after each replacement until none is left.
    // The folder's own path must therefore hold no %d, or the loop would not end.
    std::string Expand(std::string command) const {
        for (size_t at; (at = command.find("%d")) != std::string::npos;)
            command.replace(at, 2, folder_.Path().string());
        return command;
    }
    // A command that fails gives an empty vector. That differs in size from a real picture's
    // pixels, so a decoder that is not installed or rejects the file makes the test fail rather
    // than pass unnoticed.
    std::vector<uint8_t> Decoded(const std::string& command, const std::string& output) {
        std::vector<uint8_t> bytes;
        if (Shell(command)) bytes = ReadWholeFile(output);
        return bytes;
    }

    // An ASSERT that fails returns from here, so the cases after it are not run; an EXPECT that
    // fails is recorded and the loop goes on. The failure texts therefore name the file.
    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const std::string name = folder_.File(c.file);
            ASSERT_TRUE(Shell(Expand(c.make))) << c.file << ": " << Expand(c.make);
            ScriptedDialogs dialogs;
            std::unique_ptr<TDIBImage> image;
            // Discards a note left by an earlier load, so that the one taken below comes from this
            // file.
            TakeLoadNote();
            ASSERT_TRUE(LoadImageFile(name, image)) << c.file << ": " << dialogs.OnlyMessage();
            EXPECT_TRUE(dialogs.messages.empty()) << c.file;
            EXPECT_EQ(image->Width(), kWidth) << c.file;
            EXPECT_EQ(image->Height(), kHeight) << c.file;
            EXPECT_EQ(image->Header->biBitCount, 24) << c.file;
            // Checked both ways: a missing note fails a case that expects one, and a note fails a
            // case that does not.
            EXPECT_EQ(!TakeLoadNote().empty(), c.converted) << c.file;
            const std::vector<uint8_t> ours = ImageRgb(*image);
            if (c.against & kPillow) {
                const std::string out = folder_.File("pillow.rgb");
                EXPECT_LE(LargestDifference(ours, Decoded(std::string(kPython) + " " +
                                                              folder_.File("decode.py") + " " +
                                                              name + " " + out,
                                                          out)),
                          c.tolerance)
                    << c.file << " against Pillow";
            }
            if (c.against & kMagick) {
                const std::string out = folder_.File("magick.rgb");
                // -alpha remove lays the picture over the white background and -alpha off drops
                // the channel, so rgb: holds three bytes a pixel, 19 * 13 * 3 = 741 in all, as
                // Pillow's output does.
                EXPECT_LE(LargestDifference(
                              ours, Decoded("convert " + name +
                                                " -background white -alpha remove -alpha off "
                                                "-colorspace sRGB -depth 8 rgb:" +
                                                out,
                                            out)),
                          c.tolerance)
                    << c.file << " against ImageMagick";
            }
        }
    }

    TempFolder folder_;
};

// The target may carry ImageMagick's format prefix ("BMP3:%d/a.bmp").
std::string Magick(const char* source, const std::string& options, const char* target) {
    // A bare name such as "lzw.tif" gets the folder put before it. One with a colon already holds
    // %d after its prefix, because ImageMagick wants the format name ahead of the whole path.
    const std::string to = std::string(target).find(':') == std::string::npos
                               ? std::string("%d/") + target
                               : std::string(target);
    return std::string("convert %d/") + source + " " + options + " " + to;
}
std::string PillowSave(const char* source, const std::string& convert, const char* target,
                       const std::string& options) {
    // convert is a chain of Python calls and options starts with its own comma, since both are
    // pasted into the statement. ".convert('L')" and ", quality=95" give
    // Image.open('...').convert('L').save('...', quality=95). Strings inside use single quotes, as
    // the shell's double quotes surround the whole program.
    return std::string(kPython) + " -c \"from PIL import Image; Image.open('%d/" + source + "')" +
           convert + ".save('%d/" + target + "'" + options + ")\"";
}

// Lossless kinds must match both programs exactly. JPEG within TIFF may differ by 3 and CMYK by 2,
// which leaves room for rounding in decoding and ink conversion; 16-bit samples and alpha may
// differ by 1, and those two are the cases where the load note is expected. TIFF64: makes
// ImageMagick write a BigTIFF, with 64-bit offsets.
TEST_F(OpenInterop, TiffKindsOurLibraryRefusesOpenThroughLibtiff) {
    Check({
        {"lzw.tif", Magick("rgb.png", "-compress LZW", "lzw.tif"), kBoth, 0, false},
        {"lzw-predictor.tif",
         Magick("rgb.png", "-compress LZW -define tiff:predictor=2", "lzw-predictor.tif"), kBoth, 0,
         false},
        {"deflate.tif", Magick("rgb.png", "-compress Zip", "deflate.tif"), kBoth, 0, false},
        {"tiled.tif",
         Magick("rgb.png", "-compress LZW -define tiff:tile-geometry=16x16", "tiled.tif"), kBoth, 0,
         false},
        {"planar.tif", Magick("rgb.png", "-interlace Plane -compress None", "planar.tif"), kBoth, 0,
         false},
        {"bigtiff.tif", Magick("rgb.png", "-compress None", "TIFF64:%d/bigtiff.tif"), kBoth, 0,
         false},
        {"gray.tif", Magick("rgb.png", "-colorspace Gray -compress LZW", "gray.tif"), kBoth, 0,
         false},
        {"palette.tif", Magick("rgb.png", "-type Palette -compress None", "palette.tif"), kBoth, 0,
         false},
        {"bilevel.tif", Magick("rgb.png", "-monochrome -compress None", "bilevel.tif"), kBoth, 0,
         false},
        {"fax4.tif", Magick("rgb.png", "-monochrome -compress Group4", "fax4.tif"), kBoth, 0,
         false},
        {"fax3.tif", Magick("rgb.png", "-monochrome -compress Fax", "fax3.tif"), kBoth, 0, false},
        {"pillow-lzw.tif", PillowSave("rgb.png", "", "pillow-lzw.tif", ", compression='tiff_lzw'"),
         kBoth, 0, false},
        {"pillow-deflate-gray.tif",
         PillowSave("rgb.png", ".convert('L')", "pillow-deflate-gray.tif",
                    ", compression='tiff_adobe_deflate'"),
         kBoth, 0, false},
        {"pillow-jpeg.tif",
         PillowSave("rgb.png", "", "pillow-jpeg.tif", ", compression='jpeg', quality=95"), kBoth, 3,
         false},
        {"cmyk.tif", Magick("rgb.png", "-colorspace CMYK -compress None", "cmyk.tif"), kMagick, 2,
         false},
        // More than 24 bits: scaled or laid over white, and the note says so.
        {"rgb16.tif", Magick("rgb.png", "-depth 16 -compress LZW", "rgb16.tif"), kMagick, 1, true},
        {"rgba.tif", Magick("rgba.png", "-compress LZW", "rgba.tif"), kBoth, 1, true},
    });
}

// The BMP3: prefix asks ImageMagick for the older header version. Channels of 5 and 6 bits are
// stretched to 8, which programs may round differently, hence the tolerance of 1. Two cases are
// written with alpha: magick-alpha.bmp comes from the source with a ramp and expects the note,
// while pillow-32.bmp comes from the opaque source, where every alpha is 255, and expects none.
TEST_F(OpenInterop, BitmapsOfOtherDepthsAndCompressionsOpen) {
    Check({
        {"magick-8.bmp", Magick("rgb.png", "-type Palette -compress None", "BMP3:%d/magick-8.bmp"),
         kBoth, 0, false},
        {"magick-rle8.bmp",
         Magick("rgb.png", "-type Palette -compress RLE", "BMP3:%d/magick-rle8.bmp"), kBoth, 0,
         false},
        {"magick-4.bmp", Magick("rgb.png", "-colors 16 -compress None", "BMP3:%d/magick-4.bmp"),
         kBoth, 0, false},
        {"magick-1.bmp", Magick("rgb.png", "-monochrome", "BMP3:%d/magick-1.bmp"), kBoth, 0, false},
        {"magick-565.bmp", Magick("rgb.png", "-define bmp:subtype=RGB565", "magick-565.bmp"),
         kMagick, 1, false},
        {"magick-555.bmp", Magick("rgb.png", "-define bmp:subtype=RGB555", "magick-555.bmp"),
         kMagick, 1, false},
        {"magick-alpha.bmp", Magick("rgba.png", "", "magick-alpha.bmp"), kBoth, 1, true},
        {"pillow-1.bmp", PillowSave("rgb.png", ".convert('1')", "pillow-1.bmp", ""), kBoth, 0,
         false},
        {"pillow-8.bmp", PillowSave("rgb.png", ".convert('P')", "pillow-8.bmp", ""), kBoth, 0,
         false},
        {"pillow-gray.bmp", PillowSave("rgb.png", ".convert('L')", "pillow-gray.bmp", ""), kBoth, 0,
         false},
        {"pillow-32.bmp", PillowSave("rgb.png", ".convert('RGBA')", "pillow-32.bmp", ""), kPillow,
         0, false},
    });
}

// A tolerance of 0 works although JPEG is lossy: Pillow decodes the same file that was opened, so
// the loss made in writing it is on both sides. For plain-cmyk.jpg, Python finds the marker FF EE
// and reads its big-endian length n, which counts its own two bytes. Going on at i + 2 + n drops
// the whole segment; with n = 14 that is 16 bytes.
TEST_F(OpenInterop, GrayCmykAndYcckJpegOpen) {
    Check({
        {"gray.jpg", Magick("rgb.png", "-colorspace Gray -quality 95", "gray.jpg"), kPillow, 0,
         false},
        {"pillow-gray.jpg", PillowSave("rgb.png", ".convert('L')", "pillow-gray.jpg", ""), kPillow,
         0, false},
        {"ycck.jpg", Magick("rgb.png", "-colorspace CMYK -quality 95", "ycck.jpg"), kPillow, 0,
         false},
        {"pillow-cmyk.jpg",
         PillowSave("rgb.png", ".convert('CMYK')", "pillow-cmyk.jpg", ", quality=95"), kPillow, 0,
         false},
        // Without the Adobe marker the inks are still taken as inverted, as other programs do.
        {"plain-cmyk.jpg",
         PillowSave("rgb.png", ".convert('CMYK')", "with-marker.jpg", ", quality=95") + " && " +
             kPython +
             " -c \"d = open('%d/with-marker.jpg', 'rb').read(); i = d.find(b'\\xff\\xee'); "
             "n = d[i + 2] * 256 + d[i + 3]; open('%d/plain-cmyk.jpg', 'wb').write(d[:i] + "
             "d[i + 2 + n:])\"",
         kPillow, 0, false},
    });
}

TEST_F(OpenInterop, PngAndWebpOpen) {
    // The command true does nothing and succeeds: SetUp has already made rgb.png and rgba.png. The
    // note hangs on the depth of a sample or on alpha, not on the bits of a pixel: gray16.png has
    // 16 bits a pixel and expects it, as its samples hold more than 8 bits. PNG48: and PNG64: make
    // ImageMagick store 16 bits a channel, without and with alpha.
    std::vector<Case> cases = {
        {"rgb.png", "true", kBoth, 0, false},
        {"gray.png", Magick("rgb.png", "-colorspace Gray", "gray.png"), kBoth, 0, false},
        {"palette.png", PillowSave("rgb.png", ".convert('P')", "palette.png", ""), kBoth, 0, false},
        {"rgba.png", "true", kBoth, 1, true},
        {"gray-alpha.png", PillowSave("rgba.png", ".convert('LA')", "gray-alpha.png", ""), kBoth, 1,
         true},
        {"rgb16.png", Magick("rgb.png", "-depth 16", "PNG48:%d/rgb16.png"), kMagick, 1, true},
        {"gray16.png", Magick("rgb.png", "-colorspace Gray -depth 16", "PNG:%d/gray16.png"),
         kMagick, 1, true},
        {"interlaced.png", Magick("rgb.png", "-interlace PNG", "interlaced.png"), kBoth, 0, false},
        {"interlaced-rgba16.png",
         Magick("rgba.png", "-interlace PNG -depth 16", "PNG64:%d/interlaced-rgba16.png"), kBoth, 1,
         true},
        {"gray2.png", Magick("rgb.png", "-colorspace Gray -depth 2", "PNG:%d/gray2.png"), kBoth, 0,
         false},
    };
    cases.push_back({"lossless.webp", PillowSave("rgb.png", "", "lossless.webp", ", lossless=True"),
                     kBoth, 0, false});
    cases.push_back({"alpha.webp", PillowSave("rgba.png", "", "alpha.webp", ", lossless=True"),
                     kBoth, 1, true});
    // Lossy pictures decode as libwebp's own tool decodes them.
    cases.push_back(
        {"lossy.webp", PillowSave("rgb.png", "", "lossy.webp", ", quality=80"), kPillow, 0, false});
    cases.push_back({"lossy-alpha.webp",
                     PillowSave("rgba.png", "", "lossy-alpha.webp", ", quality=80"), kPillow, 1,
                     true});
    // An animation opens at its first frame.
    cases.push_back({"animated.webp",
                     std::string(kPython) +
                         " -c \"from PIL import Image; a = Image.open('%d/rgb.png'); "
                         "b = a.transpose(Image.FLIP_LEFT_RIGHT); a.save('%d/animated.webp', "
                         "save_all=True, append_images=[b], lossless=True, duration=100)\"",
                     kPillow, 0, false});
    // The second frame of animated.webp is the first one mirrored, so opening the wrong frame
    // would show as differing pixels.
    Check(cases);
}

// The profile a WebP carries comes along with its picture, byte for byte.
TEST_F(OpenInterop, WebpCarriesItsColourProfile) {
    const std::string name = folder_.File("profile.webp");
    ASSERT_TRUE(
        Shell(Expand(std::string(kPython) +
                     " -c \"from PIL import Image, ImageCms; "
                     "p = ImageCms.ImageCmsProfile(ImageCms.createProfile('sRGB')).tobytes(); "
                     "open('%d/profile.icc', 'wb').write(p); "
                     "Image.open('%d/rgb.png').save('%d/profile.webp', icc_profile=p)\"")));
    ScriptedDialogs dialogs;
    std::unique_ptr<TDIBImage> image;
    TLoadNotes notes;
    ASSERT_TRUE(LoadImageFile(name, image, &notes)) << dialogs.OnlyMessage();
    EXPECT_EQ(notes.IccProfile, ReadWholeFile(folder_.File("profile.icc")));
    // Without one, none.
    ASSERT_TRUE(Shell(Expand(PillowSave("rgb.png", "", "plain.webp", ""))));
    // The same notes object is passed again after the first load filled it, so this load has to
    // clear the profile.
    ASSERT_TRUE(LoadImageFile(folder_.File("plain.webp"), image, &notes));
    EXPECT_TRUE(notes.IccProfile.empty());
}

TEST_F(OpenInterop, ResolutionComesAlong) {
    // 300 dots per inch are 300 / 0.0254 = 11811.02 per metre, so storing a whole number loses a
    // fraction, and a difference of 1 is allowed.
    for (const char* file : {"res.tif", "res.png", "res.bmp"}) {
        // The prefix ends without a space so that it joins the path that follows: "-type Palette
        // BMP3:%d/res.bmp". The other two take their format from the extension.
        const std::string extra = std::string(file) == "res.bmp" ? "-type Palette BMP3:" : "";
        ASSERT_TRUE(Shell(Expand("convert %d/rgb.png -density 300 -units PixelsPerInch -compress "
                                 "LZW " +
                                 extra + "%d/" + file)))
            << file;
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        ASSERT_TRUE(LoadImageFile(folder_.File(file), image)) << dialogs.OnlyMessage();
        // 300 dots per inch; PNG and BMP store whole dots per metre.
        EXPECT_NEAR(image->Header->biXPelsPerMeter, 11811, 1) << file;
        EXPECT_NEAR(image->Header->biYPelsPerMeter, 11811, 1) << file;
    }
}

TEST_F(OpenInterop, SavedPngIsLosslessWithItsResolution) {
    ScriptedDialogs dialogs;
    std::unique_ptr<TDIBImage> image;
    ASSERT_TRUE(LoadImageFile(folder_.File("rgb.png"), image));
    // 5906 dots per metre is close to 150 per inch. PNG stores whole dots per metre, so the value
    // must come back unrounded, as 59.06 per centimetre.
    image->Header->biXPelsPerMeter = image->Header->biYPelsPerMeter = 5906;
    TProgramConfiguration config;
    const std::string saved = folder_.File("saved.png");
    ASSERT_TRUE(SaveImageFileAs(saved, *image, config)) << dialogs.OnlyMessage();
    const std::string out = folder_.File("back.rgb");
    ASSERT_TRUE(
        Shell(std::string(kPython) + " " + folder_.File("decode.py") + " " + saved + " " + out));
    EXPECT_EQ(ReadWholeFile(out), ImageRgb(*image));
    // The parentheses keep identify's own redirection in force. Shell appends another one, and
    // without a subshell the later one would win and leave res.txt empty.
    ASSERT_TRUE(Shell("(identify -units PixelsPerCentimeter -format '%x' " + saved + " > " +
                      folder_.File("res.txt") + ")"));
    const std::vector<uint8_t> res = ReadWholeFile(folder_.File("res.txt"));
    EXPECT_EQ(std::string(res.begin(), res.end()).substr(0, 5), "59.06");

    // A folder that is not there: one message, no file.
    EXPECT_FALSE(SaveImageFileAs(folder_.File("absent/saved.png"), *image, config));
    EXPECT_EQ(dialogs.OnlyMessage(), "Can't create file " + folder_.File("absent/saved.png"));
}

TEST_F(OpenInterop, DamagedFilesGetOneMessageNamingThem) {
    // Good files of each new kind, cut short.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"lzw.tif", Magick("rgb.png", "-compress LZW", "lzw.tif")},
        {"gray.tif", Magick("rgb.png", "-colorspace Gray -compress None", "gray.tif")},
        {"rle8.bmp", Magick("rgb.png", "-type Palette -compress RLE", "BMP3:%d/rle8.bmp")},
        {"palette.bmp", Magick("rgb.png", "-type Palette -compress None", "BMP3:%d/palette.bmp")},
        {"gray.jpg", Magick("rgb.png", "-colorspace Gray", "gray.jpg")},
        {"rgb.png", "true"},
        {"rgb.webp", PillowSave("rgb.png", "", "rgb.webp", ", lossless=True")},
    };
    for (const auto& [file, make] : files) {
        ASSERT_TRUE(Shell(Expand(make))) << file;
        const std::vector<uint8_t> whole = ReadWholeFile(folder_.File(file));
        // A JPEG cut in its picture data opens with the rest gray, as libjpeg fills it.
        const bool jpeg = std::string(file).ends_with(".jpg");
        // Every kind is cut to 20 bytes, which for a PNG ends inside its first chunk, and the
        // others than JPEG also to half their length. The JPEG gets 0 instead, an empty file,
        // since half of it would open. An lzw.tif of 600 bytes would give cut-20-lzw.tif and
        // cut-300-lzw.tif.
        for (size_t keep : {size_t(20), jpeg ? size_t(0) : whole.size() / 2}) {
            const std::string name = "cut-" + std::to_string(keep) + "-" + file;
            std::ofstream(folder_.File(name), std::ios::binary)
                .write(reinterpret_cast<const char*>(whole.data()), std::streamsize(keep));
            ScriptedDialogs dialogs;
            std::unique_ptr<TDIBImage> image;
            EXPECT_FALSE(LoadImageFile(folder_.File(name), image)) << name;
            EXPECT_EQ(image, nullptr) << name;
            ASSERT_EQ(dialogs.messages.size(), 1u) << name;
            EXPECT_NE(dialogs.OnlyMessage().find(name), std::string::npos)
                << name << ": " << dialogs.OnlyMessage();
        }
    }
}

TEST_F(OpenInterop, HugeSizesAreRefusedBeforeAnythingIsAllocated) {
    // Headers that claim 100000 x 100000 pixels (30 GB at 24 bits) in a few bytes.
    constexpr const char* kMakeHuge = R"(
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 100000, 100000, 8, 2, 0, 0, 0))
open(sys.argv[1] + '/huge.png', 'wb').write(png + chunk(b'IDAT', zlib.compress(b'\0' * 64)) + chunk(b'IEND', b''))
tags = [(256, 4, 100000), (257, 4, 100000), (258, 3, 8), (259, 3, 5), (262, 3, 2), (273, 4, 8),
        (277, 3, 3), (278, 4, 100000), (279, 4, 10)]
ifd = struct.pack('<H', len(tags)) + b''.join(struct.pack('<HHII', t, k, 1, v) for t, k, v in tags)
open(sys.argv[1] + '/huge.tif', 'wb').write(b'II*\0' + struct.pack('<I', 8) + ifd + b'\0' * 14)
bmp = struct.pack('<IiiHHIIiiII', 40, 100000, 100000, 1, 8, 1, 4, 0, 0, 2, 0) + bytes(8) + bytes([0, 0, 0, 1])
open(sys.argv[1] + '/huge.bmp', 'wb').write(b'BM' + struct.pack('<IHHI', 14 + len(bmp), 0, 0, 62) + bmp)
)";
    // Each header names the same size but has only a few bytes of pixel data behind it: 64 zeros
    // packed into the PNG, a strip of ten bytes in the TIFF, four bytes of run-length code in the
    // BMP. A reader that believed the size would ask for 100000 * 100000 * 3 bytes before finding
    // that out.
    std::ofstream(folder_.File("huge.py")) << kMakeHuge;
    ASSERT_TRUE(Shell(std::string(kPython) + " " + folder_.File("huge.py") + " " +
                      folder_.Path().string()));
    // A PNG whose pixels are whole but which ends in a chunk claiming 1.25 GB opens without
    // reserving them.
    const std::vector<uint8_t> png = ReadWholeFile(folder_.File("rgb.png"));
    // The last 12 bytes of a PNG are its IEND chunk: four for the length, four for the type and
    // four for the checksum. They make way for the false chunk.
    std::vector<uint8_t> chunk(png.begin(), png.end() - 12);
    // A chunk starts with its length, highest byte first: 0x4AC44982 is 1254377858 bytes. The type
    // tEXt follows, and then the file ends.
    for (uint8_t b : std::initializer_list<uint8_t>{0x4A, 0xC4, 0x49, 0x82, 't', 'E', 'X', 't'})
        chunk.push_back(b);
    WriteWholeFile(folder_.File("long-chunk.png"), chunk);
    ScriptedDialogs dialogs;
    std::unique_ptr<TDIBImage> image;
    ASSERT_TRUE(LoadImageFile(folder_.File("long-chunk.png"), image)) << dialogs.OnlyMessage();
    std::unique_ptr<TDIBImage> whole;
    ASSERT_TRUE(LoadImageFile(folder_.File("rgb.png"), whole));
    EXPECT_EQ(ImageRgb(*image), ImageRgb(*whole));

    for (const char* file : {"huge.png", "huge.tif", "huge.bmp"}) {
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        EXPECT_FALSE(LoadImageFile(folder_.File(file), image)) << file;
        EXPECT_EQ(dialogs.OnlyMessage(),
                  std::string("The file ") + file +
                      " cannot be opened: the picture is too large: 100000 × 100000 pixels.");
    }
}

// Uncompressed tiles of 768 bytes, which libtiff reads only from a mapped file.
TEST_F(OpenInterop, UncompressedTilesOfAnySizeOpen) {
    // The 19 x 13 picture takes two tiles of 16 x 16. The right one has 3 columns of picture and
    // 13 of padding, and both have 3 rows of padding at the bottom, which must not show up in the
    // result.
    Check({{"tiled-none.tif",
            Magick("rgb.png", "-compress None -define tiff:tile-geometry=16x16", "tiled-none.tif"),
            kBoth, 0, false}});
}

// Every orientation shows the picture upright, as ImageMagick's -auto-orient does; 5 to 8 swap
// width and height.
TEST_F(OpenInterop, TiffOrientationsComeOutUpright) {
    // In the order of the tag's values 1 to 8, so value 6 is names[5], RightTop.
    const char* names[] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft",
                           "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string file = "orient" + std::to_string(orientation) + ".tif";
        const std::string name = folder_.File(file);
        // -orient sets the tag and leaves the pixels as they are, so each file holds the same 19 x
        // 13 picture and differs in how it is to be turned.
        ASSERT_TRUE(Shell(Expand("convert %d/rgb.png -compress LZW -orient " +
                                 std::string(names[orientation - 1]) + " " + name)));
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        ASSERT_TRUE(LoadImageFile(name, image)) << file << ": " << dialogs.OnlyMessage();
        const bool turned = orientation >= 5;
        EXPECT_EQ(image->Width(), turned ? kHeight : kWidth) << file;
        EXPECT_EQ(image->Height(), turned ? kWidth : kHeight) << file;
        const std::string out = folder_.File("upright.rgb");
        // The comparison is exact, since turning moves pixels without changing them. Should
        // convert fail, Decoded returns nothing and the test fails too.
        EXPECT_EQ(ImageRgb(*image),
                  Decoded("convert " + name + " -auto-orient -depth 8 rgb:" + out, out))
            << file;
    }
}

// Signed samples would show negative values near white: refused, naming the file.
TEST_F(OpenInterop, SignedTiffSamplesAreRefused) {
    // 4 x 2 gray pixels of signed 8-bit samples, uncompressed.
    constexpr const char* kMakeSigned = R"(
import struct, sys
tags = [(256, 3, 4), (257, 3, 2), (258, 3, 8), (259, 3, 1), (262, 3, 1), (273, 4, 8 + 2 + 10 * 12 + 4),
        (277, 3, 1), (278, 3, 2), (279, 4, 8), (339, 3, 2)]
ifd = struct.pack('<H', len(tags)) + b''.join(struct.pack('<HHII', t, k, 1, v) for t, k, v in tags)
open(sys.argv[1], 'wb').write(b'II*\0' + struct.pack('<I', 8) + ifd + b'\0' * 4 + bytes([0, 127, 128, 255] * 2))
)";
    // The script lays out the TIFF by hand: 8 bytes of header, 2 for the count, 10 entries of 12
    // bytes and 4 for the next directory put the pixels at 134. Tag 339 with the value 2 marks the
    // samples as signed; the bytes 127 and 128 then mean 127 and -128.
    const std::string name = folder_.File("signed.tif");
    std::ofstream(folder_.File("signed.py")) << kMakeSigned;
    ASSERT_TRUE(Shell(std::string(kPython) + " " + folder_.File("signed.py") + " " + name));
    // tiffinfo has to accept the file first, so that the refusal below comes from the signed
    // samples and not from a mistake in the layout.
    ASSERT_TRUE(Shell("tiffinfo " + name));
    ScriptedDialogs dialogs;
    std::unique_ptr<TDIBImage> image;
    EXPECT_FALSE(LoadImageFile(name, image));
    EXPECT_EQ(dialogs.OnlyMessage(),
              "The file signed.tif cannot be opened: its samples are signed numbers, which the "
              "program cannot show.");
}

// A ".png" or ".webp" reaches only its own reader; other content is refused naming both.
TEST_F(OpenInterop, ContentOfAnotherKindIsRefusedNamingBoth) {
    // Hides the Case of the namespace within this test: these files are meant to be refused, so it
    // holds the expected reason in place of a tolerance and programs to compare with.
    struct Case {
        const char* file;
        std::string make;
        const char* reason;
    };
    // ImageMagick's prefix decides the format and the extension does not, so "JPEG:%d/jpeg.png"
    // writes a JPEG under a PNG's name.
    std::vector<Case> cases = {
        {"jpeg.png", Magick("rgb.png", "", "JPEG:%d/jpeg.png"),
         "its name says PNG, but it holds a JPEG picture."},
        {"tiff.png", Magick("rgb.png", "", "TIFF:%d/tiff.png"),
         "its name says PNG, but it holds a TIFF picture."},
        {"gif.png", Magick("rgb.png", "", "GIF:%d/gif.png"),
         "its name says PNG, but it holds a GIF picture."},
        {"bmp.png", Magick("rgb.png", "", "BMP:%d/bmp.png"),
         "its name says PNG, but it holds a BMP picture."},
        {"mng.png", Magick("rgb.png", "", "MNG:%d/mng.png"),
         "its name says PNG, but it holds an MNG picture."},
        {"text.png", "echo hello > %d/text.png", "it is not a PNG file."},
    };
    cases.push_back({"png.webp", "cp %d/rgb.png %d/png.webp",
                     "its name says WebP, but it holds a PNG picture."});
    cases.push_back({"text.webp", "echo hello > %d/text.webp", "it is not a WebP file."});
    for (const Case& c : cases) {
        ASSERT_TRUE(Shell(Expand(c.make))) << c.file;
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        EXPECT_FALSE(LoadImageFile(folder_.File(c.file), image)) << c.file;
        EXPECT_EQ(dialogs.OnlyMessage(),
                  std::string("The file ") + c.file + " cannot be opened: " + c.reason);
    }
}

// Runs without the fixture, so it registers the formats itself. When the other tests share the
// process this is a repeated call, and the list must still have PNG at the same place.
TEST(OpenImageFilter, ListsEveryTypeThatOpens) {
    RegisterQtImageFormats();
    // Entry 0 is the line with all types together, entries 1 to 3 are the program's own, and PNG
    // follows at 4. A new type put before it would move these indexes.
    const std::vector<std::string> open = ImageFileFilters(false);
    // Each type in the first line, and a line of its own after the program's own types.
    for (const char* ext : {"*.bmp", "*.jpg", "*.tif", "*.png"})
        EXPECT_NE(open[0].find(ext), std::string::npos) << ext << " in " << open[0];
    EXPECT_EQ(open[4], "PNG (*.png)");
    // Saving offers PNG but not WebP.
    const std::vector<std::string> save = ImageFileFilters(true);
    EXPECT_EQ(save[4], "PNG (*.png)");
    for (const std::string& line : save)
        EXPECT_EQ(line.find("webp"), std::string::npos) << line;
}

} // namespace
