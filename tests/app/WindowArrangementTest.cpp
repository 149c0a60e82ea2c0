/*
 * Checks by worked numbers how image windows are tiled and cascaded, and which folder a file
 * dialog starts in. The window tests open no windows: they pass a count or current places with an
 * area size and compare the returned rectangles. The folder test mixes real system paths with
 * folders and a link made in a temporary home.
 */
#include "app/WindowArrangement.h"
#include "app/DialogFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(WindowArrangement, TileMakesColumnsThatFillTheArea) {
    const auto places = TilePlaces(3, 1000, 600, 150);
    ASSERT_EQ(places.size(), 3u);
    int left = 0;
    for (const TWindowPlace& p : places) {
        EXPECT_EQ(p.Left, left);
        EXPECT_EQ(p.Top, 0);
        EXPECT_EQ(p.Height, 600);
        EXPECT_GE(p.Width, 333);
        left += p.Width;
    }
    // 1000 / 3 leaves one pixel over, so a column must be wider than 333 or a gap would stay at
    // the right.
    EXPECT_EQ(left, 1000);
}

TEST(WindowArrangement, TileWrapsOnlyWhenColumnsWouldBeTooNarrow) {
    // Five windows of at least 300 pixels in 1000: three on top, two below, each full width.
    const auto places = TilePlaces(5, 1000, 600, 300);
    ASSERT_EQ(places.size(), 5u);
    EXPECT_EQ(places[0].Width, 333);
    EXPECT_EQ(places[2].Left + places[2].Width, 1000);
    EXPECT_EQ(places[3].Top, 300);
    // The lower row shares the full width among its own two windows: 1000 / 2.
    EXPECT_EQ(places[3].Width, 500);
    EXPECT_EQ(places[4].Left + places[4].Width, 1000);
    EXPECT_TRUE(TilePlaces(0, 1000, 600, 100).empty());
}

TEST(WindowArrangement, CascadeKeepsUsefulSizesAtTheNewWindowOffsets) {
    std::vector<TWindowPlace> current(9, TWindowPlace{500, 500, 300, 200});
    current[1] = {0, 0, 1200, 900}; // too large for the area: two thirds of it
    const auto places = CascadePlaces(current, 900, 600);
    // Offsets grow by 22, so the eighth window is at 7 * 22 = 154; old positions are ignored.
    ASSERT_EQ(places.size(), 9u);
    EXPECT_EQ(places[0].Left, 0);
    EXPECT_EQ(places[0].Width, 300);
    EXPECT_EQ(places[0].Height, 200);
    EXPECT_EQ(places[1].Left, 22);
    EXPECT_EQ(places[1].Width, 600);
    EXPECT_EQ(places[1].Height, 400);
    EXPECT_EQ(places[7].Top, 154);
    EXPECT_EQ(places[8].Top, 0); // the ninth starts again at the corner
}

TEST(DialogFolder, SkipsMissingAndSystemFolders) {
    TempFolder home;
    std::filesystem::create_directory(home.Path() / "Pictures");
    const std::string pictures = home.File("Pictures");
    // Candidates are tried in order, so Pictures wins over the home folder behind it.
    EXPECT_EQ(DialogStartFolder({"/proc/self", home.File("gone"), pictures, home.File("")}),
              pictures + "/");
    EXPECT_EQ(DialogStartFolder({"", "/sys/kernel", "/dev"}), "/");
    EXPECT_EQ(DialogStartFolder({home.Path().string()}), home.Path().string() + "/");

    for (const char* folder : {"/proc", "/proc/1/", "/sys", "/dev/", "/dev/shm"})
        EXPECT_TRUE(IsSystemFolder(folder)) << folder;
    // Whole path components count: "/processes" merely begins with the letters of "/proc".
    for (const char* folder : {"/", "/home", "/processes", "/devices", "/tmp"})
        EXPECT_FALSE(IsSystemFolder(folder)) << folder;
    // A link into /proc counts as /proc.
    std::filesystem::create_directory_symlink("/proc", home.Path() / "kernel");
    EXPECT_TRUE(IsSystemFolder(home.File("kernel")));
}

} // namespace
