/*
 * Checks rotating, resizing, cutting and gray conversion of DIB images by building pictures whose
 * pixel bytes follow from their coordinates and looking up where each pixel ended up. The
 * operations hand back a status code and put the new image into a unique_ptr, while the gray
 * conversion writes into an existing image and returns a bool. A callback, or nullptr, receives
 * the progress and can stop the work. Whole buffers are also compared between vector kernels and
 * between thread counts, where the first result serves as the reference. The vector level limit
 * outlasts the call that sets it, so the tests that lower it raise it again after their runs.
 */
#include "geometry/Geometry.h"
#include "correction/OperationEnding.h"

#include "base/VectorLevel.h"
#include "support/ThreadCounts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// A width x height image of the given depth whose pixel (x, y) (picture coordinates) holds
// x + 16 y in blue and 100 + y in green, 200 - x in red; 8-bit pixels hold x + 16 y. The padding
// bytes hold 0xEE so that a test sees whether they were cleared.
std::unique_ptr<TDIBImage> Numbered(int width, int height, int bits = 24) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = uint16_t(bits);
    // The two resolutions differ so that a swap is visible: a quarter turn has to exchange them
    // and a half turn has to keep them.
    h.biXPelsPerMeter = 11811;
    h.biYPelsPerMeter = 7874;
    // A non-zero palette count lets the rotation test see that the field is carried over to the
    // result.
    if (bits == 8) h.biClrUsed = 256;
    auto image = std::make_unique<TDIBImage>();
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    EXPECT_TRUE(image->Allocate(h));
    // The fill covers pixels and padding alike, so it has to come before the loop that writes the
    // pixels.
    std::memset(image->Bits, 0xEE, size_t(image->ImageSize()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->TopRow(y);
            if (bits == 24) {
                // The casts keep the low byte, so large pictures wrap around: x = 5, y = 16 gives
                // 261, stored as 5. Blue alone repeats, as (16, 0) and (0, 1) both give 16, but
                // green and red still tell those two pixels apart.
                p[3 * x] = uint8_t(x + 16 * y);
                p[3 * x + 1] = uint8_t(100 + y);
                p[3 * x + 2] = uint8_t(200 - x);
            } else if (bits == 8) {
                p[x] = uint8_t(x + 16 * y);
            }
        }
    return image;
}

// Returns the stored bytes of one pixel, blue first at 24 bits: (2, 1) of a Numbered image gives
// {18, 101, 198}. An 8-bit pixel gives a single byte, so pixels of different depths never compare
// equal. The x offset is not checked against the width.
std::vector<uint8_t> PixelOf(const TDIBImage& image, int x, int y) {
    const int bytes = image.Header->biBitCount / 8;
    const uint8_t* p = image.TopRow(y) + x * bytes;
    return {p, p + bytes};
}

// The sizes are compared first, so the memcmp is reached only when they agree. It covers the whole
// buffer including the row padding, which means a result that differs only in its padding counts
// as different. The depth is not compared, so both images must have the same one.
bool SameImage(const TDIBImage& a, const TDIBImage& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           a.Header->biXPelsPerMeter == b.Header->biXPelsPerMeter &&
           a.Header->biYPelsPerMeter == b.Header->biYPelsPerMeter &&
           std::memcmp(a.Bits, b.Bits, size_t(a.ImageSize())) == 0;
}

// DIB rows are padded to a multiple of four bytes: 3 pixels of 24 bits use 9 of 12 bytes, and
// bytes 9 to 11 are checked here. A failing ASSERT leaves only this helper, and the calling test
// goes on.
void ExpectPaddingClear(const TDIBImage& image) {
    const int used = image.Width() * image.Header->biBitCount / 8;
    for (int y = 0; y < image.Height(); ++y)
        for (int i = used; i < image.RowStride(); ++i)
            ASSERT_EQ(image.TopRow(y)[i], 0) << "row " << y;
}

TEST(RotateImage, EveryPixelGoesWhereTheTurnSendsIt) {
    // Odd sizes (rows with padding), sizes across the band and tile edges, 8 and 24 bits.
    for (int bits : {24, 8})
        for (auto [w, h] : {std::pair{3, 2}, {1, 1}, {5, 7}, {67, 33}, {130, 65}}) {
            auto source = Numbered(w, h, bits);
            for (int direction : {kRotate90, kRotate180, kRotate270}) {
                std::unique_ptr<TDIBImage> result;
                ASSERT_EQ(RotateImage(*source, direction, nullptr, result), kGeometryDone);
                // Only the quarter turns exchange width with height and the horizontal with the
                // vertical resolution.
                const bool quarter = direction != kRotate180;
                ASSERT_EQ(result->Width(), quarter ? h : w);
                ASSERT_EQ(result->Height(), quarter ? w : h);
                EXPECT_EQ(result->Header->biXPelsPerMeter, quarter ? 7874 : 11811);
                EXPECT_EQ(result->Header->biSizeImage, uint32_t(result->ImageSize()));
                EXPECT_EQ(result->Header->biClrUsed, source->Header->biClrUsed);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Where source pixel (x, y) must land, with 90 meaning clockwise. In a 3 x
                        // 2 picture the bottom-left pixel (0, 1) goes to rx = 2 - 1 - 1 = 0, ry =
                        // 0 for kRotate90, and the top-right pixel (2, 0) goes to rx = 0, ry = 3 -
                        // 1 - 2 = 0 for kRotate270.
                        const int rx = direction == kRotate90    ? h - 1 - y
                                       : direction == kRotate180 ? w - 1 - x
                                                                 : y;
                        const int ry = direction == kRotate90    ? x
                                       : direction == kRotate180 ? h - 1 - y
                                                                 : w - 1 - x;
                        ASSERT_EQ(PixelOf(*result, rx, ry), PixelOf(*source, x, y))
                            << bits << " bit " << w << "x" << h << " direction " << direction;
                    }
                ExpectPaddingClear(*result);
            }
        }
}

TEST(RotateImage, HalfTurnKernelsGiveTheSameBytes) {
    // Every vector kernel against the plain one, with widths around their steps (16, 64 pixels).
    const std::vector<TVectorLevel> levels = {TVectorLevel::Portable, TVectorLevel::Ssse3,
                                              TVectorLevel::Avx512Vbmi};
    for (int w : {1, 15, 16, 17, 63, 64, 65, 130, 201}) {
        auto source = Numbered(w, 5);
        std::vector<std::unique_ptr<TDIBImage>> results;
        for (TVectorLevel level : levels) {
            // The limit has to be set before the rotation it is meant for. Portable comes first in
            // the list, so results[0] is the plain reference.
            SetVectorLevelLimit(level);
            std::unique_ptr<TDIBImage> result;
            ASSERT_EQ(RotateImage(*source, kRotate180, nullptr, result), kGeometryDone);
            results.push_back(std::move(result));
        }
        // Raised again before the comparisons, so that later tests do not run with the limit of
        // the last loop step.
        SetVectorLevelLimit(TVectorLevel::Avx512Vbmi);
        for (size_t i = 1; i < results.size(); ++i)
            EXPECT_TRUE(SameImage(*results[i], *results[0])) << "width " << w << ", level " << i;
    }
}

TEST(RotateImage, QuarterTurnKernelsGiveTheSameBytes) {
    // The register transposes of 8 x 8 and 4 x 4 blocks against the plain copy, with sizes around
    // a block, its reads past its last pixel (11, 6) and the band and tile edges (64).
    for (auto [w, h] :
         {std::pair{8, 8}, {10, 9}, {11, 16}, {19, 17}, {64, 64}, {75, 70}, {201, 130}})
        for (int direction : {kRotate90, kRotate270}) {
            auto source = Numbered(w, h);
            std::vector<std::unique_ptr<TDIBImage>> results;
            for (TVectorLevel level :
                 {TVectorLevel::Portable, TVectorLevel::Ssse3, TVectorLevel::Avx512Vbmi}) {
                SetVectorLevelLimit(level);
                std::unique_ptr<TDIBImage> result;
                ASSERT_EQ(RotateImage(*source, direction, nullptr, result), kGeometryDone);
                results.push_back(std::move(result));
            }
            SetVectorLevelLimit(TVectorLevel::Avx512Vbmi);
            // Index 1 is Ssse3 and index 2 is Avx512Vbmi. As the padding is compared too, stray
            // bytes that a wide store left behind the last pixel would show up.
            for (size_t i = 1; i < results.size(); ++i)
                EXPECT_TRUE(SameImage(*results[i], *results[0]))
                    << w << "x" << h << " direction " << direction << ", kernel " << i;
        }
}

TEST(RotateImage, ThreeByTwoCorners) {
    auto source = Numbered(3, 2);
    std::unique_ptr<TDIBImage> result;
    ASSERT_EQ(RotateImage(*source, kRotate90, nullptr, result), kGeometryDone);
    EXPECT_EQ(PixelOf(*result, 0, 0), PixelOf(*source, 0, 1)); // the source's bottom-left
    // The pointer still owns the image of the first turn, and the call has to replace it.
    ASSERT_EQ(RotateImage(*source, kRotate270, nullptr, result), kGeometryDone);
    EXPECT_EQ(PixelOf(*result, 0, 0), PixelOf(*source, 2, 0)); // the source's top-right
}

TEST(RotateImage, FourQuarterTurnsGiveTheImageBack) {
    auto source = Numbered(37, 21);
    source->Header->biXPelsPerMeter = 11811; // 300 dpi
    source->Header->biYPelsPerMeter = 7874;  // 200 dpi
    std::unique_ptr<TDIBImage> turned;
    ASSERT_EQ(RotateImage(*source, kRotate90, nullptr, turned), kGeometryDone);
    EXPECT_EQ(turned->Header->biXPelsPerMeter, 7874);
    EXPECT_EQ(turned->Header->biYPelsPerMeter, 11811);
    // Three more turns complete the circle. Each one writes into a separate pointer, because the
    // image being read must stay alive until its rotated copy is finished.
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TDIBImage> next;
        ASSERT_EQ(RotateImage(*turned, kRotate90, nullptr, next), kGeometryDone);
        turned = std::move(next);
    }
    // The source's padding held 0xEE; the rotated copies clear theirs.
    ExpectPaddingClear(*turned);
    // Only the 37 * 3 = 111 pixel bytes are compared. Each row has one padding byte more, which
    // differs between the source and the turned copy.
    for (int y = 0; y < 21; ++y)
        ASSERT_EQ(std::memcmp(turned->TopRow(y), source->TopRow(y), 37 * 3), 0);
    // Four exchanges of the two resolutions cancel out, so the first value is back.
    EXPECT_EQ(turned->Header->biXPelsPerMeter, 11811);
}

// Rotating, resizing and cutting do not refuse a 32-bit image: they report kGeometryDone and
// deliver a result whose bytes are all zero.
TEST(GeometryOperations, OtherDepthsGiveZeroPixels) {
    TBitmapInfoHeader h;
    h.biWidth = 9;
    h.biHeight = 4;
    h.biBitCount = 32;
    TDIBImage source;
    ASSERT_TRUE(source.Allocate(h));
    // A non-zero fill, so that any pixel copied from the source would be noticed.
    std::memset(source.Bits, 0x77, size_t(source.ImageSize()));
    std::unique_ptr<TDIBImage> results[3];
    ASSERT_EQ(RotateImage(source, kRotate90, nullptr, results[0]), kGeometryDone);
    ASSERT_EQ(ResizeImage(source, 5, 3, nullptr, results[1]), kGeometryDone);
    ASSERT_EQ(CutFragment(source, {1, 1, 4, 3}, nullptr, results[2]), kGeometryDone);
    for (auto& r : results)
        for (int64_t i = 0; i < r->ImageSize(); ++i)
            ASSERT_EQ(r->Bits[i], 0);
}

TEST(ResizeImage, NearestSourceIndicesOfTheExamples) {
    struct Case {
        int oldLength, newLength;
        std::vector<int> expected;
    };
    // The expected index is i / factor, rounded and held below oldLength. For 4 -> 2 the factor is
    // 0.5, so index 1 gives 1 / 0.5 = 2 and source pixels 0 and 2 are taken.
    const Case cases[] = {
        {4, 2, {0, 2}},
        {3, 4, {0, 1, 1, 2}},    // sx = 1.3333334f: 0, 0.74999998, 1.49999996, 2.24999993
        {2, 5, {0, 0, 1, 1, 1}}, // 2.5f: 0, 0.4, 0.8, 1.2, 1.6 -> 2 clamped to 1
        {5, 2, {0, 2}},          // 0.4f: 1 / 0.4 = 2.5 (a little less as a float) -> 2
    };
    for (const Case& c : cases) {
        const float factor = ResizeFactor(c.newLength, c.oldLength);
        std::vector<int> got;
        for (int i = 0; i < c.newLength; ++i)
            got.push_back(NearestSourceIndex(i, factor, c.oldLength));
        EXPECT_EQ(got, c.expected) << c.oldLength << " -> " << c.newLength;
    }
    // Compared exactly, because the last bit of the factor decides a rounding: 2 / 1.3333334f lies
    // just below 1.5 and gives index 1, whereas exactly 1.5 would round to 2.
    EXPECT_EQ(ResizeFactor(4, 3), 1.3333334f);
}

TEST(ResizeImage, PicksRowsFromTheBottomAndColumnsFromTheLeft) {
    auto source = Numbered(4, 4);
    std::unique_ptr<TDIBImage> result;
    ASSERT_EQ(ResizeImage(*source, 2, 2, nullptr, result), kGeometryDone);
    // Resizing changes the pixel counts but keeps the stored resolution.
    EXPECT_EQ(result->Header->biXPelsPerMeter, 11811);
    // Memory rows 0 and 2 of the source are picture rows 3 and 1.
    EXPECT_EQ(PixelOf(*result, 0, 1), PixelOf(*source, 0, 3));
    EXPECT_EQ(PixelOf(*result, 1, 1), PixelOf(*source, 2, 3));
    EXPECT_EQ(PixelOf(*result, 0, 0), PixelOf(*source, 0, 1));
    EXPECT_EQ(PixelOf(*result, 1, 0), PixelOf(*source, 2, 1));

    for (int bits : {24, 8}) {
        auto wide = Numbered(3, 5, bits);
        ASSERT_EQ(ResizeImage(*wide, 4, 7, nullptr, result), kGeometryDone);
        // The 3 -> 4 row of the index table, written out so that the columns are checked without
        // calling NearestSourceIndex.
        const int columns[] = {0, 1, 1, 2};
        const float sy = ResizeFactor(7, 5);
        for (int r = 0; r < 7; ++r) // memory rows
            for (int c = 0; c < 4; ++c) {
                // Indices are computed in memory rows, counted from the bottom, while PixelOf
                // counts from the top, hence 6 - r and 4 - sr. With the factor 7 / 5 = 1.4, r = 1
                // gives 0.71, rounded to 1, so picture row 5 comes from source row 3.
                const int sr = NearestSourceIndex(r, sy, 5);
                ASSERT_EQ(PixelOf(*result, c, 6 - r), PixelOf(*wide, columns[c], 4 - sr));
            }
        ExpectPaddingClear(*result);
    }
}

TEST(CutFragment, CopiesTheRectangleAndClipsItToThePicture) {
    auto source = Numbered(23, 17);
    std::unique_ptr<TDIBImage> result;
    // The corners are left, top, right, bottom with the last two exclusive: 14 - 4 = 10 columns
    // and 11 - 6 = 5 rows.
    ASSERT_EQ(CutFragment(*source, {4, 6, 14, 11}, nullptr, result), kGeometryDone);
    ASSERT_EQ(result->Width(), 10);
    ASSERT_EQ(result->Height(), 5);
    EXPECT_EQ(result->Header->biYPelsPerMeter, 7874);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(PixelOf(*result, x, y), PixelOf(*source, x + 4, y + 6));
    ExpectPaddingClear(*result);

    // A rectangle reaching past the picture is cut where it lies on it, reversed corners too.
    ASSERT_EQ(CutFragment(*source, {30, 20, 20, -5}, nullptr, result), kGeometryDone);
    EXPECT_EQ(result->Width(), 3);
    EXPECT_EQ(result->Height(), 17);
    EXPECT_EQ(PixelOf(*result, 0, 0), PixelOf(*source, 20, 0));

    // One rectangle has no width and the next lies wholly to the right of the picture; both have
    // to come out empty.
    EXPECT_TRUE(IsEmptyRect(ClipToPicture({5, 5, 5, 9}, 23, 17)));
    EXPECT_TRUE(IsEmptyRect(ClipToPicture({30, 0, 40, 9}, 23, 17)));
    // An empty rectangle is answered with the same code as a failed allocation. The pointer still
    // held the previous fragment, so the null check below also shows that a failure drops the old
    // result.
    EXPECT_EQ(CutFragment(*source, {}, nullptr, result), kGeometryOutOfMemory);
    EXPECT_EQ(result, nullptr);
}

TEST(ConvertToGray, WeightsWithHalvesToEven) {
    struct Case {
        int r, g, b, gray;
    };
    // Pure red is a tie as well: 30 * 255 / 100 = 76.5, which goes to the even 76. Pure green
    // gives 150.45 and pure blue 28.05, which are simply rounded down.
    const Case cases[] = {{255, 0, 0, 76},      {0, 255, 0, 150}, {0, 0, 255, 28},
                          {255, 255, 255, 255}, {0, 0, 0, 0},     {5, 0, 0, 2}, // 1.5 -> 2
                          {15, 0, 0, 4},                                        // 4.5 -> 4
                          {1, 0, 5, 1}};                                        // 0.85 -> 1
    for (const Case& c : cases)
        EXPECT_EQ(GrayOf(c.r, c.g, c.b), c.gray) << c.r << "," << c.g << "," << c.b;
    // Every colour against exact rational rounding.
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                // The weights add up to 100, so v holds hundredths of a gray level as an exact
                // integer, at most 25500.
                const int v = 30 * r + 59 * g + 11 * b;
                int q = v / 100;
                const int rem = v % 100;
                // A remainder of 50 is an exact half and moves up only from an odd quotient: v =
                // 150 has q = 1 and becomes 2, while v = 450 has q = 4 and stays there.
                if (rem > 50 || (rem == 50 && q % 2 == 1)) ++q;
                ASSERT_EQ(GrayOf(r, g, b), q);
            }
}

TEST(ConvertToGray, EveryColourMatchesTheFormula) {
    // 4096 x 4096 pixels hold each of the 16.7 million colours once.
    TBitmapInfoHeader h;
    // A row of 4096 * 3 = 12288 bytes is a multiple of four and has no padding, so pixel c can be
    // addressed as Bits + 3 * c straight across the rows.
    h.biWidth = 4096;
    h.biHeight = 4096;
    TDIBImage image;
    ASSERT_TRUE(image.Allocate(h));
    // Copies the three low bytes of c. On a little-endian machine blue is the lowest byte and red
    // the highest, which matches the shifts in the check below.
    for (uint32_t c = 0; c < (1u << 24); ++c)
        std::memcpy(image.Bits + 3 * size_t(c), &c, 3);
    // Source and target are the same image here, so each pixel must be read in full before its
    // gray value overwrites it.
    ASSERT_TRUE(ConvertToGray(image, image, nullptr));
    for (uint32_t c = 0; c < (1u << 24); ++c) {
        const uint8_t* p = image.Bits + 3 * size_t(c);
        const uint8_t g = GrayOf(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF));
        if (p[0] != g || p[1] != g || p[2] != g) FAIL() << "colour " << std::hex << c;
    }
}

TEST(ConvertToGray, InPlaceOrIntoANewImage) {
    auto source = Numbered(7, 3);
    TDIBImage target;
    ASSERT_TRUE(target.AllocateLike(*source));
    ASSERT_TRUE(ConvertToGray(*source, target, nullptr));
    ExpectPaddingClear(target);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            const auto s = PixelOf(*source, x, y);
            // The stored bytes run blue, green, red while GrayOf takes red first, hence the
            // reversed indices.
            const uint8_t g = GrayOf(s[2], s[1], s[0]);
            ASSERT_EQ(PixelOf(target, x, y), (std::vector<uint8_t>{g, g, g}));
        }
    // The in-place run must follow the loop above, which still needs the colours of the source.
    ASSERT_TRUE(ConvertToGray(*source, *source, nullptr));
    // 21 is 7 pixels of 3 bytes; the padding is left out of this comparison.
    for (int y = 0; y < 3; ++y)
        ASSERT_EQ(std::memcmp(source->TopRow(y), target.TopRow(y), 21), 0);
    // Only 24-bit images of one size.
    auto other = Numbered(7, 4);
    // The heights 3 and 4 differ, so the conversion is refused with false.
    EXPECT_FALSE(ConvertToGray(*source, *other, nullptr));
    auto eight = Numbered(7, 3, 8);
    EXPECT_FALSE(ConvertToGray(*eight, *eight, nullptr));
}

TEST(GeometryOperations, CancelFreesTheResultAndLeavesTheSource) {
    auto source = Numbered(40, 50);
    // Numbered yields the same bytes for the same arguments, so a second call serves as the
    // untouched copy of the source.
    auto before = Numbered(40, 50);
    for (int op = 0; op < 5; ++op) {
        int calls = 0;
        // Answers true twice and false on the third call. A count of exactly 3 afterwards shows
        // that the operation stopped at once and did not ask again.
        auto stopAtThird = [&calls](float) { return ++calls < 3; };
        std::unique_ptr<TDIBImage> result;
        uint8_t code = 0;
        switch (op) {
        case 0:
            code = RotateImage(*source, kRotate90, stopAtThird, result);
            break;
        case 1:
            code = RotateImage(*source, kRotate180, stopAtThird, result);
            break;
        case 2:
            code = ResizeImage(*source, 80, 25, stopAtThird, result);
            break;
        case 3:
            code = CutFragment(*source, {1, 1, 30, 30}, stopAtThird, result);
            break;
        case 4:
            code = RotateImage(*source, kRotate270, stopAtThird, result);
            break;
        }
        EXPECT_EQ(code, kGeometryCancelled) << op;
        // A cancelled operation must not hand out a half-filled image.
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(calls, 3) << op;
        EXPECT_TRUE(SameImage(*source, *before));
    }
    // The gray conversion stops after the row that was answered "stop"; those rows stay gray.
    int calls = 0;
    // The callback allows the first row and stops at the second, so rows 0 and 1 are converted in
    // place and the rest keep their colours.
    EXPECT_FALSE(ConvertToGray(*source, *source, [&calls](float) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    // Pixel (5, 1) started with blue 21 and red 195, so equal bytes prove that this row was
    // converted.
    EXPECT_EQ(PixelOf(*source, 5, 1)[0], PixelOf(*source, 5, 1)[2]);
    // Row 2 is the first one not reached; 120 is its 40 pixels of 3 bytes.
    EXPECT_EQ(std::memcmp(source->TopRow(2), before->TopRow(2), 120), 0);
}

TEST(GeometryOperations, ProgressRisesPerRowToOne) {
    auto source = Numbered(20, 70);
    std::vector<float> seen;
    auto record = [&seen](float f) {
        seen.push_back(f);
        return true;
    };
    std::unique_ptr<TDIBImage> result;
    ASSERT_EQ(RotateImage(*source, kRotate90, record, result), kGeometryDone);
    // A quarter turn of this 20 x 70 picture reports once per source row, 70 times, although the
    // result has only 20 rows. The resize below reports once per result row instead.
    ASSERT_EQ(seen.size(), 70u);
    EXPECT_FLOAT_EQ(seen.front(), 1.0f / 70);
    // Compared exactly: the last report has to be 1 itself, not a sum that only comes close to it.
    EXPECT_EQ(seen.back(), 1.0f);
    seen.clear();
    ASSERT_EQ(ResizeImage(*source, 10, 9, record, result), kGeometryDone);
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_EQ(seen.back(), 1.0f);
}

TEST(GeometryOperations, OutOfMemoryForSizesThatCannotBeAllocated) {
    auto source = Numbered(4, 4);
    std::unique_ptr<TDIBImage> result;
    // Each length fits an int, but at 3 bytes a pixel the image would need 1.2e19 bytes, more than
    // a signed 64-bit count can hold.
    EXPECT_EQ(ResizeImage(*source, 2000000000, 2000000000, nullptr, result), kGeometryOutOfMemory);
    // A zero width, and a direction of 3 on the next line, are turned down with the same code as a
    // size that is too large.
    EXPECT_EQ(ResizeImage(*source, 0, 5, nullptr, result), kGeometryOutOfMemory);
    EXPECT_EQ(RotateImage(*source, 3, nullptr, result), kGeometryOutOfMemory);
    EXPECT_EQ(result, nullptr);
}

TEST(OperationEnding, FlagsAndPoints) {
    TDIBImage result;
    const TOperationSource kept{true, {250, 240, 230}, {5, 6, 7}};
    // With true as the last argument, the image takes over the white and black points of the
    // operation's source.
    FinishOperationImage(result, kept, 6, true);
    EXPECT_TRUE(result.Corrected);
    EXPECT_EQ(result.WhitePoint, (TPixelColor{250, 240, 230}));
    EXPECT_EQ(result.BlackPoint, (TPixelColor{5, 6, 7}));

    TDIBImage fresh;
    // With false as the last argument, the points {1, 2, 3} and {0, 0, 1} must not be copied. The
    // source is not marked as corrected, and with 6 as the third argument the result is not
    // either.
    FinishOperationImage(fresh, {false, {1, 2, 3}, {0, 0, 1}}, 6, false);
    EXPECT_FALSE(fresh.Corrected);
    EXPECT_EQ(fresh.WhitePoint, (TPixelColor{255, 255, 255})); // a new image keeps its own
    // The same call with 0 as the third argument sets Corrected although the source is still
    // unmarked.
    FinishOperationImage(fresh, {false, {1, 2, 3}, {0, 0, 1}}, 0, false);
    EXPECT_TRUE(fresh.Corrected);
}

} // namespace

TEST(GeometryOperations, SameBytesOnAnyThreadCount) {
    // Large enough that the rows are shared out; odd sizes give row padding and uneven bands.
    auto source = Numbered(611, 603);
    auto eight = Numbered(1213, 907, 8);
    using Run = std::function<std::unique_ptr<TDIBImage>()>;
    // Wraps an operation that fills a pointer into a function returning the image. The operation
    // itself is copied, but those in the table hold source and eight by reference, so both images
    // must outlive the runs.
    auto geometry = [](auto op) -> Run {
        return [op] {
            std::unique_ptr<TDIBImage> result;
            EXPECT_EQ(op(result), kGeometryDone);
            return result;
        };
    };
    const std::vector<std::pair<const char*, Run>> runs = {
        {"rotate 90",
         geometry([&](auto& r) { return RotateImage(*source, kRotate90, nullptr, r); })},
        {"rotate 180",
         geometry([&](auto& r) { return RotateImage(*source, kRotate180, nullptr, r); })},
        {"rotate 270",
         geometry([&](auto& r) { return RotateImage(*source, kRotate270, nullptr, r); })},
        {"rotate 90, 8 bits",
         geometry([&](auto& r) { return RotateImage(*eight, kRotate90, nullptr, r); })},
        {"rotate 180, 8 bits",
         geometry([&](auto& r) { return RotateImage(*eight, kRotate180, nullptr, r); })},
        {"enlarge",
         geometry([&](auto& r) { return ResizeImage(*source, 1001, 1403, nullptr, r); })},
        {"shrink", geometry([&](auto& r) { return ResizeImage(*source, 403, 599, nullptr, r); })},
        {"gray",
         [&] {
             // The target only needs the right size and depth, since its pixels are overwritten.
             // Its padding starts as 0xEE, so the check of the first result also shows that the
             // conversion clears it.
             auto result = Numbered(611, 603);
             EXPECT_TRUE(ConvertToGray(*source, *result, nullptr));
             return result;
         }},
    };
    for (const auto& [what, run] : runs) {
        std::unique_ptr<TDIBImage> first;
        for (int threads : kThreadCounts) {
            auto result = OnThreads(threads, run);
            ASSERT_NE(result, nullptr) << what;
            // The result on the first thread count becomes the reference. Its padding is checked
            // once; later results are compared with it byte for byte, padding included.
            if (!first) {
                ExpectPaddingClear(*result);
                first = std::move(result);
            } else {
                EXPECT_TRUE(SameImage(*result, *first)) << what << " on " << threads << " threads";
            }
        }
    }
    // Four quarter turns on many threads give the image back.
    std::unique_ptr<TDIBImage> turned = OnThreads(7, [&] {
        std::unique_ptr<TDIBImage> a, b;
        RotateImage(*source, kRotate90, nullptr, a);
        RotateImage(*a, kRotate90, nullptr, b);
        // 90 + 90 + 180 degrees make a full turn. By now b holds the intermediate picture, so a
        // can be used again for the result.
        RotateImage(*b, kRotate180, nullptr, a);
        return a;
    });
    // Only the 611 * 3 pixel bytes are compared, because the padding of the source still holds
    // 0xEE.
    for (int y = 0; y < source->Height(); ++y)
        ASSERT_EQ(std::memcmp(turned->TopRow(y), source->TopRow(y), 611 * 3), 0) << "row " << y;
}
