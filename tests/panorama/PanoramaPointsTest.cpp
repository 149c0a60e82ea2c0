#include "panorama/PanoramaPoints.h"

#include <gtest/gtest.h>

namespace {

// A 1000 x 700 editor at (100, 50): bars, canvas and the bottom panel with list and buttons.
TPanoramaGeometry Editor(int zoom) {
    TPanoramaGeometry g;
    g.Form = {100, 50, 1100, 750};
    g.HorizontalBar = {100, 90, 1100, 111};
    g.HorizontalUpDown = {1065, 92, 1099, 109};
    g.VerticalBar = {100, 111, 121, 600};
    g.VerticalUpDown = {102, 565, 119, 599};
    g.Canvas = {121, 111, 1100, 600};
    g.BottomPanelTop = 600;
    g.ListView = {104, 604, 900, 700};
    g.ButtonPanel = {900, 604, 1100, 700};
    g.Zoom = zoom;
    g.ScrollX = 30;
    g.ScrollY = 12;
    return g;
}

TEST(PanoramaPoints, EverySubAreaRoundTrips) {
    const struct {
        TPoint screen;
        int area;
    } cases[] = {
        {{950, 650}, 6},  {{300, 650}, 5}, {{500, 300}, 4}, {{110, 580}, 3}, {{110, 300}, 8},
        {{1080, 100}, 2}, {{500, 100}, 7}, {{101, 720}, 3}, {{500, 60}, 1},
    };
    for (int zoom : {-4, 1, 3}) {
        for (const auto& c : cases) {
            TPanoramaGeometry g = Editor(zoom);
            const TPanoramaPoint d = DescribePanoramaPoint(c.screen, g);
            EXPECT_EQ(d.Area, c.area) << c.screen.X << "," << c.screen.Y;
            EXPECT_EQ(d.Zoom, zoom);
            const TPoint back = LocatePanoramaPoint(d, g);
            // Canvas coordinates are exact at 1:1; at other zooms within one canvas pixel.
            const int slack = zoom >= 1 ? zoom - 1 : 0;
            EXPECT_NEAR(back.X, c.screen.X, slack) << c.area << " zoom " << zoom;
            EXPECT_NEAR(back.Y, c.screen.Y, slack) << c.area << " zoom " << zoom;
            EXPECT_EQ(g.ScrollX, 30);
        }
    }
}

TEST(PanoramaPoints, CanvasPointOutOfViewIsScrolledIn) {
    EXPECT_EQ(ScrollPointIntoView(500, 100, 800), 100); // in view
    EXPECT_EQ(ScrollPointIntoView(50, 100, 800), 50);   // left of the view: to the left edge
    EXPECT_EQ(ScrollPointIntoView(8, 100, 800), 0);     // close to the start: position 0
    EXPECT_EQ(ScrollPointIntoView(870, 100, 800), 112); // near the right: 42 before the edge
    TPanoramaGeometry g = Editor(1);
    TPanoramaPoint d;
    d.Area = 4;
    d.Point = {2000, 20};
    const TPoint s = LocatePanoramaPoint(d, g);
    EXPECT_EQ(g.ScrollX, 2000 - (979 - 42));
    EXPECT_EQ(s.X, g.Canvas.Right - 42);
}

} // namespace
