/*
 * Checks two helpers for rectangles: one puts reversed sides in order, the other brings a window
 * back inside an area.
 */
#include "base/Rect.h"

#include <gtest/gtest.h>

namespace {

TEST(Rect, NormalizeSwapsReversedSides) {
    struct Case {
        TRect in, out;
    };
    // The two directions are independent: the second case swaps only left and right, the third
    // only top and bottom.
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 2, 3, 4}}, {{3, 2, 1, 4}, {1, 2, 3, 4}},
        {{1, 4, 3, 2}, {1, 2, 3, 4}}, {{5, 6, -5, -6}, {-5, -6, 5, 6}},
        {{7, 7, 7, 7}, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        TRect r = c.in;
        NormalizeRect(r);
        EXPECT_EQ(r, c.out) << c.in.Left << "," << c.in.Top << "," << c.in.Right << ","
                            << c.in.Bottom;
    }
}

} // namespace

TEST(Rect, FitIntoAreaBringsAWindowBackOntoTheScreen) {
    const TRect screen{0, 0, 1000, 700};
    struct Case {
        const char* what;
        TRect window, fitted;
    };
    // A window that fits is moved and keeps its size: 400 by 300 at 1500, 900 ends at 600, 400.
    // One of 1200 by 900 is cut to the area.
    const Case cases[] = {
        {"inside stays", {10, 20, 410, 320}, {10, 20, 410, 320}},
        {"off the right and bottom", {1500, 900, 1900, 1200}, {600, 400, 1000, 700}},
        {"off the left and top", {-300, -50, 100, 250}, {0, 0, 400, 300}},
        {"larger than the screen", {50, 50, 1250, 950}, {0, 0, 1000, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitIntoArea(c.window, screen), c.fitted);
    }
}
