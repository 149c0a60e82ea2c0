/*
 * Exercises the list of reference and colour regions: replacing a region by kind, keeping one
 * region active, numbering groups by colour, and the binary form written to and read from a
 * stream. The list takes ownership of each region and hands back a plain pointer, which the tests
 * keep to watch the same record change inside the list.
 */
#include "regions/RefRegionList.h"

#include <gtest/gtest.h>

namespace {

// Builds a region for the list to take over. Group and Active keep the values TRefRegion gives
// them.
std::unique_ptr<TRefRegion> Region(uint8_t kind, TRect rect, uint32_t color = 0) {
    auto r = std::make_unique<TRefRegion>();
    r->Kind = kind;
    r->Rect = rect;
    r->Color = color;
    return r;
}

TEST(RefRegionList, ReplaceKindKeepsOneOfEachReferenceKindAtTheFront) {
    TRefRegionList list;
    // An impossible rectangle, so the test can tell that old stays untouched when there was
    // nothing to replace.
    TRect old{-1, -1, -1, -1};
    list.Add(Region(rkColorRegion, {0, 0, 5, 5}));
    EXPECT_FALSE(list.ReplaceKind(Region(rkRefWhite, {1, 2, 3, 4}), old));
    EXPECT_EQ(old, (TRect{-1, -1, -1, -1}));
    EXPECT_FALSE(list.ReplaceKind(Region(rkRefBlack, {10, 10, 20, 20}), old));
    // A white region exists already, so the call returns true, hands its rectangle back through
    // old and leaves three entries, not four.
    EXPECT_TRUE(list.ReplaceKind(Region(rkRefWhite, {7, 7, 9, 9}), old));
    EXPECT_EQ(old, (TRect{1, 2, 3, 4}));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->Kind, rkRefWhite);
    EXPECT_EQ(list.Items(0)->Rect, (TRect{7, 7, 9, 9}));
    EXPECT_EQ(list.Items(1)->Kind, rkRefBlack);
    // The colour region was added first but ends up last, because reference kinds go in front of
    // it.
    EXPECT_EQ(list.Items(2)->Kind, rkColorRegion);
    EXPECT_EQ(list.FindKind(rkRefWhite), list.Items(0));
    EXPECT_EQ(list.FindKind(rkRefGray), nullptr);
}

TEST(RefRegionList, SetActiveLeavesExactlyOneActive) {
    TRefRegionList list;
    TRefRegion* a = list.Add(Region(rkColorRegion, {}));
    TRefRegion* b = list.Add(Region(rkColorRegion, {}));
    EXPECT_EQ(list.GetActive(), nullptr);
    EXPECT_EQ(list.SetActive(a), nullptr); // none before
    EXPECT_EQ(list.SetActive(a), nullptr); // the same record
    // SetActive returns the region that lost the active state, and null when there was none or it
    // was the same one.
    EXPECT_EQ(list.SetActive(b), a);
    EXPECT_FALSE(a->Active);
    EXPECT_EQ(list.GetActive(), b);
    a->Active = true; // two active: ClearActive returns the last and clears both
    EXPECT_EQ(list.ClearActive(), b);
    EXPECT_EQ(list.GetActive(), nullptr);
    EXPECT_EQ(list.ClearActive(), nullptr);
}

TEST(RefRegionList, GroupByColorCountsDistinctColoursOfTheKind) {
    TRefRegionList list;
    EXPECT_EQ(list.GroupByColor(rkColorRegion), 0);
    list.Add(Region(rkRefWhite, {}, 0x112233));
    TRefRegion* a = list.Add(Region(rkColorRegion, {}, 0x0000FF));
    TRefRegion* b = list.Add(Region(rkColorRegion, {}, 0x00FF00));
    TRefRegion* c = list.Add(Region(rkColorRegion, {}, 0x0000FF));
    // Groups count from 0 in order of first appearance: 0x0000FF gets 0, 0x00FF00 gets 1, and the
    // repeated 0x0000FF gets 0 again. The white reference has a third colour but another kind, so
    // the result is 2.
    EXPECT_EQ(list.GroupByColor(rkColorRegion), 2);
    EXPECT_EQ(a->Group, 0);
    EXPECT_EQ(b->Group, 1);
    EXPECT_EQ(c->Group, 0);
    EXPECT_EQ(list.GroupByColor(rkRefGray), 0);
}

TEST(RefRegionList, StreamFormIsTheThirtyTwoByteRecord) {
    TRefRegionList list;
    TRefRegion* r = list.Add(Region(rkColorRegion, {1, 2, 300, 4}, MakeColorRef(1, 2, 3)));
    r->Group = -2;
    r->Active = true;
    MemoryWriter out;
    ASSERT_TRUE(list.SaveToStream(out));
    // Numbers are stored as 32 bits with the low byte first: 300 is 44 + 1 x 256, and the group -2
    // becomes FE FF FF FF.
    const std::vector<uint8_t> expected = {1,  0, 0, 0, 1,    0,    0,    0,    2, 0, 0, 0,
                                           44, 1, 0, 0, 4,    0,    0,    0,    3, 0, 0, 0,
                                           1,  2, 3, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0};
    EXPECT_EQ(out.Bytes, expected);
    TRefRegionList back;
    MemoryReader in(out.Bytes);
    ASSERT_TRUE(back.LoadFromStream(in));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->Rect, r->Rect);
    EXPECT_EQ(back.Items(0)->Color, r->Color);
    EXPECT_EQ(back.Items(0)->Group, -2);
    EXPECT_TRUE(back.Items(0)->Active);

    // A record cut short ends the load with false and appends nothing for it.
    std::vector<uint8_t> cut = out.Bytes;
    // Leaves 31 of the 32 bytes, so the only record is incomplete.
    cut.resize(cut.size() - 1);
    MemoryReader shortIn(cut);
    EXPECT_FALSE(back.LoadFromStream(shortIn));
    // The list held one region from the load before, so a count of 0 also shows that loading
    // empties the list first, even when it then fails.
    EXPECT_EQ(back.Count(), 0);
}

} // namespace
