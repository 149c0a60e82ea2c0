#include "regions/RegionGeometry.h"
#include "base/ToolKind.h"

#include <gtest/gtest.h>

namespace {

TRefRegion Record(uint8_t kind, TRect rect, bool active = false) {
    TRefRegion r;
    r.Kind = kind;
    r.Rect = rect;
    r.Active = active;
    return r;
}

TEST(RegionGeometry, InvalidRectCoversFrameAndLabel) {
    const struct {
        uint8_t kind;
        TRect image;
        TRegionView view;
        TTextSize label;
        TRect expected;
    } cases[] = {
        {rkRefWhite, {10, 20, 30, 40}, {1, 0, 0}, {8, 13}, {9, 19, 32, 42}},
        {rkRefWhite, {10, 20, 30, 40}, {2, 5, 7}, {8, 13}, {14, 32, 57, 75}},
        // At 1:4 the frame is smaller than the label: the label decides right and bottom.
        {rkRefBlack, {10, 20, 30, 40}, {-4, 0, 0}, {8, 13}, {1, 4, 10, 18}},
        // Internal areas reach one more pixel to the left and top (their wider white frame).
        {rkInternalArea, {10, 20, 30, 40}, {1, 0, 0}, {8, 13}, {8, 18, 32, 42}},
        {rkExternalArea, {10, 20, 30, 40}, {1, 0, 0}, {8, 13}, {9, 19, 32, 42}},
        // A 1 x 1 colour region keeps room for a three-digit number.
        {rkColorRegion, {100, 100, 101, 101}, {1, 0, 0}, {21, 13}, {99, 99, 121, 113}},
        // At 16:1 on a scrolled view.
        {rkRefGray, {1000, 2000, 1001, 2001}, {16, 15000, 31000}, {8, 13}, {999, 999, 1018, 1018}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegionInvalidRect(Record(c.kind, c.image), c.view, c.label), c.expected)
            << "kind " << int(c.kind) << " scale " << c.view.Scale;
}

TEST(RegionGeometry, LabelsAndHitsFollowListOrder) {
    TRefRegionList list;
    auto add = [&](uint8_t kind, TRect rect) {
        auto r = std::make_unique<TRefRegion>(Record(kind, rect));
        list.Add(std::move(r));
    };
    add(rkRefWhite, {0, 0, 50, 50});
    add(rkColorRegion, {10, 10, 20, 20});
    add(rkColorRegion, {12, 12, 40, 40}); // its label overlaps the first colour label
    add(rkColorRegion, {60, 0, 70, 10});
    EXPECT_EQ(RegionLabel(list, 0), "W");
    EXPECT_EQ(RegionLabel(list, 1), "1");
    EXPECT_EQ(RegionLabel(list, 2), "2");
    EXPECT_EQ(RegionLabel(list, 3), "3");
    EXPECT_EQ(RegionLabel(list, 4), "");

    const TTextMeasure measure = [](const std::string& text) {
        return TTextSize{int(text.size()) * 7, 10};
    };
    const TRegionView view{2, 0, 0};
    EXPECT_EQ(LabelIndexAt(list, 1, 1, view, measure), 0);
    EXPECT_EQ(LabelIndexAt(list, 25, 25, view, measure), 2); // the later one wins
    EXPECT_EQ(LabelIndexAt(list, 21, 21, view, measure), 1);
    EXPECT_EQ(LabelIndexAt(list, 127, 5, view, measure), -1); // right edge is exclusive
    EXPECT_EQ(LabelIndexAt(list, 120, 5, view, measure), 3);
    EXPECT_EQ(LabelIndexAt(list, 60, 60, view, measure), -1);
}

TEST(RegionGeometry, DeletingTheActiveEntryActivatesTheOneBefore) {
    TRefRegionList list;
    for (int i = 0; i < 3; ++i)
        list.Add(std::make_unique<TRefRegion>(Record(rkColorRegion, {i, 0, i + 1, 1})));
    EXPECT_FALSE(DeleteActiveEntry(list).Deleted); // nothing active

    list.SetActive(list.Items(2));
    TDeletedEntry d = DeleteActiveEntry(list);
    EXPECT_TRUE(d.Deleted);
    EXPECT_EQ(d.Removed.Rect.Left, 2);
    EXPECT_EQ(d.RepaintFrom, 1);
    EXPECT_EQ(list.GetActive(), list.Items(1));

    list.SetActive(list.Items(0)); // the first: the new first becomes active
    d = DeleteActiveEntry(list);
    EXPECT_EQ(d.RepaintFrom, 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Rect.Left, 1);
    EXPECT_TRUE(list.Items(0)->Active);

    d = DeleteActiveEntry(list); // the last one: an empty list, nothing active
    EXPECT_TRUE(d.Deleted);
    EXPECT_EQ(d.RepaintFrom, -1);
    EXPECT_TRUE(list.Empty());
}

TEST(RegionGeometry, BandsBecomeImageRectangles) {
    // At 1:4 a band from window (10, 5) to (3, 20), scrolled by (8, 0).
    EXPECT_EQ(WindowRectToImage({10, 5, 3, 20}, {-4, 8, 0}), (TRect{44, 20, 72, 80}));
    // At 3:1: window 30..45 is image 10..15.
    EXPECT_EQ(WindowRectToImage({30, 30, 45, 36}, {3, 0, 0}), (TRect{10, 10, 15, 12}));
    EXPECT_EQ(GrowEmptyRect({5, 5, 5, 5}), (TRect{5, 5, 6, 6}));
    EXPECT_EQ(GrowEmptyRect({5, 5, 9, 5}), (TRect{5, 5, 10, 6}));
    EXPECT_EQ(GrowEmptyRect({5, 5, 9, 7}), (TRect{5, 5, 9, 7}));
    EXPECT_EQ(RegionKindOfTool(tkRefBlack), rkRefBlack);
    EXPECT_EQ(RegionKindOfTool(tkExternalArea), rkExternalArea);
    EXPECT_EQ(RegionKindOfTool(tkFromImage), -1);
}

} // namespace
