/*
 * Checks that a list of print areas survives saving and loading, and that damaged files yield just
 * the usable areas. Record and FileOf build the file's bytes by hand, so the layout is pinned down
 * independently of the class's own writer. Those bytes serve as the expected output of Save in one
 * test and as input to Load in the next two. The last test needs no file: it removes one sheet's
 * areas in memory and checks how the path is derived.
 */
#include "print/PageFilling.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Writes each value low byte first whatever the host's byte order; the cast to unsigned makes the
// shifts well defined for negative values.
std::vector<uint8_t> Record(int32_t l, int32_t t, int32_t r, int32_t b, int32_t sheet) {
    std::vector<uint8_t> bytes;
    for (int32_t v : {l, t, r, b, sheet})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return bytes;
}

// The count is written as given, not taken from the records, so a header can disagree with what
// follows; cut drops that many bytes from the end.
std::vector<uint8_t> FileOf(int32_t count, std::initializer_list<std::vector<uint8_t>> records,
                            size_t cut = 0) {
    std::vector<uint8_t> bytes = Record(count, 0, 0, 0, 0);
    bytes.resize(4);
    for (const auto& r : records)
        bytes.insert(bytes.end(), r.begin(), r.end());
    bytes.resize(bytes.size() - cut);
    return bytes;
}

TEST(PageFilling, SavesTwentyByteRecordsAndReadsThemBack) {
    TempFolder folder;
    TPageFilling areas;
    areas.AddArea(0, 100, 120, 2400, 1800);
    areas.AddArea(3, -5, 7, 10, 20);
    ASSERT_TRUE(areas.Save(folder.File("Tintwise.prn")));
    // AddArea takes a width and height, but the file holds edges: 100 + 2400 gives right 2500, 120
    // + 1800 gives bottom 1920.
    EXPECT_EQ(ReadWholeFile(folder.File("Tintwise.prn")),
              FileOf(2, {Record(100, 120, 2500, 1920, 0), Record(-5, 7, 5, 27, 3)}));
    TPageFilling back;
    back.Load(folder.File("Tintwise.prn"));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(1)->Sheet, 3);
    EXPECT_EQ(back.Items(1)->Bottom, 27);
}

TEST(PageFilling, ReadsWhatAFileHoldsAndNoMore) {
    TempFolder folder;
    const std::string name = folder.File("Tintwise.prn");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int expectCount;
    } cases[] = {
        {"zero records", FileOf(0, {}), 0},
        {"empty file", {}, 0},
        {"cut inside the second record",
         FileOf(2, {Record(1, 2, 3, 4, 0), Record(5, 6, 7, 8, 1)}, 3), 1},
        {"count far beyond the file", FileOf(0x7fffffff, {Record(1, 2, 3, 4, 2)}), 1},
        {"negative count", FileOf(-1, {Record(1, 2, 3, 4, 2)}), 0},
    };
    for (const Case& c : cases) {
        WriteWholeFile(name, c.bytes);
        TPageFilling areas;
        areas.AddArea(1, 0, 0, 1, 1); // whatever was there before goes
        areas.Load(name);
        EXPECT_EQ(areas.Count(), c.expectCount) << c.what;
    }
    TPageFilling missing;
    missing.Load(folder.File("none.prn"));
    EXPECT_TRUE(missing.Empty());
    // A folder that cannot be written fails quietly.
    EXPECT_FALSE(missing.Save(folder.File("no/such/folder/Tintwise.prn")));
}

// Areas wholly off the paper, inside out or on no sheet are damage and dropped when read; an
// area reaching over the edge stays.
TEST(PageFilling, AreasOffThePaperAreDropped) {
    TempFolder folder;
    const std::string name = folder.File("Tintwise.prn");
    // The first three records stay. The fourth starts at 5000, past the 4960 width; the fifth has
    // its right edge 50 left of 100; the sixth ends at -10; the last names sheet 4.
    WriteWholeFile(name,
                   FileOf(7, {Record(100, 100, 200, 200, 0), Record(-50, 4900, 100, 7100, 1),
                              Record(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0),
                              Record(5000, 100, 6000, 200, 0), Record(100, 100, 50, 200, 0),
                              Record(-300, -300, -10, -10, 2), Record(100, 100, 200, 200, 4)}));
    TPageFilling areas;
    areas.Load(name, 4960, 7016);
    ASSERT_EQ(areas.Count(), 3);
    EXPECT_EQ(areas.Items(0)->Right, 200);
    EXPECT_EQ(areas.Items(1)->Left, -50);
    EXPECT_EQ(areas.Items(2)->Left, INT32_MIN);

    // An area added at the far end of the range keeps its right edge in range.
    areas.AddArea(0, INT32_MAX - 10, 0, 100, 100);
    // The plain sum would be 90 beyond INT32_MAX, so the edge has to stop at the limit instead of
    // wrapping negative.
    EXPECT_EQ(areas.Items(3)->Right, INT32_MAX);
}

TEST(PageFilling, ClearingASheetKeepsTheOthers) {
    TPageFilling areas;
    for (int sheet : {0, 1, 1, 2, 3, 1})
        areas.AddArea(sheet, sheet, 0, 10, 10);
    areas.ClearSheet(1); // "Page 2"
    ASSERT_EQ(areas.Count(), 3);
    for (const auto& area : areas)
        EXPECT_NE(area->Sheet, 1);
    EXPECT_EQ(PageFillingPathBeside("/home/u/.config/Tintwise/Tintwise.cfg"),
              "/home/u/.config/Tintwise/Tintwise.prn");
}

} // namespace
