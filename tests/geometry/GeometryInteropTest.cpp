// Rotation and nearest-neighbour resizing against Pillow on a photo-like image: the same pixels.
#include "geometry/Geometry.h"
#include "image/BmpFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Runs a Python snippet with Pillow; fails the test when it cannot.
void Pillow(const std::string& code, const std::string& arguments) {
    const std::string command =
        std::string(TINTWISE_PYTHON3) + " -c \"" + code + "\" " + arguments + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

bool SamePixels(const TDIBImage& a, const TDIBImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.TopRow(y), b.TopRow(y), size_t(a.Width()) * 3) != 0) return false;
    return true;
}

TEST(GeometryInterop, RotationsAndResizesMatchPillow) {
    TempFolder folder;
    const std::string photo = folder.File("photo.bmp");
    // Odd sizes, so rows have padding; gradients with noise, like a photo.
    Pillow("import sys; from PIL import Image, ImageChops; "
           "s = (301, 203); r = Image.linear_gradient('L').resize(s); "
           "g = Image.radial_gradient('L').resize(s); n = Image.effect_noise(s, 60); "
           "Image.merge('RGB', (r, g, ImageChops.add(n, r, 2.0))).save(sys.argv[1])",
           photo);
    std::unique_ptr<TDIBImage> source;
    ASSERT_TRUE(LoadBitmap(photo, source));

    struct Case {
        const char* name;
        const char* pillow; // what Pillow does to `im`
        int direction;      // -1: resize to the size below
        int width, height;
    };
    const Case cases[] = {
        {"rot90", "im.transpose(Image.Transpose.ROTATE_270)", kRotate90, 0, 0},
        {"rot180", "im.transpose(Image.Transpose.ROTATE_180)", kRotate180, 0, 0},
        {"rot270", "im.transpose(Image.Transpose.ROTATE_90)", kRotate270, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string out = folder.File(std::string(c.name) + ".bmp");
        Pillow(std::string("import sys; from PIL import Image; im = Image.open(sys.argv[1]); ") +
                   c.pillow + ".save(sys.argv[2])",
               photo + " " + out);
        std::unique_ptr<TDIBImage> theirs, ours;
        ASSERT_TRUE(LoadBitmap(out, theirs));
        ASSERT_EQ(RotateImage(*source, c.direction, nullptr, ours), kGeometryDone);
        EXPECT_TRUE(SamePixels(*ours, *theirs)) << c.name;
    }

    // Resizing: Pillow's nearest-neighbour resize samples pixel centres, ours rounds index / factor
    // with the bottom rows aligned, so Pillow is asked for exactly that: the picture flipped
    // upside down (bottom row first), an affine map taking the result pixel centre x + 0.5 to
    // (x + 0.5) / s + 0.5 - 0.5 / s = x / s + 0.5, floored, which is round(x / s) where no halves
    // occur, and flipped back. The factors 0.5 and 1.5 give no halves.
    std::unique_ptr<TDIBImage> even;
    ASSERT_EQ(CutFragment(*source, {0, 1, 300, 203}, nullptr, even), kGeometryDone);
    const std::string evenFile = folder.File("even.bmp");
    ASSERT_TRUE(SaveBitmap(evenFile, *even));
    for (auto [w, h] : {std::pair{150, 101}, {450, 303}}) {
        const std::string out = folder.File("resized.bmp");
        Pillow("import sys; from PIL import Image; F = Image.Transpose.FLIP_TOP_BOTTOM; "
               "im = Image.open(sys.argv[1]).transpose(F); w, h = int(sys.argv[3]), "
               "int(sys.argv[4]); s = w / im.size[0]; a = 1 / s; c = 0.5 - 0.5 * a; "
               "im.transform((w, h), Image.AFFINE, (a, 0, c, 0, a, c), Image.NEAREST)"
               ".transpose(F).save(sys.argv[2])",
               evenFile + " " + out + " " + std::to_string(w) + " " + std::to_string(h));
        std::unique_ptr<TDIBImage> theirs, ours;
        ASSERT_TRUE(LoadBitmap(out, theirs));
        ASSERT_EQ(ResizeImage(*even, w, h, nullptr, ours), kGeometryDone);
        EXPECT_TRUE(SamePixels(*ours, *theirs)) << w << "x" << h;
    }
}

} // namespace
