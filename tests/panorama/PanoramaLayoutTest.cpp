#include "panorama/Panorama.h"

#include <gtest/gtest.h>

namespace {

TBitmapInfoHeader Header(int width, int height) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    return h;
}

TEST(PanoramaZoom, StepsLimitsAndCaption) {
    EXPECT_EQ(PanoramaZoomIn(-2), 1);
    EXPECT_EQ(PanoramaZoomIn(1), 2);
    EXPECT_EQ(PanoramaZoomIn(16), 16);
    EXPECT_EQ(PanoramaZoomOut(1), -2);
    EXPECT_EQ(PanoramaZoomOut(-16), -16);
    EXPECT_EQ(PanoramaZoomOut(3), 2);
    EXPECT_EQ(NormalizePanoramaZoom(0), 1);
    EXPECT_EQ(NormalizePanoramaZoom(-1), 1);
    EXPECT_EQ(NormalizePanoramaZoom(40), 16);
    EXPECT_EQ(PanoramaZoomText(-4), " (1:4)");
    EXPECT_EQ(PanoramaZoomText(1), " (1:1)");
    EXPECT_EQ(PanoramaZoomText(3), " (3:1)");
}

TEST(PanoramaZoom, ConversionsBothWays) {
    const struct {
        int zoom, canvas, screen, back;
    } cases[] = {
        {-16, 100, 6, 96}, {-2, 101, 50, 100}, {1, 37, 37, 37}, {3, 10, 30, 10}, {16, 5, 80, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanvasToScreen(c.canvas, c.zoom), c.screen) << c.zoom;
        EXPECT_EQ(ScreenToCanvas(c.screen, c.zoom), c.back) << c.zoom;
    }
    EXPECT_EQ(PanoramaScrollIncrement(4), 12);
    EXPECT_EQ(PanoramaScrollIncrement(-4), 3);
}

TEST(PanoramaZoom, OpeningZoom) {
    // Three 1000 x 800 images at (0,0), (20,20), (40,40): a 1040 x 840 box, r = 1.68.
    EXPECT_EQ(OpeningPanoramaZoom(1040, 840, 800, 500), -3);
    EXPECT_EQ(OpeningPanoramaZoom(800, 500, 800, 500), 1);   // fits: 1:1, not 1:2
    EXPECT_EQ(OpeningPanoramaZoom(840, 500, 800, 500), -2);  // r = 1.05: a tenth or less
    EXPECT_EQ(OpeningPanoramaZoom(1600, 500, 800, 500), -3); // r = 2.0
}

TEST(PanoramaZoom, ZoomToBand) {
    // 800 x 500 client at 1:1, a 100 x 100 band: factor 5 -> 5:1.
    EXPECT_EQ(ZoomToCanvasRect({0, 0, 100, 100}, 1, 800, 500), 5);
    // A factor of 1 zooms in one step: 2:1.
    EXPECT_EQ(ZoomToCanvasRect({0, 0, 700, 400}, 1, 800, 500), 2);
    // At 1:8 a band of 1600 x 1000 canvas pixels: factor 4 -> 1:2.
    EXPECT_EQ(ZoomToCanvasRect({0, 0, 1600, 1000}, -8, 800, 500), -2);
    // At 1:2 a band of 100 x 100 canvas pixels: factor 10 -> 5:1.
    EXPECT_EQ(ZoomToCanvasRect({0, 0, 100, 100}, -2, 800, 500), 5);
    // A band beyond the view at 1:2 has a zero factor: it counts as 1, never divides by zero.
    EXPECT_EQ(ZoomToCanvasRect({0, 0, 5000, 5000}, -2, 800, 500), 1);
    // A band with no width does not divide by zero either: it counts as one pixel wide.
    EXPECT_EQ(ZoomToCanvasRect({10, 10, 10, 60}, 1, 800, 500), 10);
}

TEST(PanoramaZoom, BandWiderThanTheViewAtOneToOneOrMoreZoomsTo1to1) {
    // The view holds 800 x 500 screen pixels; at z:1 that is 800/z x 500/z canvas pixels. A band
    // beyond it gives a factor of 0, so the zoom becomes 1:1 instead of zooming further in.
    struct Case {
        TRect band;
        int zoom;
    };
    for (const Case& c :
         {Case{{0, 0, 900, 100}, 1}, Case{{0, 0, 100, 600}, 1}, Case{{0, 0, 500, 100}, 2},
          Case{{0, 0, 300, 300}, 4}, Case{{40, 40, 100, 80}, 16}})
        EXPECT_EQ(ZoomToCanvasRect(c.band, c.zoom, 800, 500), 1)
            << c.band.Width() << " x " << c.band.Height() << " at " << c.zoom << ":1";
    // Just inside the view at 2:1 (400 x 250 canvas pixels) the factor is 1: one step in, 4:1.
    EXPECT_EQ(ZoomToCanvasRect({0, 0, 400, 250}, 2, 800, 500), 4);
}

TEST(PanoramaLayout, OrderMovesAndHits) {
    TBitmapInfoHeader h = Header(100, 50);
    TPanoramaLayout layout;
    for (const char* name : {"a", "b", "c"})
        layout.AddImage(name, &h, nullptr);
    EXPECT_EQ(layout.Entries[2].Position, (TPoint{40, 40}));
    EXPECT_EQ(layout.Entries[1].Frame, (TRect{0, 0, 100, 50}));

    // The first entry lies on top: a point inside all three hits the first.
    EXPECT_EQ(layout.HitTest({45, 45}), 0);
    layout.MoveToFront(2);
    EXPECT_EQ(layout.Entries[0].Name, "c");
    EXPECT_EQ(layout.HitTest({45, 45}), 0);

    // Unchecking moves to the end, checking to the front; an excluded entry is not hit.
    EXPECT_EQ(layout.SetIncluded(0, false), 2);
    EXPECT_EQ(layout.Entries[2].Name, "c");
    EXPECT_EQ(layout.HitTest({139, 89}), -1);
    EXPECT_EQ(layout.SetIncluded(2, true), 0);
    EXPECT_EQ(layout.Entries[0].Name, "c");
    EXPECT_EQ(layout.EntryOfItem(1), 2);
    EXPECT_EQ(layout.EntryOfItem(7), 2);

    // Moves stop at the canvas origin.
    layout.MoveBy(0, -100, 5);
    EXPECT_EQ(layout.Entries[0].Position, (TPoint{0, 45}));
}

TEST(PanoramaLayout, CommonFrameTrimsButNeverWidens) {
    TBitmapInfoHeader h = Header(100, 50);
    TPanoramaLayout layout;
    layout.AddImage("a", &h, nullptr);
    layout.AddImage("b", &h, nullptr); // at (20, 20)
    layout.Entries[1].Frame = {10, 0, 100, 50};
    EXPECT_EQ(layout.CommonFrame(), (TRect{0, 0, 120, 70}));
    EXPECT_EQ(layout.BoundingBox(), (TRect{0, 0, 120, 70}));

    layout.SetCommonFrame({5, 10, 500, 60});
    layout.ApplyCommonFrame();
    EXPECT_EQ(layout.Entries[0].Frame, (TRect{5, 10, 100, 50}));
    EXPECT_EQ(layout.Entries[1].Frame, (TRect{10, 0, 100, 40}));
    // The cache is forgotten: the common frame is now the union of the trimmed frames.
    EXPECT_EQ(layout.CommonFrame(), (TRect{5, 10, 120, 60}));

    // An image wholly outside the common frame ends with an empty (inverted) frame.
    layout.Entries[1].Position = {300, 0};
    layout.SetCommonFrame({0, 0, 100, 40});
    layout.ApplyCommonFrame();
    EXPECT_TRUE(IsEmptyRect(layout.Entries[1].PlacedFrame()));
    EXPECT_EQ(layout.CommonFrame(), (TRect{5, 10, 100, 40}));
}

TEST(PanoramaLayout, SecondBorderReachesTheFullWidth) {
    // Range = width x zoom; the last bar position maps back to the full width at every zoom.
    for (int zoom : {-4, -2, 1, 2, 5}) {
        const int width = 400;
        const int range = CanvasToScreen(width, zoom);
        EXPECT_EQ(FrameEdgeFromBorder2(range - 1, zoom), width) << zoom;
        EXPECT_EQ(Border2FromFrameEdge(width, zoom), range - 1) << zoom;
        EXPECT_EQ(FrameEdgeFromBorder1(Border1FromFrameEdge(40, zoom), zoom), 40) << zoom;
    }
}

} // namespace
