#include "view/ZoomGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomGeometry, StepsAndClamping) {
    struct Case {
        int scale, in, out;
    };
    for (Case c : {Case{1, 2, -2}, Case{-2, 1, -3}, Case{2, 3, 1}, Case{16, 16, 15},
                   Case{-16, -15, -16}, Case{-3, -2, -4}}) {
        EXPECT_EQ(ZoomInScale(c.scale), c.in) << c.scale;
        EXPECT_EQ(ZoomOutScale(c.scale), c.out) << c.scale;
    }
    for (auto [given, clamped] : {std::pair{0, 1}, {-1, 1}, {-40, -16}, {40, 16}, {-5, -5}})
        EXPECT_EQ(ClampScale(given), clamped);
}

TEST(ZoomGeometry, Conversions) {
    EXPECT_EQ(ScaledLength(100, -3), 33);
    EXPECT_EQ(ScaledLength(100, 3), 300);
    EXPECT_EQ(WindowToImage(10, 20, 3), 10);   // (10 + 20) div 3
    EXPECT_EQ(WindowToImage(10, 20, -4), 120); // (10 + 20) * 4
    EXPECT_EQ(ImageToWindow(10, 20, 3), 10);
    EXPECT_EQ(ImageToWindow(120, 20, -4), 10);
    EXPECT_EQ(LineIncrement(4), 12);
    EXPECT_EQ(LineIncrement(-4), 3);
    EXPECT_EQ(ClickTolerance(1), 2);
    EXPECT_EQ(ClickTolerance(3), 6);
    EXPECT_EQ(ClickTolerance(-8), 2);
    EXPECT_EQ(ScaleSuffix(-4), " (1:4)");
    EXPECT_EQ(ScaleSuffix(3), " (3:1)");
}

TEST(ZoomGeometry, ZoomAboutAPointKeepsThePicturePointUnderIt) {
    struct Case {
        int pointer, scroll, from, to, scroll_after;
    };
    for (Case c : {Case{100, 0, 1, 2, 100},   // picture x 100 shown at window 100 after 2:1
                   Case{100, 50, 1, 2, 200},  // picture x 150 -> scaled 300, minus 100
                   Case{100, 200, 2, 1, 50},  // picture x 150 at 1:1
                   Case{100, 0, 1, -2, 0},    // the picture's left edge stays at the left
                   Case{60, 100, -2, 1, 260}, // picture x 320
                   Case{30, 90, 3, 4, 130},   // picture x 40 -> scaled 160
                   Case{0, 0, 16, 16, 0}}) {
        EXPECT_EQ(ZoomAboutScroll(c.pointer, c.scroll, c.from, c.to), c.scroll_after)
            << c.pointer << " " << c.scroll << " " << c.from << "->" << c.to;
    }
}

TEST(ZoomGeometry, ZoomToFit) {
    EXPECT_EQ(ZoomToFitScale(100, 60, 10, 30, 1600, 1000), 1);
    // 1:3 gives 1000 x 667, too wide for 800 x 600; 1:4 gives 750 x 500.
    EXPECT_EQ(ZoomToFitScale(3000, 2000, 8, 30, 800, 600), -4);
    EXPECT_EQ(ZoomToFitScale(100000, 100, 8, 30, 800, 600), -16);
}

TEST(ZoomGeometry, MarqueeZoom) {
    EXPECT_EQ(ZoomToRectScale({0, 0, 100, 100}, 1, 400, 300), 3);
    EXPECT_EQ(ZoomToRectScale({0, 0, 800, 800}, -4, 400, 300), -2);
    EXPECT_EQ(ZoomToRectScale({100, 100, 0, 0}, 1, 400, 300), 3);  // any orientation
    EXPECT_EQ(ZoomToRectScale({0, 0, 200, 200}, 1, 400, 300), 2);  // k = 1 becomes 2
    EXPECT_EQ(ZoomToRectScale({0, 0, 100, 100}, -2, 400, 300), 3); // extent 800 x 600, k 6, 6 div 2
    // A zero-width band counts as one pixel wide and does not divide by zero.
    EXPECT_EQ(ZoomToRectScale({50, 0, 50, 100}, 1, 400, 300), 3);
    EXPECT_EQ(ZoomToRectScale({0, 0, 0, 0}, 1, 400, 300), 16);
    // A band larger than the view keeps the scale.
    EXPECT_EQ(ZoomToRectScale({0, 0, 5000, 5000}, -2, 400, 300), -2);
}

TEST(ZoomGeometry, CenterOn) {
    EXPECT_EQ(CenterOnScroll(500, 1, 400), 300);
    EXPECT_EQ(CenterOnScroll(10, 1, 400), 0);
    EXPECT_EQ(CenterOnScroll(500, 2, 400), 798); // 1000 - 200, down to a multiple of 6
    EXPECT_EQ(CenterOnScroll(501, 1, 400), 300); // 301 rounded down to a multiple of 3
}

TEST(ZoomGeometry, AdjustedClient) {
    TAdjustedClient fits = AdjustedClientSize(300, 200, 10, 30, 22, 22, 1000, 800);
    EXPECT_TRUE(fits.HorizontalFits && fits.VerticalFits);
    EXPECT_EQ(fits.Width, 300);
    EXPECT_EQ(fits.Height, 200);
    TAdjustedClient limited = AdjustedClientSize(3000, 200, 10, 30, 100, 0, 1000, 800);
    EXPECT_FALSE(limited.HorizontalFits);
    EXPECT_EQ(limited.Width, 1000 - 100 - 10);
}

TEST(ZoomGeometry, EnsureVisible) {
    TViewState view{1, 0, 0, 400, 300};
    // Already inside: nothing changes.
    TViewState same = EnsureVisibleView({10, 10, 50, 50}, view);
    EXPECT_EQ(same.Scale, 1);
    EXPECT_EQ(same.ScrollX, 0);
    // Right of the view: scroll so the right edge is the last visible column.
    TViewState scrolled = EnsureVisibleView({500, 10, 520, 20}, view);
    EXPECT_EQ(scrolled.Scale, 1);
    EXPECT_EQ(scrolled.ScrollX, 520 - 400 + 1);
    // Too big for the view: zoom out until it fits.
    TViewState zoomed = EnsureVisibleView({0, 0, 1000, 100}, view);
    EXPECT_EQ(zoomed.Scale, -3);
    // Above the view: the top edge comes to the top.
    TViewState up = EnsureVisibleView({10, 5, 20, 15}, TViewState{1, 0, 100, 400, 300});
    EXPECT_EQ(up.ScrollY, 5);
}

TEST(ZoomGeometry, PaintPlans) {
    // 3:1, clip in the middle of pixels: whole pixels around it, one more at the far side.
    TPaintPlan p = PlanPaint({4, 4, 10, 10}, 3, 100, 100);
    EXPECT_EQ(p.Source, (TZoomRect{1, 1, 4, 4}));
    EXPECT_EQ(p.Destination, (TZoomRect{3, 3, 12, 12}));
    // Limited at the image edge.
    TPaintPlan edge = PlanPaint({0, 0, 1000, 1000}, 3, 10, 5);
    EXPECT_EQ(edge.Source, (TZoomRect{0, 0, 10, 5}));
    EXPECT_EQ(edge.Destination, (TZoomRect{0, 0, 30, 15}));
    // 1:4: every edge times 4; the display of 100 pixels is 25 wide.
    TPaintPlan reduced = PlanPaint({0, 0, 1000, 10}, -4, 100, 100);
    EXPECT_EQ(reduced.Destination, (TZoomRect{0, 0, 25, 10}));
    EXPECT_EQ(reduced.Source, (TZoomRect{0, 0, 100, 40}));
    EXPECT_TRUE(PlanPaint({200, 0, 300, 10}, 1, 100, 100).Empty());
}

} // namespace
