/*
 * Checks the wrapping counters behind new image names and window offsets, then the hint and cursor
 * looked up for a tool number. Each call advances its counter, so the order of calls decides the
 * expected values.
 */
#include "app/WindowCounters.h"
#include "base/ToolKind.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowCounters, NamesWrapAfter99) {
    TWindowCounters c;
    c.Restart();
    EXPECT_EQ(c.NextNewImageName(), "New 0");
    // Uses up "New 1" to "New 98", leaving 99 as the next number.
    for (int i = 1; i < 99; ++i)
        c.NextNewImageName();
    EXPECT_EQ(c.NextNewImageName(), "New 99");
    EXPECT_EQ(c.NextNewImageName(), "New 0");
}

TEST(WindowCounters, CascadeWrapsAfterEightWindows) {
    TWindowCounters c;
    int offsets[9];
    for (int& o : offsets)
        o = c.NextCascadeOffset();
    EXPECT_EQ(offsets[5], 110);
    EXPECT_EQ(offsets[6], 132);
    EXPECT_EQ(offsets[7], 154);
    // Steps of 22 reach 7 * 22 = 154, then start over.
    EXPECT_EQ(offsets[8], 0);
}

TEST(ToolKind, HintsAndCursors) {
    EXPECT_EQ(ToolHint(tkNone), "");
    EXPECT_EQ(ToolHint(tkZoomOut), "Click image to zoom out.");
    EXPECT_EQ(ToolHint(tkRefGray), ToolHint(tkColorRegion));
    EXPECT_EQ(ToolHint(tkEyedropper), "");
    EXPECT_EQ(ToolHint(42), "");
    EXPECT_EQ(ToolCursorName(tkInternalArea), "CROSSA");
    EXPECT_EQ(ToolCursorName(tkExternalArea), "CROSSA");
    EXPECT_EQ(ToolCursorName(tkNone), "");
    EXPECT_EQ(ToolCursorName(12), "");
}

} // namespace
