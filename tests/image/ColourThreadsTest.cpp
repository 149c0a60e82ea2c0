// The conversion to sRGB on any number of threads, and the display tiles against painting the
// same part directly.
#include "image/ColorProfile.h"
#include "support/ThreadCounts.h"
#include "view/DisplayCache.h"
#include "view/ViewRender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Fills the whole block, row padding included, with bytes that depend on the position alone, so
// two calls with one size give identical blocks. The product is formed in 64 bits and the cast
// keeps bits 24 to 31: byte 0 is 0, byte 1 is 158, byte 2 is 60.
std::unique_ptr<TDIBImage> Noise(int width, int height) {
    TBitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;
    auto image = std::make_unique<TDIBImage>();
    image->Allocate(header);
    for (int64_t i = 0; i < image->ImageSize(); ++i)
        image->Bits[i] = uint8_t((uint64_t(i) * 2654435761u) >> 24);
    return image;
}

TEST(ColourThreads, ConversionGivesTheSameBytesOnAnyThreadCount) {
    const TIccBytes p3 = BuiltInProfileBytes(TBuiltInProfile::DisplayP3);
    std::unique_ptr<TDIBImage> first;
    for (int threads : kThreadCounts) {
        // Conversion is in place, so each thread count starts from a fresh copy of the same noise.
        // A row takes 3009 bytes and is padded to 3012.
        auto image = Noise(1003, 1201); // several bands, padded rows
        ASSERT_TRUE(OnThreads(threads, [&] { return ConvertImageToSrgb(*image, p3); }));
        // The first thread count supplies the reference and later ones are compared with it,
        // padding included.
        if (!first)
            first = std::move(image);
        else
            EXPECT_EQ(std::memcmp(first->Bits, image->Bits, size_t(image->ImageSize())), 0)
                << threads << " threads";
    }
}

TEST(DisplayTiles, TilesShowWhatADirectPaintThroughTheTransformShows) {
    const auto image = Noise(700, 530);
    const TIccBytes adobe = BuiltInProfileBytes(TBuiltInProfile::AdobeRgb);
    TColorTransform transform(adobe, {}, TPixelLayout::Bgra8);
    for (int scale : {1, 3, -2}) {
        SCOPED_TRACE(scale);
        // Within the picture as shown at this scale.
        const TZoomRect area{37, 11, std::min(37 + 600, ScaledLength(image->Width(), scale)),
                             std::min(11 + 300, ScaledLength(image->Height(), scale))};
        // Directly: the plan of the area, rendered and transformed as one block.
        const TPaintPlan plan = PlanPaint(area, scale, image->Width(), image->Height());
        // One 32-bit value a pixel, without gaps between rows. RenderView is given the row step in
        // pixels, Rows the same step in bytes, hence the factor of 4 below.
        std::vector<uint32_t> direct(size_t(plan.Destination.Width()) * plan.Destination.Height());
        RenderView(*image, plan, direct.data(), plan.Destination.Width());
        auto* bytes = reinterpret_cast<uint8_t*>(direct.data());
        transform.Rows(bytes, plan.Destination.Width() * 4, bytes, plan.Destination.Width() * 4,
                       plan.Destination.Width(), plan.Destination.Height());

        // A new cache for each scale, so the tile count starts from nothing.
        TDisplayCache cache;
        cache.SetPictureProfile(adobe);
        ASSERT_TRUE(cache.Transforms());
        int mismatches = 0, painted = 0;
        // Called by Paint for each tile. A tile may reach beyond the requested area, so the loops
        // run over the overlap of the two.
        auto check = [&](const TDisplayTile& tile) {
            for (int y = std::max(tile.Area.Top, area.Top);
                 y < std::min(tile.Area.Bottom, area.Bottom); ++y)
                for (int x = std::max(tile.Area.Left, area.Left);
                     x < std::min(tile.Area.Right, area.Right); ++x) {
                    ++painted;
                    // The tile's pixels are addressed from the corner of Drawn, not of Area, and
                    // its Stride counts pixels. The direct block likewise starts at the corner of
                    // plan.Destination, so each side subtracts its own origin.
                    const uint32_t got = tile.Pixels[size_t(y - tile.Drawn.Top) * tile.Stride +
                                                     size_t(x - tile.Drawn.Left)];
                    const uint32_t want =
                        direct[size_t(y - plan.Destination.Top) * plan.Destination.Width() +
                               size_t(x - plan.Destination.Left)];
                    mismatches += got != want;
                }
        };
        cache.Paint(*image, scale, area, check);
        const size_t tiles = cache.TileCount();
        EXPECT_EQ(mismatches, 0);
        // With tiles clipped to the area, a gap between them makes this count too small and an
        // overlap makes it too large.
        EXPECT_EQ(painted, area.Width() * area.Height());
        // A second paint takes the kept tiles; Clear makes them anew.
        cache.Paint(*image, scale, area, check);
        EXPECT_EQ(cache.TileCount(), tiles);
        cache.Clear();
        EXPECT_EQ(cache.TileCount(), 0u);
    }
    // sRGB on an sRGB screen goes through no transform at all.
    TDisplayCache plain;
    plain.SetPictureProfile({});
    EXPECT_FALSE(plain.Transforms());
}

TEST(ColourProfileCrashers, AProfileWhoseCurvesGiveNoNumbersConvertsWithoutFault) {
    // Found by the fuzzer: a matrix/curve profile whose tone curve evaluates to NaN.
    std::ifstream in(std::string(TINTWISE_TEST_DATA_DIR) +
                         "/crashers/colour/curve-not-a-number.icc",
                     std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const TIccBytes icc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A data file that is absent reads as empty; this stops the test there instead of letting it
    // pass on no profile.
    ASSERT_FALSE(icc.empty());
    (void)ProfileDescription(icc);
    // Refusing the profile is an acceptable outcome too. Only one judged usable has to get through
    // both conversions below, whose colours are not checked: turning NaN into an integer is
    // undefined in C++, so what counts is that they finish.
    if (CheckProfile(icc) != TProfileCheck::Usable) return;
    auto image = Noise(64, 4);
    ConvertImageToSrgb(*image, icc);
    TColorTransform display(icc, {}, TPixelLayout::Bgra8);
    std::vector<uint8_t> row(64 * 4, 200);
    display.Rows(row.data(), 0, row.data(), 0, 64, 1);
    EXPECT_EQ(row[3], 200); // the fourth byte carried over
}

} // namespace
