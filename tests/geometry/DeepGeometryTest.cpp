// Rotation, resize, cut and gray of deep pictures: the geometry of the 24-bit routines.
#include "geometry/DeepGeometry.h"
#include "geometry/Geometry.h"
#include "support/ThreadCounts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Holds the 16-bit routines to the behaviour of the 24-bit ones. A picture of noise is processed
// deep, the result is reduced to its 24-bit view, and that view must equal what the 24-bit routine
// makes of the source's view; gray may differ by one level. The work is repeated for the thread
// counts in kThreadCounts and must give the same samples for each. DeepNoise depends only on size
// and seed, so a test can make the same picture twice.
void DeepNoise(TDeepImage& deep, int w, int h, uint32_t seed) {
    ASSERT_TRUE(deep.Allocate(w, h));
    uint32_t s = seed;
    for (int64_t i = 0; i < int64_t(w) * h * 3; ++i) {
        s = s * 1664525u + 1013904223u;
        // The upper half of the state is taken because the low bits of such a generator repeat
        // after short periods. The multiplication wraps at 32 bits by design of unsigned
        // arithmetic.
        deep.Bits()[i] = uint16_t(s >> 16);
    }
}

std::vector<uint16_t> Samples(const TDeepImage& d) {
    return {d.Bits(), d.Bits() + d.RowSamples() * d.Height()};
}

// The ASSERT macros return without a value, so a helper that uses them must be void and hand its
// result back through a parameter.
void ViewOf(const TDeepImage& deep, TDIBImage& view) {
    ASSERT_TRUE(AllocateViewOf(deep, view));
    ASSERT_TRUE(DeriveView(deep, view));
}

// The view of a deep result against the 24-bit routine's result on the view, every byte.
void ExpectViewIs(const TDeepImage& deep, const TDIBImage& expected) {
    TDIBImage view;
    ViewOf(deep, view);
    ASSERT_EQ(view.Width(), expected.Width());
    ASSERT_EQ(view.Height(), expected.Height());
    for (int y = 0; y < view.Height(); ++y)
        ASSERT_EQ(0, std::memcmp(view.TopRow(y), expected.TopRow(y), size_t(3 * view.Width())))
            << "row " << y;
}

} // namespace

TEST(DeepGeometry, RotationsAreThoseOfTheViewAndFourTurnsAreTheIdentity) {
    TDeepImage deep;
    DeepNoise(deep, 7, 5, 1);
    TDIBImage view;
    ViewOf(deep, view);
    for (int direction : {kRotate90, kRotate180, kRotate270}) {
        SCOPED_TRACE(direction);
        TDeepImage turned;
        ASSERT_EQ(RotateDeepImage(deep, direction, nullptr, turned), kGeometryDone);
        std::unique_ptr<TDIBImage> expected;
        ASSERT_EQ(RotateImage(view, direction, nullptr, expected), kGeometryDone);
        ExpectViewIs(turned, *expected);
    }
    // 90 degrees: the top-left pixel is the source's bottom-left one.
    TDeepImage turned;
    ASSERT_EQ(RotateDeepImage(deep, kRotate90, nullptr, turned), kGeometryDone);
    EXPECT_EQ(turned.Width(), 5);
    // Six bytes are one pixel, three samples of two bytes. Row 4 is the last of the five source
    // rows.
    EXPECT_EQ(0, std::memcmp(turned.TopRow(0), deep.TopRow(4), 6));

    // Large enough that rows are shared out over the threads.
    TDeepImage big;
    DeepNoise(big, 613, 401, 2);
    for (int threads : kThreadCounts) {
        TDeepImage current;
        ASSERT_EQ(RotateDeepImage(big, kRotate90, nullptr, current), kGeometryDone);
        std::vector<uint16_t> once = Samples(current);
        // Together with the turn above this makes four quarter turns, a full circle, so size and
        // samples must be those of big again. Each result becomes the next source, and an error in
        // any of the three threaded turns would remain visible at the end.
        for (int i = 0; i < 3; ++i) {
            TDeepImage next;
            ASSERT_EQ(OnThreads(threads,
                                [&] { return RotateDeepImage(current, kRotate90, nullptr, next); }),
                      kGeometryDone);
            current = std::move(next);
        }
        EXPECT_EQ(Samples(current), Samples(big)) << threads;
        TDeepImage half;
        ASSERT_EQ(
            OnThreads(threads, [&] { return RotateDeepImage(big, kRotate180, nullptr, half); }),
            kGeometryDone);
        TDeepImage back;
        ASSERT_EQ(RotateDeepImage(half, kRotate180, nullptr, back), kGeometryDone);
        EXPECT_EQ(Samples(back), Samples(big));
    }
    TDeepImage none;
    // Direction 3 is refused with the out-of-memory result, and the target stays empty.
    EXPECT_EQ(RotateDeepImage(deep, 3, nullptr, none), kGeometryOutOfMemory);
    EXPECT_TRUE(none.Empty());
}

TEST(DeepGeometry, ResizeAndCutAreThoseOfTheView) {
    TDeepImage deep;
    DeepNoise(deep, 613, 401, 3);
    TDIBImage view;
    ViewOf(deep, view);
    // The sizes shrink and enlarge, go down to a single row or column, and in 307 x 999 shrink
    // across while enlarging down.
    struct Size {
        int w, h;
    } sizes[] = {{2, 2}, {4, 3}, {1000, 700}, {611, 1}, {1, 401}, {307, 999}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h);
        std::unique_ptr<TDIBImage> expected;
        ASSERT_EQ(ResizeImage(view, s.w, s.h, nullptr, expected), kGeometryDone);
        std::vector<uint16_t> first;
        for (int threads : kThreadCounts) {
            TDeepImage resized;
            ASSERT_EQ(OnThreads(threads,
                                [&] { return ResizeDeepImage(deep, s.w, s.h, nullptr, resized); }),
                      kGeometryDone);
            // The first thread count is checked against the 24-bit result. The others are compared
            // with the first at full 16 bits, which also catches differences too small to show in
            // the view.
            if (first.empty()) {
                ExpectViewIs(resized, *expected);
                first = Samples(resized);
            } else {
                EXPECT_EQ(Samples(resized), first) << threads;
            }
        }
    }
    // Rectangles inside, reaching outside and inverted, clipped as the 24-bit cut clips them.
    const TRect rects[] = {
        {0, 0, 613, 401}, {10, 20, 30, 25}, {600, 390, 700, 500}, {50, 60, 5, 6}};
    // The third rectangle has only 13 x 11 pixels inside the picture, 613 - 600 by 401 - 390. The
    // inverted one must succeed as well.
    for (const TRect& r : rects) {
        std::unique_ptr<TDIBImage> expected;
        ASSERT_EQ(CutFragment(view, r, nullptr, expected), kGeometryDone);
        for (int threads : kThreadCounts) {
            TDeepImage cut;
            ASSERT_EQ(OnThreads(threads, [&] { return CutDeepFragment(deep, r, nullptr, cut); }),
                      kGeometryDone);
            ExpectViewIs(cut, *expected);
        }
    }
    TDeepImage cut;
    // The rectangle starts at x 700, right of the 613 columns, so nothing remains to be cut. This
    // too is reported as out of memory.
    EXPECT_EQ(CutDeepFragment(deep, {700, 0, 800, 10}, nullptr, cut), kGeometryOutOfMemory);
    // A cancel leaves no result.
    EXPECT_EQ(OnThreads(1,
                        [&] {
                            // A progress callback that returns false asks the routine to stop.
                            return ResizeDeepImage(
                                deep, 50, 50, [](float) { return false; }, cut);
                        }),
              kGeometryCancelled);
    EXPECT_TRUE(cut.Empty());
}

TEST(DeepGeometry, GrayIsTheEightBitRuleAtSixteenBits) {
    // The examples of the 24-bit rule, scaled: at levels v * 257 the exact gray is 257 times the
    // 8-bit sum, rounded once.
    struct Case {
        int r, g, b;
    } cases[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {17, 200, 93}, {1, 1, 2}};
    for (const Case& c : cases) {
        const uint16_t deep = DeepGrayOf(257 * c.r, 257 * c.g, 257 * c.b);
        // The factor 257 takes 255 to 65535, full scale to full scale. Pure red gives 257 * 7650 /
        // 100 = 19660.5, a tie, which nearbyint rounds to the even 19660 in the default rounding
        // mode.
        const double exact = 257.0 * (30 * c.r + 59 * c.g + 11 * c.b) / 100.0;
        EXPECT_EQ(deep, std::nearbyint(exact)) << c.r << " " << c.g << " " << c.b;
        // The deep gray is rounded at 16 bits and again for the view, GrayOf once at 8 bits, so
        // the two can end up one level apart.
        EXPECT_LE(std::abs(ViewLevel(deep) - GrayOf(c.r, c.g, c.b)), 1);
    }
    EXPECT_EQ(DeepGrayOf(65535, 65535, 65535), 65535);
    EXPECT_EQ(DeepGrayOf(1, 0, 0), 0);  // 0.3
    EXPECT_EQ(DeepGrayOf(0, 0, 5), 1);  // 0.55
    EXPECT_EQ(DeepGrayOf(5, 0, 0), 2);  // 1.5 rounds to even
    EXPECT_EQ(DeepGrayOf(1, 0, 20), 2); // 2.5 rounds to even
    EXPECT_EQ(DeepGrayOf(0, 0, 50), 6); // 5.5 rounds to even

    TDeepImage deep;
    DeepNoise(deep, 613, 401, 4);
    TDIBImage view;
    ViewOf(deep, view);
    TDIBImage gray;
    ASSERT_TRUE(gray.AllocateLike(view));
    ASSERT_TRUE(ConvertToGray(view, gray, nullptr));
    std::vector<uint16_t> first;
    for (int threads : kThreadCounts) {
        TDeepImage out, inPlace;
        ASSERT_TRUE(out.Allocate(613, 401));
        // The same seed as deep gives the same picture, so the conversion in place can be compared
        // with the one into a separate target. In place, a sample overwritten before it was read
        // would show here.
        DeepNoise(inPlace, 613, 401, 4);
        ASSERT_TRUE(OnThreads(threads, [&] { return ConvertDeepToGray(deep, out, nullptr); }));
        ASSERT_TRUE(
            OnThreads(threads, [&] { return ConvertDeepToGray(inPlace, inPlace, nullptr); }));
        EXPECT_EQ(Samples(inPlace), Samples(out));
        if (first.empty())
            first = Samples(out);
        else
            EXPECT_EQ(Samples(out), first) << threads;
    }
    // Against the 24-bit gray of the view: within the one level the view's own rounding allows.
    TDeepImage out;
    ASSERT_TRUE(out.Allocate(613, 401));
    ASSERT_TRUE(ConvertDeepToGray(deep, out, nullptr));
    for (int y = 0; y < 401; ++y)
        for (int x = 0; x < 613; ++x) {
            const uint16_t* d = out.TopRow(y) + 3 * x;
            // All three samples of a pixel must carry the same gray, so the next line needs to
            // compare just the first.
            ASSERT_TRUE(d[0] == d[1] && d[1] == d[2]);
            ASSERT_LE(std::abs(ViewLevel(d[0]) - gray.TopRow(y)[3 * x]), 1) << x << "," << y;
        }
}
