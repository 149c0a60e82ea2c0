#include "base/Rect.h"

#include <gtest/gtest.h>

namespace {

TEST(Rect, NormalizeSwapsReversedSides) {
    struct Case {
        TRect in, out;
    };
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
