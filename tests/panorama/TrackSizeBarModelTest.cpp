/*
 * Drives the model of a two-border track bar directly, without a window, and compares the
 * resulting positions and rectangles. A fresh model acts as if its range were 100, so its borders
 * run from 0 to 99. The layout test sets range, orientation and start position before Layout, then
 * reads the geometry.
 */
#include "panorama/TrackSizeBarModel.h"

#include <gtest/gtest.h>

namespace {

TEST(TrackSizeBarModel, SettersKeepTheBordersInOrder) {
    TTrackSizeBarModel bar;
    bar.SetBorder1(-5);
    EXPECT_EQ(bar.Border1(), 0);
    bar.SetBorder2(50);
    bar.SetBorder1(70);
    EXPECT_EQ(bar.Border1(), 50);
    bar.SetBorder2(1000);
    EXPECT_EQ(bar.Border2(), 99);
    bar.SetBorder2(10);
    EXPECT_EQ(bar.Border2(), 50);
}

TEST(TrackSizeBarModel, DragMovesInWholeIncrements) {
    // The movement is cut toward zero to whole increments of 4: 7 gives one step (44), -7 gives
    // one step back (36, not 32), and 3 gives none.
    for (auto [move, expected] : {std::pair{7, 44}, {-7, 36}, {3, 40}, {8, 48}}) {
        TTrackSizeBarModel bar;
        bar.Increment = 4;
        bar.SetBorder2(40);
        bar.BeginDrag(200);
        bar.DragTo(200 + move);
        EXPECT_EQ(bar.Border2(), expected) << move;
    }
}

TEST(TrackSizeBarModel, LayoutAndPointer) {
    TTrackSizeBarModel bar;
    bar.Range = 300;
    bar.Layout(500, 17, 17);
    EXPECT_EQ(bar.Thickness(), 21);
    EXPECT_EQ(bar.UpDown(), (TRect{465, 2, 499, 19}));
    EXPECT_EQ(bar.Track(), (TRect{21, 6, 321, 13}));
    bar.SetBorder2(99);
    EXPECT_EQ(bar.PointerPosition(), 21 + 99);
    EXPECT_EQ(bar.PointerRect(), (TRect{116, 2, 126, 13}));
    // The hit area reaches beyond the drawn pointer: 110 counts although the rectangle starts at
    // 116.
    EXPECT_TRUE(bar.HitsPointer(110, 20));
    EXPECT_FALSE(bar.HitsPointer(140, 5));

    // A border left of the visible track: no pointer, the shaded parts clamped into the track.
    bar.StartPosition = -50;
    bar.ThumbSide = thsBorder1;
    bar.SetBorder1(10);
    bar.Layout(500, 17, 17);
    EXPECT_FALSE(bar.PointerVisible());
    EXPECT_EQ(bar.WhiteStart(), bar.Track().Left);

    TTrackSizeBarModel vertical;
    vertical.Orientation = tsbVertical;
    vertical.Layout(400, 17, 17);
    EXPECT_EQ(vertical.UpDown(), (TRect{2, 365, 19, 399}));
    EXPECT_EQ(vertical.Track(), (TRect{6, 0, 13, 100}));
}

} // namespace
