// HEIF, AVIF and JPEG XL files made by their projects' own encoders open with the pixels their
// projects' own decoders give; camera raw develops a DNG made here with libtiff as expected; each
// file's colour profile comes along; damaged files get one message; the AVIF and JPEG XL writers
// are read back by those decoders and by exiftool.
#include "image/LibraryFormats.h"
#include "base/Progress.h"
#include "batch/Batch.h"
#include "image/AvifFile.h"
#include "image/HeifFile.h"
#include "image/ImageFiles.h"
#include "image/JxlFile.h"
#include "image/LoadNotes.h"
#include "image/RawFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <lcms2.h>
#include <libheif/heif.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kWidth = 37; // odd, so that rows need padding and chroma is subsampled unevenly
// With kWidth this makes 851 pixels, so a complete RGB buffer holds 37 * 23 * 3 = 2553 bytes.
// Several tests check an oracle buffer against that size before they trust the comparison.
constexpr int kHeight = 23;
constexpr const char* kPython = "/usr/bin/python3";

// Sources: colours that use every bit of a sample, their 16-bit and alpha variants, and the same
// picture carrying a Display P3 profile made by Little CMS.
constexpr const char* kMakeSources = R"(
import sys
from PIL import Image
w, h, d = int(sys.argv[2]), int(sys.argv[3]), sys.argv[1]
im = Image.new('RGBA', (w, h))
for y in range(h):
    for x in range(w):
        im.putpixel((x, y), ((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256,
                             (x * y * 7 + 3) % 256, (x * 255 // (w - 1) + y) % 256))
im.save(d + '/rgba.png')
im.convert('RGB').save(d + '/rgb.png')
im.convert('RGB').save(d + '/profiled.png', icc_profile=open(d + '/p3.icc', 'rb').read())
import numpy
a = numpy.asarray(im.convert('RGB')).astype('>u2') * 256 + numpy.arange(w)[None, :, None] % 256
open(d + '/rgb16.ppm', 'wb').write(b'P6 %d %d 65535\n' % (w, h) + a.tobytes())
)";

// The oracle's picture as 8-bit RGB over white, top row first (16-bit samples rounded).
constexpr const char* kDecode = R"(
import sys, numpy
from PIL import Image
im = Image.open(sys.argv[1])
if im.mode in ('I;16', 'I;16B') or (im.mode == 'RGB' and im.info.get('bits', 8) > 8):
    raise SystemExit('unexpected mode')
im = im.convert('RGBA')
out = Image.alpha_composite(Image.new('RGBA', im.size, (255, 255, 255, 255)), im).convert('RGB')
open(sys.argv[2], 'wb').write(out.tobytes())
)";
// A 16-bit PNG (or PPM) as 8-bit RGB, each sample rounded: (v * 255 + 32767) / 65535.
constexpr const char* kDecodeDeep = R"(
import sys, numpy, subprocess
data = subprocess.run(['convert', sys.argv[1], '-endian', 'MSB', '-depth', '16', 'rgb:-'], check=True,
                      capture_output=True).stdout
v = numpy.frombuffer(data, '>u2').astype(numpy.uint32)
open(sys.argv[2], 'wb').write(((v * 255 + 32767) // 65535).astype(numpy.uint8).tobytes())
)";

// The parentheses make the redirection cover a whole `a && b` chain, while a `>` inside the
// command still sends that program's output to its own file. True means exit status 0. In a chain
// joined by `&&`, one failing program therefore fails the call, and so does a shell that cannot be
// started.
bool Shell(const std::string& command) {
    return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

// Single quotes keep spaces and `$` in a path away from the shell. Nothing inside is escaped, so
// the text must not itself contain a single quote.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// The picture as tightly packed RGB, top row first, which is the layout the Python scripts write.
// Going through TopRow for each line leaves out the row padding: 37 pixels take 111 bytes, which a
// DIB rounds up to 112.
std::vector<uint8_t> ImageRgb(const TDIBImage& image) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            // The image keeps its samples as blue, green, red; the insertion below turns them
            // round.
            const uint8_t* p = image.TopRow(y) + 3 * x;
            rgb.insert(rgb.end(), {p[2], p[1], p[0]});
        }
    return rgb;
}

// The result is the worst single sample, not a mean, so one wrong pixel is enough to fail. Buffers
// of different sizes, or empty ones, give 256, which is more than two bytes can differ by. An
// oracle that failed and returned nothing thus exceeds every tolerance instead of passing as
// equal.
int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// A Display P3 profile made with Little CMS, written to `fileName`.
std::vector<uint8_t> MakeP3Profile(const std::string& fileName) {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    // The sRGB curve in the order Little CMS wants for type 4: exponent, a, b, c, d, meaning (a *
    // X + b) ^ 2.4 from d upwards and c * X below it. The two pieces meet at d: 0.04045 / 12.92
    // and (0.04045 / 1.055 + 0.055 / 1.055) ^ 2.4 both come to about 0.00313.
    const double params[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, params);
    // The three channels share one curve object, so it is freed once, and only after the profile
    // has been saved.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    // With a null buffer the call only reports the size needed; the second call fills the buffer
    // of that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(curve);
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the function returns. SetUp depends on that, because its script reads the profile straight
    // afterwards.
    std::ofstream(fileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

// The xy chromaticity of a profile's red, as Little CMS sees it (adapted to its D50 connection
// space); compared with the same for a profile Little CMS makes from the expected primaries.
bool RedOfProfile(const std::vector<uint8_t>& icc, double& x, double& y) {
    // Returns false, leaving x and y untouched, when the bytes are not a profile, when no
    // transform can be made from it, or when red comes out without any light.
    cmsHPROFILE profile = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
    if (!profile) return false;
    // The colorant tags are adapted to D50; back to the profile's own white through its chad.
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM toXyz = cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL,
                                             INTENT_ABSOLUTE_COLORIMETRIC, 0);
    // Full red in floating point, where 1 is the top of the range. Any power curve maps 1 to 1, so
    // the result depends on the primaries and the white but not on the tone curve.
    const double red[3] = {1, 0, 0};
    cmsCIEXYZ out{};
    if (toXyz) cmsDoTransform(toXyz, red, &out, 1);
    if (toXyz) cmsDeleteTransform(toXyz);
    cmsCloseProfile(xyz);
    cmsCloseProfile(profile);
    // Chromaticity is each of X and Y as a share of X + Y + Z. The handles are already released
    // here, so the early return below leaks nothing, and `out` was zeroed, so the sum is defined
    // even when no transform was made.
    const double sum = out.X + out.Y + out.Z;
    if (!toXyz || sum <= 0) return false;
    x = out.X / sum, y = out.Y / sum;
    return true;
}

// The red of a profile Little CMS makes from these primaries with a D65 white.
void ExpectedRed(double rx, double ry, double gx, double gy, double bx, double by, double& x,
                 double& y) {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{rx, ry, 1.0}, {gx, gy, 1.0}, {bx, by, 1.0}};
    // The exponent has no influence on the answer, since only full red is measured. A plain gamma
    // is enough, even when the profile under test has the sRGB curve.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(curve);
    // The expected value takes the same way as the measured one: saved, opened again and sent
    // through the same transform. Rounding in the stored tags and the white adaptation then affect
    // both alike. The callers start x and y at 0, so a failure here shows up in their comparison.
    RedOfProfile(bytes, x, y);
}

// Gives each test a fresh folder holding the source pictures, the P3 profile and the two decoding
// scripts. A test typically runs the projects' tools through Shell and Expand, turns their picture
// into plain RGB with Oracle, loads the same file through the program with Open, and compares the
// two with LargestDifference.
class LibraryFormats : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterLibraryImageFormats(); }
    void SetUp() override {
        // The profile has to be on disk before make.py runs, because the script embeds p3.icc in
        // profiled.png. The bytes are also kept in p3_, to be compared with what loading gives
        // back.
        p3_ = MakeP3Profile(folder_.File("p3.icc"));
        std::ofstream(folder_.File("make.py")) << kMakeSources;
        std::ofstream(folder_.File("decode.py")) << kDecode;
        std::ofstream(folder_.File("deep.py")) << kDecodeDeep;
        // A failure here is fatal, so googletest skips the test body rather than running it
        // without its sources.
        ASSERT_TRUE(Shell(std::string(kPython) + " " + Quoted(folder_.File("make.py")) + " " +
                          Quoted(folder_.Path().string()) + " " + std::to_string(kWidth) + " " +
                          std::to_string(kHeight)));
    }
    // `command` with %d replaced by the folder.
    std::string Expand(std::string command) const {
        // The quoted folder joins up with what follows it: `%d/a.heic` becomes `'/folder'/a.heic`,
        // which the shell reads as one word. Each search starts from the beginning again, so the
        // folder's own path must not contain `%d`, or the loop would not end.
        for (size_t at; (at = command.find("%d")) != std::string::npos;)
            command.replace(at, 2, Quoted(folder_.Path().string()));
        return command;
    }
    // Returns the picture as 8-bit RGB, or an empty vector when the script fails. `deep` chooses
    // deep.py, which rounds 16-bit samples itself and ignores alpha; otherwise decode.py lays the
    // picture over white and refuses the 16-bit modes it recognises.
    std::vector<uint8_t> Oracle(const std::string& file, bool deep) const {
        const std::string raw = folder_.File("oracle.rgb");
        // The output name is the same for every call, so the previous result is removed first;
        // otherwise a script that wrote nothing could pass off an older picture as its own.
        std::filesystem::remove(raw);
        if (!Shell(std::string(kPython) + " " +
                   Quoted(folder_.File(deep ? "deep.py" : "decode.py")) + " " +
                   Quoted(folder_.File(file)) + " " + Quoted(raw)))
            return {};
        return ReadWholeFile(raw);
    }
    // Loads through the program's normal entry point and turns any message it would have shown
    // into a test failure with the message's text. The image may still be null after a failed
    // load, so callers assert it before use.
    std::unique_ptr<TDIBImage> Open(const std::string& file, TLoadNotes& notes) const {
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        EXPECT_TRUE(LoadImageFile(folder_.File(file), image, &notes)) << file;
        for (const auto& m : dialogs.messages)
            ADD_FAILURE() << file << ": " << m.text;
        return image;
    }
    TempFolder folder_;
    std::vector<uint8_t> p3_;
};

// For each format, the project's encoder makes a file and its decoder turns that into a PNG. The
// program must then open the same file with those pixels. The encoder's losses do not count,
// because the comparison is with the decoded picture and not with the source.
TEST_F(LibraryFormats, FilesOfTheProjectsEncodersOpenAsTheirDecodersSeeThem) {
    struct Case {
        const char* file;
        const char* make; // the project's encoder, then its decoder to oracle.png
        bool deep;        // the decoder writes 16-bit samples, which the oracle rounds
        int tolerance;    // 0: the same library's conversion; 1: rounding over white
        bool converted;   // a note says more than 24 bits were given up
    };
    // The 16-bit source is a PPM, which ImageMagick first turns into the PNG the encoders are
    // given. The cases with deep samples or alpha are the ones that expect a conversion note, and
    // they are also the ones allowed a difference of 1.
    const Case cases[] = {
        {"a.heic", "heif-enc -q 90 -o %d/a.heic %d/rgb.png && heif-convert %d/a.heic %d/oracle.png",
         false, 0, false},
        {"lossless.heif",
         "heif-enc -L -p chroma=444 -o %d/lossless.heif %d/rgb.png && "
         "heif-convert %d/lossless.heif %d/oracle.png",
         false, 0, false},
        {"deep.heic",
         "convert %d/rgb16.ppm %d/rgb16.png && heif-enc -b 10 -q 90 -o %d/deep.heic %d/rgb16.png "
         "&& heif-convert %d/deep.heic %d/oracle.png",
         true, 1, true},
        {"alpha.heic",
         "heif-enc -q 90 -o %d/alpha.heic %d/rgba.png && heif-convert %d/alpha.heic %d/oracle.png",
         false, 1, true},
        {"a.avif", "avifenc -s 8 %d/rgb.png %d/a.avif && avifdec %d/a.avif %d/oracle.png", false, 0,
         false},
        {"deep.avif",
         "convert %d/rgb16.ppm %d/rgb16.png && avifenc -s 8 -d 12 %d/rgb16.png %d/deep.avif && "
         "avifdec -d 16 %d/deep.avif %d/oracle.png",
         true, 1, true},
        {"alpha.avif",
         "avifenc -s 8 %d/rgba.png %d/alpha.avif && avifdec %d/alpha.avif %d/oracle.png", false, 1,
         true},
        {"a.jxl", "cjxl %d/rgb.png %d/a.jxl && djxl %d/a.jxl %d/oracle.png", false, 0, false},
        {"lossless.jxl",
         "cjxl -d 0 %d/rgb.png %d/lossless.jxl && djxl %d/lossless.jxl %d/oracle.png", false, 0,
         false},
        {"alpha.jxl", "cjxl %d/rgba.png %d/alpha.jxl && djxl %d/alpha.jxl %d/oracle.png", false, 1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Takes away the previous case's picture, so that the size check below can only be met by
        // a decoder that wrote a new one.
        std::filesystem::remove(folder_.File("oracle.png"));
        ASSERT_TRUE(Shell(Expand(c.make))) << Expand(c.make);
        const std::vector<uint8_t> expected = Oracle("oracle.png", c.deep);
        ASSERT_EQ(expected.size(), size_t(kWidth * kHeight * 3));
        // Called only for its effect: a note still waiting from an earlier load would otherwise be
        // counted against this file when the notes are checked below.
        TakeLoadNote();
        TLoadNotes notes;
        std::unique_ptr<TDIBImage> image = Open(c.file, notes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width(), kWidth);
        EXPECT_EQ(image->Height(), kHeight);
        EXPECT_LE(LargestDifference(ImageRgb(*image), expected), c.tolerance);
        EXPECT_EQ(!TakeLoadNote().empty(), c.converted);
        // Made from plain sRGB sources: no profile to keep.
        EXPECT_TRUE(notes.IccProfile.empty()) << notes.IccProfile.size();
    }
}

// A HEIC written through libheif with the orientation of a phone held upright (the picture is
// stored turned, with irot and imir to undo it) and, when `primaries` is given, with those nclx
// colours and the sRGB curve.
bool WriteTurnedHeic(const std::string& fileName, const std::vector<uint8_t>& rgb,
                     heif_orientation orientation, int primaries = 0) {
    // Lossless coding with 4:4:4 chroma keeps neighbouring pixels from being mixed, so a single
    // corner pixel can later be recognised. The caller must supply kWidth * kHeight * 3 bytes of
    // RGB; the size is not checked here.
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* picture = nullptr;
    // The steps stop at the first failure. Both pointers start as null, so the clean-up below can
    // tell what was actually created.
    bool ok = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
                  heif_error_Ok &&
              heif_encoder_set_lossless(encoder, 1).code == heif_error_Ok &&
              heif_encoder_set_parameter(encoder, "chroma", "444").code == heif_error_Ok &&
              heif_image_create(kWidth, kHeight, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                                &picture)
                      .code == heif_error_Ok &&
              heif_image_add_plane(picture, heif_channel_interleaved, kWidth, kHeight, 8).code ==
                  heif_error_Ok;
    if (ok) {
        int stride = 0;
        // libheif chooses the stride, which may be larger than the 111 bytes of a row, so the rows
        // are copied one at a time.
        uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(rgb.data() + y * kWidth * 3, kWidth * 3, plane + y * stride);
        heif_encoding_options* options = heif_encoding_options_alloc();
        options->image_orientation = orientation;
        heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
        // Zero leaves libheif's default colours alone. Otherwise the description is filled in with
        // the same kind of triple that avifenc takes as `--cicp 12/13/6`: primaries, transfer
        // curve, matrix.
        if (primaries) {
            heif_nclx_color_profile_set_color_primaries(nclx, uint16_t(primaries));
            heif_nclx_color_profile_set_transfer_characteristics(nclx, 13);
            heif_nclx_color_profile_set_matrix_coefficients(nclx, 6);
            nclx->full_range_flag = 1;
            options->output_nclx_profile = nclx;
            // The workaround would leave the nclx colours out of the file, and they are exactly
            // what the caller asked to have written.
            options->macOS_compatibility_workaround_no_nclx_profile = 0;
            heif_image_set_nclx_color_profile(picture, nclx);
        }
        ok = heif_context_encode_image(context, picture, encoder, options, nullptr).code ==
                 heif_error_Ok &&
             heif_context_write_to_file(context, fileName.c_str()).code == heif_error_Ok;
        // The options hold a plain pointer to the nclx colours, so these must live until encoding
        // is done.
        heif_nclx_color_profile_free(nclx);
        heif_encoding_options_free(options);
    }
    if (picture) heif_image_release(picture);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

// The first half compares each orientation with libheif's own converter. The second half compares
// one corner with the source picture directly, so that agreeing with the converter is not the only
// evidence that the turn goes the right way.
TEST_F(LibraryFormats, TurnedHeicOpensUpright) {
    const std::vector<uint8_t> source = Oracle("rgb.png", false);
    ASSERT_EQ(source.size(), size_t(kWidth * kHeight * 3));
    struct Case {
        heif_orientation orientation;
        bool transposed;
    };
    for (const Case& c : {Case{heif_orientation_rotate_90_cw, true},
                          {heif_orientation_rotate_180, false},
                          {heif_orientation_rotate_90_cw_then_flip_horizontally, true},
                          {heif_orientation_flip_vertically, false}}) {
        SCOPED_TRACE(int(c.orientation));
        const std::string file = folder_.File("turned.heic");
        ASSERT_TRUE(WriteTurnedHeic(file, source, c.orientation));
        ASSERT_TRUE(Shell(Expand("heif-convert %d/turned.heic %d/oracle.png")));
        TLoadNotes notes;
        std::unique_ptr<TDIBImage> image = Open("turned.heic", notes);
        ASSERT_TRUE(image);
        // A quarter turn exchanges the sides: the 37 x 23 picture must open as 23 x 37. With a
        // half turn or a flip it keeps its shape.
        EXPECT_EQ(image->Width(), c.transposed ? kHeight : kWidth);
        EXPECT_EQ(image->Height(), c.transposed ? kWidth : kHeight);
        EXPECT_EQ(LargestDifference(ImageRgb(*image), Oracle("oracle.png", false)), 0);
    }
    // Turned a quarter clockwise: the stored picture's bottom-left pixel is shown top-left.
    ASSERT_TRUE(
        WriteTurnedHeic(folder_.File("quarter.heic"), source, heif_orientation_rotate_90_cw));
    TLoadNotes notes;
    std::unique_ptr<TDIBImage> image = Open("quarter.heic", notes);
    ASSERT_TRUE(image);
    const uint8_t* topLeft = image->TopRow(0);
    // Row 22, column 0 of the source, at byte 22 * 37 * 3 = 2442. The source is in RGB order and
    // the opened image in BGR, hence the index 2 - c in the comparison.
    const uint8_t* stored = source.data() + (kHeight - 1) * kWidth * 3;
    // Within the rounding of HEVC's colour conversion, which even lossless coding keeps.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(topLeft[2 - c], stored[c], 2) << c;
}

TEST_F(LibraryFormats, TurnedAvifOpensUpright) {
    // avifdec gives the picture as stored; ImageMagick turns it as irot (anti-clockwise quarter
    // turns) and imir (mode 0: top and bottom exchanged, 1: left and right) say.
    struct Case {
        const char* avifenc;
        const char* turn;
        bool transposed;
    };
    // ImageMagick counts clockwise and irot anti-clockwise, so `--irot 1` pairs with `-rotate -90`
    // and `--irot 3` with `-rotate 90`. Where both are given, the rotation comes first and the
    // mirroring second; the other order would give a different picture.
    for (const Case& c : {Case{"--irot 1", "-rotate -90", true},
                          {"--irot 2", "-rotate 180", false},
                          {"--irot 3 --imir 1", "-rotate 90 -flop", true},
                          {"--imir 0", "-flip", false}}) {
        SCOPED_TRACE(c.avifenc);
        ASSERT_TRUE(Shell(Expand(std::string("avifenc -s 8 ") + c.avifenc +
                                 " %d/rgb.png %d/turned.avif && avifdec %d/turned.avif "
                                 "%d/stored.png && convert %d/stored.png " +
                                 c.turn + " %d/oracle.png")));
        TLoadNotes notes;
        std::unique_ptr<TDIBImage> image = Open("turned.avif", notes);
        ASSERT_TRUE(image);
        // The width is enough here. The comparison below also requires equal byte counts, and with
        // 2553 bytes and the width known, the height can have only one value.
        EXPECT_EQ(image->Width(), c.transposed ? kHeight : kWidth);
        EXPECT_EQ(LargestDifference(ImageRgb(*image), Oracle("oracle.png", false)), 0);
    }
}

// A profile can come from ICC data in the file or be made from its nclx colours. The P3 cases are
// judged by where the profile puts red, which works for both kinds; where the file's own bytes
// should survive, these are compared as well. Plain sRGB colours must give no profile at all.
TEST_F(LibraryFormats, ProfilesComeFromTheFileOrItsColourDescription) {
    struct Case {
        const char* file;
        const char* make;
        bool p3;        // the picture is in Display P3, by its ICC profile or its nclx colours
        bool sameBytes; // the profile is the file's own, byte for byte
    };
    const Case cases[] = {
        {"icc.heic", "heif-enc -q 90 -o %d/icc.heic %d/profiled.png", true, true},
        {"nclx.heic", "", true, false},
        {"srgb.heic", "", false, false},
        {"icc.avif", "avifenc -s 8 %d/profiled.png %d/icc.avif", true, true},
        {"nclx.avif", "avifenc -s 8 --cicp 12/13/6 %d/rgb.png %d/nclx.avif", true, false},
        {"icc.jxl", "cjxl -d 0 %d/profiled.png %d/icc.jxl", true, false},
    };
    // heif-enc writes no nclx colours for PNG sources: these two are written through libheif.

    const std::vector<uint8_t> source = Oracle("rgb.png", false);
    // The last argument selects the primaries: 12 for the case expected to be P3, 1 for the one
    // expected to be sRGB. Both files must exist before the loop, whose entries for them have an
    // empty command.
    ASSERT_TRUE(WriteTurnedHeic(folder_.File("nclx.heic"), source, heif_orientation_normal, 12));
    ASSERT_TRUE(WriteTurnedHeic(folder_.File("srgb.heic"), source, heif_orientation_normal, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty command means that the file has already been written above.
        if (*c.make) {
            ASSERT_TRUE(Shell(Expand(c.make))) << Expand(c.make);
        }
        TLoadNotes notes;
        std::unique_ptr<TDIBImage> image = Open(c.file, notes);
        ASSERT_TRUE(image);
        if (!c.p3) {
            EXPECT_TRUE(notes.IccProfile.empty());
            continue;
        }
        if (c.sameBytes) {
            EXPECT_EQ(notes.IccProfile, p3_);
        }
        double x = 0, y = 0, expectedX = 0, expectedY = 0;
        ASSERT_TRUE(RedOfProfile(notes.IccProfile, x, y));
        ExpectedRed(0.680, 0.320, 0.265, 0.690, 0.150, 0.060, expectedX, expectedY);
        EXPECT_NEAR(x, expectedX, 0.001);
        EXPECT_NEAR(y, expectedY, 0.001);
    }
}

// A linear DNG: three 16-bit samples per pixel in the camera's own space, which its colour
// matrix says is linear sRGB, with a white balance of 1, 1, 1.
bool WriteLinearDng(const std::string& fileName, const std::vector<uint16_t>& rgb, int width,
                    int height) {
    // `rgb` must hold width * height * 3 samples, top row first. The result is false when the file
    // cannot be created or a row cannot be written.
    TIFF* tif = TIFFOpen(fileName.c_str(), "w");
    if (!tif) return false;
    static const uint8_t version[4] = {1, 4, 0, 0}, backward[4] = {1, 1, 0, 0};
    // XYZ (D65) to linear sRGB.
    static const float xyzToCamera[9] = {3.2404542f,  -1.5371385f, -0.4985314f,
                                         -0.9692660f, 1.8760108f,  0.0415560f,
                                         0.0556434f,  -0.2040259f, 1.0572252f};
    static const float neutral[3] = {1, 1, 1};
    // One level serves all three samples: a stored 65535 is full white, so the samples span the
    // whole 16-bit range.
    static const uint32_t white[1] = {65535};
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 34892); // linear raw
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The whole picture is one strip, so the rows written below in order simply fill it from top
    // to bottom.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tif, TIFFTAG_MAKE, "Tintwise");
    TIFFSetField(tif, TIFFTAG_MODEL, "Test camera");
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_DNGBACKWARDVERSION, backward);
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Tintwise Test camera");
    // For this tag and the white level, libtiff expects the number of values ahead of the pointer
    // to them.
    TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, xyzToCamera);
    TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, 21); // D65
    TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    TIFFSetField(tif, TIFFTAG_WHITELEVEL, 1, white);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y)
        ok = TIFFWriteScanline(tif, const_cast<uint16_t*>(rgb.data() + size_t(y) * width * 3),
                               uint32_t(y), 0) == 1;
    // Closing also writes the directory with the tags set above, so the file can be read only
    // after this call; it is made even when a row failed.
    TIFFClose(tif);
    return ok;
}

// Develops a picture whose camera colours are known exactly, then works out with plain arithmetic
// what each patch should look like in Adobe RGB. The progress calls and the attached profile are
// checked on the same load.
TEST_F(LibraryFormats, DngDevelopsIntoAdobeRgbWithTheCamerasWhiteBalance) {
    // Patches in linear sRGB: white (a fifth of the picture, so that nothing is brightened),
    // grays, and the red and blue that sRGB shares with Adobe RGB.
    struct Patch {
        double r, g, b;
    };
    const Patch patches[] = {{1, 1, 1}, {0.2, 0.2, 0.2}, {0.5, 0.5, 0.5}, {0.5, 0, 0}, {0, 0, 0.5}};
    // LibRaw takes no picture under 22 pixels a side.
    constexpr int kPatch = 16, kCount = 5, width = kPatch * kCount, height = 2 * kPatch;
    // Five upright stripes of 16 pixels, 80 x 32 in all; x / kPatch selects the stripe. A linear
    // 0.2 is stored as 0.2 * 65535 = 13107.
    std::vector<uint16_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Patch& p = patches[x / kPatch];
            for (double v : {p.r, p.g, p.b})
                rgb.push_back(uint16_t(std::lround(v * 65535)));
        }
    ASSERT_TRUE(WriteLinearDng(folder_.File("linear.dng"), rgb, width, height));
    // Developing reports LibRaw's stages to the progress window, in order.
    struct TRecordedProgress final : ProgressSink {
        std::vector<std::string> calls;
        std::vector<float> fractions;
        void Begin(const std::string& caption, bool) override { calls.push_back(caption); }
        // Returning true lets the work go on. The fractions are recorded to check that they never
        // run backwards.
        bool Step(float fraction) override {
            fractions.push_back(fraction);
            return true;
        }
        void End() override { calls.push_back("end"); }
    } progress;
    ProgressSink* previous = SetProgressSink(&progress);
    TLoadNotes notes;
    std::unique_ptr<TDIBImage> image = Open("linear.dng", notes);
    // The recorder is a local object, so the earlier sink is put back at once, before an assertion
    // can leave the test and before the recorder goes out of scope.
    SetProgressSink(previous);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"Reading linear.dng", "end"}));
    EXPECT_GE(progress.fractions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), width);
    ASSERT_EQ(image->Height(), height);
    // Linear sRGB to linear Adobe RGB, then Adobe RGB's curve.
    const double toAdobe[3][3] = {{0.715146, 0.284856, 0}, {0, 1, 0}, {0, 0.041166, 0.958839}};
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        const Patch& p = patches[i];
        const double in[3] = {p.r, p.g, p.b};
        // The middle of a patch, away from its neighbours.
        const uint8_t* got = image->TopRow(height / 2) + 3 * (i * kPatch + kPatch / 2);
        for (int c = 0; c < 3; ++c) {
            const double linear =
                toAdobe[c][0] * in[0] + toAdobe[c][1] * in[1] + toAdobe[c][2] * in[2];
            // The matrix rows add up to a hair over 1 for white (0.715146 + 0.284856 = 1.000002),
            // so the value is capped before the curve to keep the expectation at 255.
            const double expected = 255 * std::pow(std::min(linear, 1.0), 256.0 / 563.0);
            EXPECT_NEAR(got[2 - c], expected, 2.0) << "channel " << c;
        }
    }
    EXPECT_EQ(notes.IccProfile, RawDevelopedProfile());
    double x = 0, y = 0, expectedX = 0, expectedY = 0;
    ASSERT_TRUE(RedOfProfile(notes.IccProfile, x, y));
    // Checked against the published primaries as well, because the comparison of bytes above would
    // also hold if the program's own profile had the wrong colours.
    ExpectedRed(0.64, 0.33, 0.21, 0.71, 0.15, 0.06, expectedX, expectedY);
    EXPECT_NEAR(x, expectedX, 0.001);
    EXPECT_NEAR(y, expectedY, 0.001);
}

// One intact file per format is spoilt in five ways. Since a decoder may tolerate some damage, the
// test does not demand a failure; it demands that a load is either a clean success with an image
// and no message, or a refusal with no image and exactly one message.
TEST_F(LibraryFormats, DamagedFilesGetOneMessageNamingThem) {
    ASSERT_TRUE(
        Shell(Expand("heif-enc -q 90 -o %d/whole.heic %d/rgb.png && "
                     "avifenc -s 8 %d/rgb.png %d/whole.avif && cjxl %d/rgb.png %d/whole.jxl")));
    const std::vector<uint16_t> gray(size_t(32 * 32 * 3), 30000);
    ASSERT_TRUE(WriteLinearDng(folder_.File("whole.dng"), gray, 32, 32));
    for (const char* ext : {".heic", ".avif", ".jxl", ".dng"}) {
        const std::vector<uint8_t> whole = ReadWholeFile(folder_.File(std::string("whole") + ext));
        // More than 64 bytes, so that the 40-byte head is a real cut and taking it stays inside
        // the buffer.
        ASSERT_GT(whole.size(), 64u);
        std::vector<uint8_t> flipped = whole;
        // The first third stays intact, so a decoder may get past the header and meet the damage
        // in the data. The mask is not zero, so each byte it touches really changes.
        for (size_t i = whole.size() / 3; i < whole.size(); i += 7)
            flipped[i] ^= 0x5A;
        struct Variant {
            std::string name;
            std::vector<uint8_t> bytes;
        };
        const Variant variants[] = {
            {"cut", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2)},
            {"head", std::vector<uint8_t>(whole.begin(), whole.begin() + 40)},
            {"empty", {}},
            {"noise", std::vector<uint8_t>(4000, 0xA7)},
            {"flipped", flipped},
        };
        for (const Variant& v : variants) {
            const std::string file = folder_.File(v.name + ext);
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(v.bytes.data()),
                       std::streamsize(v.bytes.size()));
            // New for each variant, so that the count of messages belongs to this file alone.
            ScriptedDialogs dialogs;
            std::unique_ptr<TDIBImage> image;
            TLoadNotes notes;
            const bool opened = LoadImageFile(file, image, &notes);
            // A damaged file either opens whole (the damage fell where the decoder does not
            // look, or it filled the rest in) or gives exactly one message naming it.
            if (opened) {
                EXPECT_TRUE(image) << v.name << ext;
                EXPECT_TRUE(dialogs.messages.empty()) << v.name << ext;
                continue;
            }
            EXPECT_FALSE(image);
            ASSERT_EQ(dialogs.messages.size(), 1u) << v.name << ext;
            // Searching backwards from position 0 can only match at the start, so this asks
            // whether the text begins with the phrase. For the first variant that is `The file
            // cut.heic cannot be opened: `; the reason after it depends on the decoder and is left
            // free.
            EXPECT_EQ(dialogs.messages[0].text.rfind(
                          "The file " + v.name + ext + " cannot be opened: ", 0),
                      0u)
                << dialogs.messages[0].text;
        }
    }
}

// Found by the fuzzer: a small picture whose alpha is a grid claiming 34888 x 21825 pixels had
// libheif reserve 3 GB and more before it gave up.
TEST(LibraryFormatCrashers, HeifAlphaGridBeyondTheLimitIsRefusedBeforeItIsReserved) {
    // Calls the reader directly, without registered formats or dialogs, so that the reason can be
    // examined as it was returned. The claimed grid comes to about 761 million pixels, and the
    // refusal must be the size limit's own and not some later decoding error.
    const std::vector<uint8_t> bytes =
        ReadWholeFile(std::string(TINTWISE_TEST_DATA_DIR) + "/crashers/heif/huge-alpha-grid.heic");
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<TDIBImage> image;
    const TLibraryRead read = ReadHeif(bytes, image);
    EXPECT_FALSE(read.Ok);
    EXPECT_EQ(read.Reason.rfind("the picture is too large (", 0), 0u) << read.Reason;
}

// A file's content decides, not its name: the same PNG is copied under four foreign extensions,
// and the single message must state both the kind the name promises and the kind found. The text
// is compared in full, so a change of wording must be made here too.
TEST_F(LibraryFormats, ContentOfAnotherKindIsNamed) {
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case& c : {Case{"png.heic", "its name says HEIF, but it holds a PNG picture."},
                          {"png.avif", "its name says AVIF, but it holds a PNG picture."},
                          {"png.jxl", "its name says JPEG XL, but it holds a PNG picture."},
                          {"png.nef", "its name says camera raw, but it holds a PNG picture."}}) {
        std::filesystem::copy_file(folder_.File("rgb.png"), folder_.File(c.file));
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        EXPECT_FALSE(LoadImageFile(folder_.File(c.file), image));
        EXPECT_EQ(dialogs.OnlyMessage(),
                  std::string("The file ") + c.file + " cannot be opened: " + c.reason);
    }
}

// Writes the image with the program, then checks it from two sides: the project's decoder and
// exiftool must find the pixels and the metadata, and the program itself must read the file back.
// Quality 100 is held to be lossless, with a mean error of 0; quality 90 may differ by 2 levels on
// average.
TEST_F(LibraryFormats, WrittenAvifAndJxlReadBackWithProfileAndMetadata) {
    // Smooth ramps, which lossy coding keeps close.
    std::vector<uint8_t> source;
    // Red runs from 0 to 255 across, green from 0 to 255 downwards, and blue from 40 to 98 along
    // the diagonal, so no sample overflows its byte.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            source.insert(source.end(), {uint8_t(x * 255 / (kWidth - 1)),
                                         uint8_t(y * 255 / (kHeight - 1)), uint8_t(40 + x + y)});
    TBitmapInfoHeader header;
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    TDIBImage image;
    ASSERT_TRUE(image.Allocate(header));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                image.TopRow(y)[3 * x + c] = source[size_t(y * kWidth + x) * 3 + 2 - c];
    // A little EXIF block (big-endian TIFF header, one entry: Make) and an XMP packet.
    const std::vector<uint8_t> exif = {'M',  'M', 0, 42, 0,   0,   0,   8,   0, 1, 0x01,
                                       0x0F, 0,   2, 0,  0,   0,   5,   0,   0, 0, 26,
                                       0,    0,   0, 0,  'T', 'w', 'i', 'n', 0};
    // The dc:format value is the part looked for later: exiftool must give back `image/test`.
    const std::string packet =
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
        "xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='image/test'/></rdf:RDF>"
        "</x:xmpmeta><?xpacket end='w'?>";
    const TEncodeExtras extras{p3_, exif, std::vector<uint8_t>(packet.begin(), packet.end())};
    struct Case {
        const char* file;
        int quality;
        const char* decode; // the project's decoder to oracle.png
        double meanError;   // mean difference from the source
    };
    for (const Case& c : {Case{"out.avif", 100, "avifdec %d/out.avif %d/oracle.png", 0},
                          {"lossy.avif", 90, "avifdec %d/lossy.avif %d/oracle.png", 2},
                          {"out.jxl", 100, "djxl %d/out.jxl %d/oracle.png", 0},
                          {"lossy.jxl", 90, "djxl %d/lossy.jxl %d/oracle.png", 2}}) {
        SCOPED_TRACE(c.file);
        const std::string name = folder_.File(c.file);
        std::string reason;
        const bool avif = std::string(c.file).ends_with(".avif");
        ASSERT_TRUE(avif ? WriteAvifFile(name, image, c.quality, extras, reason)
                         : WriteJxlFile(name, image, c.quality, extras, reason))
            << reason;
        std::filesystem::remove(folder_.File("oracle.png"));
        ASSERT_TRUE(Shell(Expand(c.decode)));
        const std::vector<uint8_t> decoded = Oracle("oracle.png", false);
        ASSERT_EQ(decoded.size(), source.size());
        double error = 0;
        for (size_t i = 0; i < source.size(); ++i)
            error += std::abs(decoded[i] - source[i]);
        EXPECT_LE(error / double(source.size()), c.meanError);
        // exiftool reads the metadata; the profile comes back byte for byte.
        ASSERT_TRUE(Shell("exiftool -q -b -Make " + Quoted(name) + " > " +
                          Quoted(folder_.File("make.txt"))));
        // The EXIF entry counts 5 bytes at offset 26, which are the four letters and a closing
        // zero. exiftool prints the text without the zero, so four bytes are expected.
        EXPECT_EQ(ReadWholeFile(folder_.File("make.txt")),
                  (std::vector<uint8_t>{'T', 'w', 'i', 'n'}));
        ASSERT_TRUE(Shell("exiftool -q -b -XMP-dc:Format " + Quoted(name) + " > " +
                          Quoted(folder_.File("format.txt"))));
        const std::vector<uint8_t> format = ReadWholeFile(folder_.File("format.txt"));
        EXPECT_EQ(std::string(format.begin(), format.end()), "image/test");
        TLoadNotes notes;
        std::unique_ptr<TDIBImage> back = Open(c.file, notes);
        ASSERT_TRUE(back);
        // A lossless file must return the source itself. For a lossy one the only exact reference
        // is what the project's decoder made of the same file.
        EXPECT_EQ(ImageRgb(*back), c.quality == 100 ? source : decoded);
        // A lossy JPEG XL is exempt from the comparison of profile bytes; the other three files
        // must return the embedded profile unchanged.
        if (avif || c.quality == 100) {
            EXPECT_EQ(notes.IccProfile, p3_);
        }
    }
}

// Three saves per format go through the scripted quality question: an answer, a cancel and a
// target that cannot be written. The answer must also end up in the configuration, which is why it
// starts at 75 and the script replies 60.
TEST_F(LibraryFormats, SavingAsksTheQualityAndNamesAFailure) {
    TBitmapInfoHeader header;
    header.biWidth = header.biHeight = 8;
    TDIBImage image;
    ASSERT_TRUE(image.Allocate(header));
    std::fill_n(image.Bits, image.ImageSize(), uint8_t(90));
    TProgramConfiguration config{};
    config.JpegQuality = 75;
    for (const char* file : {"q.avif", "q.jxl"}) {
        ScriptedDialogs dialogs;
        dialogs.jpegQualityAnswers = {60};
        EXPECT_TRUE(SaveImageFileAs(folder_.File(file), image, config)) << file;
        EXPECT_EQ(config.JpegQuality, 60);
        EXPECT_TRUE(dialogs.messages.empty());
        // Cancel writes nothing and says nothing.
        dialogs.jpegQualityAnswers = {-1};
        EXPECT_FALSE(SaveImageFileAs(folder_.File(std::string("cancel") + file), image, config));
        EXPECT_FALSE(std::filesystem::exists(folder_.File(std::string("cancel") + file)));
        EXPECT_TRUE(dialogs.messages.empty());
        // A folder that does not exist: one message naming the file.
        dialogs.jpegQualityAnswers = {60};
        EXPECT_FALSE(SaveImageFileAs(folder_.File(std::string("none/") + file), image, config));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text.rfind(std::string("The file ") + file, 0), 0u)
            << dialogs.messages[0].text;
        // Back to the starting value, so that finding 60 in the second round shows that its own
        // save stored it and not the first one.
        config.JpegQuality = 75;
    }
}

// The expected pixels are worked out here from the loaded source and the correction tables,
// independently of the batch. Later parts cover EXIF carried over from a JPEG and a HEIF source
// for which no output format was chosen.
TEST_F(LibraryFormats, BatchReadsEveryNewKindAndWritesAvifAndJxl) {
    ASSERT_TRUE(Shell(Expand("heif-enc -q 90 -o %d/a.heic %d/rgb.png")));
    std::vector<uint16_t> ramp;
    // With i up to 1023, red rises to 61380 and green falls to 9310, so both stay within 16 bits
    // without wrapping.
    for (int i = 0; i < 32 * 32; ++i)
        ramp.insert(ramp.end(), {uint16_t(i * 60), uint16_t(40000 - i * 30), 20000});
    ASSERT_TRUE(WriteLinearDng(folder_.File("b.dng"), ramp, 32, 32));
    // A correction of the whole image that changes every channel differently.
    TCorrectionFile correction;
    TCorrectionParams params;
    TTableSet tables;
    // Blue is inverted (10 becomes 245), green is squeezed into 64 to 191, and red is raised by 40
    // and capped at 255. Because the tables differ, exchanged channels would show in the result.
    for (int v = 0; v < 256; ++v) {
        tables.Blue[v] = uint8_t(255 - v);
        tables.Green[v] = uint8_t(v / 2 + 64);
        tables.Red[v] = uint8_t(std::min(255, v + 40));
    }
    params.TableSets = {tables};
    correction.Remembered.ImageCorrection = params;
    std::filesystem::create_directory(folder_.File("out"));
    // One name in capitals and one in small letters, since the parser has to accept both.
    for (const char* format : {"AVIF", "jxl"}) {
        SCOPED_TRACE(format);
        TBatchSettings settings;
        ASSERT_TRUE(ParseBatchFormat(format, settings.Format));
        settings.Files = {folder_.File("a.heic"), folder_.File("b.dng")};
        settings.Correction = correction;
        settings.OutputFolder = folder_.File("out");
        settings.JpegQuality = 100; // lossless, so that the pixels can be compared
        settings.Overwrite = true;
        const TBatchSummary summary = RunBatch(settings);
        ASSERT_EQ(summary.Done, 2) << BatchResultLine(summary.Files[0]) << "\n"
                                   << BatchResultLine(summary.Files[1]);
        for (const TBatchFileResult& file : summary.Files) {
            TLoadNotes sourceNotes, outputNotes;
            std::unique_ptr<TDIBImage> source, output;
            ScriptedDialogs dialogs;
            ASSERT_TRUE(LoadImageFile(file.Source, source, &sourceNotes));
            ASSERT_TRUE(LoadImageFile(file.Output, output, &outputNotes)) << file.Output;
            ASSERT_EQ(output->Width(), source->Width());
            ASSERT_EQ(output->Height(), source->Height());
            std::vector<uint8_t> expected = ImageRgb(*source);
            // The buffer is in RGB order, so the tables are applied as red, green, blue. The
            // output must match exactly, which is possible only because quality 100 is lossless.
            for (size_t i = 0; i < expected.size(); i += 3) {
                expected[i] = tables.Red[expected[i]];
                expected[i + 1] = tables.Green[expected[i + 1]];
                expected[i + 2] = tables.Blue[expected[i + 2]];
            }
            EXPECT_EQ(ImageRgb(*output), expected) << file.Output;
        }
    }
    // A JPEG's EXIF goes into the AVIF and JPEG XL the batch writes, with nothing to note.
    ASSERT_TRUE(Shell(Expand("convert %d/rgb.png %d/c.jpg && exiftool -q -overwrite_original "
                             "-Make=Tintwise %d/c.jpg")));
    // No quality is set here, because only the metadata is looked at and not the pixels.
    for (const char* format : {"avif", "jxl"}) {
        TBatchSettings settings;
        ASSERT_TRUE(ParseBatchFormat(format, settings.Format));
        settings.Files = {folder_.File("c.jpg")};
        settings.Correction = correction;
        settings.OutputFolder = folder_.File("out");
        const TBatchSummary summary = RunBatch(settings);
        ASSERT_EQ(summary.Done, 1) << BatchResultLine(summary.Files[0]);
        EXPECT_EQ(summary.Files[0].Notes, "");
        // With `-s3` exiftool prints the bare value, and `grep -x` accepts it only as a whole
        // line. The pipeline's status is grep's, so an absent or different Make fails the check.
        EXPECT_TRUE(
            Shell("exiftool -s3 -Make " + Quoted(summary.Files[0].Output) + " | grep -qx Tintwise"))
            << summary.Files[0].Output;
    }
    // Read only: a HEIF source keeps its format only when one that is written is chosen.
    TBatchSettings settings;
    settings.Files = {folder_.File("a.heic")};
    settings.Correction = correction;
    settings.OutputFolder = folder_.File("out");
    const TBatchSummary summary = RunBatch(settings);
    // The file is counted as failed with a reason of its own; the batch does not silently choose
    // another format for it.
    ASSERT_EQ(summary.Failed, 1);
    EXPECT_NE(summary.Files[0].Reason.find("is not an image type the program writes"),
              std::string::npos)
        << summary.Files[0].Reason;
}

// Runs without the fixture, so it registers the formats itself. In a full run that is a second
// registration in the same process, which must do no harm to the lists checked here.
TEST(LibraryFormatTypes, OpenAndSaveDialogsListTheNewTypes) {
    RegisterLibraryImageFormats();
    struct Case {
        const char* name;
        TImageFormat format;
    };
    // Extensions in capitals are included because the format has to be found whatever the case of
    // the letters.
    for (const Case& c : {Case{"a.HEIC", TImageFormat::Heif},
                          {"a.heif", TImageFormat::Heif},
                          {"a.avif", TImageFormat::Avif},
                          {"a.jxl", TImageFormat::Jxl},
                          {"a.CR3", TImageFormat::Raw},
                          {"a.nef", TImageFormat::Raw},
                          {"a.dng", TImageFormat::Raw}})
        EXPECT_EQ(FormatOfFileName(c.name), c.format) << c.name;
    // The argument selects the list: false for opening, true for saving. HEIF and camera raw can
    // only be read, so they belong in the first list and not in the second.
    const std::vector<std::string> open = ImageFileFilters(false);
    const std::vector<std::string> save = ImageFileFilters(true);
    auto has = [](const std::vector<std::string>& list, const std::string& line) {
        return std::find(list.begin(), list.end(), line) != list.end();
    };
    EXPECT_TRUE(has(open, "HEIF (*.heic *.heif *.hif)"));
    EXPECT_TRUE(has(open, "AVIF (*.avif)"));
    EXPECT_TRUE(has(open, "JPEG XL (*.jxl)"));
    // The first entry is searched for a pattern and not compared whole, as it gathers the patterns
    // of many types. The same entry of the save list must not contain the types that are only
    // read.
    EXPECT_NE(open[0].find("*.cr3"), std::string::npos);
    EXPECT_TRUE(has(save, "AVIF (*.avif)"));
    EXPECT_TRUE(has(save, "JPEG XL (*.jxl)"));
    EXPECT_EQ(save[0].find("heic"), std::string::npos);
    EXPECT_EQ(save[0].find("nef"), std::string::npos);
}

} // namespace
