#include "app/RecentFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string> Names(int first, int count) {
    std::vector<std::string> v;
    for (int i = first; i < first + count; ++i)
        v.push_back("/p/" + std::to_string(i) + ".jpg");
    return v;
}
} // namespace

TEST(RecentFiles, NewestFirstWithoutRepeatsAndAtMostTen) {
    std::vector<std::string> list;
    for (const std::string& name : Names(0, 12))
        list = AddRecentFile(list, name);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), "/p/11.jpg");
    EXPECT_EQ(list.back(), "/p/2.jpg");
    // Using a listed file again moves it to the front and keeps ten names.
    list = AddRecentFile(list, "/p/5.jpg");
    EXPECT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], "/p/5.jpg");
    EXPECT_EQ(std::count(list.begin(), list.end(), "/p/5.jpg"), 1);
    // Names that could not be read back leave the list alone.
    for (const char* bad : {"", "relative.jpg", "/two\nlines.jpg"})
        EXPECT_EQ(AddRecentFile(list, bad), list) << bad;
    list = RemoveRecentFile(list, "/p/5.jpg");
    EXPECT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0], "/p/11.jpg");
}

TEST(RecentFiles, FileRoundTripAndDamagedLines) {
    TempFolder folder;
    const std::string path = folder.File("RecentFiles.txt");
    EXPECT_TRUE(LoadRecentFiles(path).empty()); // none yet
    const std::vector<std::string> list = {"/a b/ü.jpg", "/c/d.bmp"};
    ASSERT_TRUE(SaveRecentFiles(path, list));
    EXPECT_EQ(LoadRecentFiles(path), list);
    // A file edited by hand: blank and relative lines, repeats, CR LF ends, too many names.
    std::string text = "\n/x.jpg\r\nrel.jpg\n/x.jpg\n";
    for (const std::string& name : Names(0, 15))
        text += name + "\n";
    const std::vector<std::string> read = ParseRecentFiles(text);
    ASSERT_EQ(read.size(), 10u);
    EXPECT_EQ(read[0], "/x.jpg");
    EXPECT_EQ(read[1], "/p/0.jpg");
    EXPECT_EQ(RecentFilesPathBeside("/home/a/.config/Tintwise/Tintwise.cfg"),
              "/home/a/.config/Tintwise/RecentFiles.txt");
    // A folder where the file should be is not written over.
    EXPECT_FALSE(SaveRecentFiles(folder.Path().string(), list));
}

TEST(RecentFiles, NamesThatRepeatShowAsManyFoldersAsTellThemApart) {
    struct Case {
        std::vector<std::string> list, labels;
    };
    for (const Case& c : {
             Case{{"/a/cast.jpg", "/a/sky.jpg"}, {"cast.jpg", "sky.jpg"}},
             Case{{"/a/cast.jpg", "/b/cast.jpg", "/b/sky.jpg"},
                  {"/a/cast.jpg", "/b/cast.jpg", "sky.jpg"}},
             // The folders differ further up: as many as it takes, for the clashing ones only.
             Case{{"/x/2024/cast.jpg", "/y/2024/cast.jpg", "/y/2023/cast.jpg"},
                  {"/x/2024/cast.jpg", "/y/2024/cast.jpg", "…/2023/cast.jpg"}},
             Case{{"/m/x/2024/cast.jpg", "/m/y/2024/cast.jpg"},
                  {"…/x/2024/cast.jpg", "…/y/2024/cast.jpg"}},
             // A file at the top of the tree shows its whole path.
             Case{{"/cast.jpg", "/a/cast.jpg"}, {"/cast.jpg", "/a/cast.jpg"}},
             Case{{"/home/me/photos/cast.jpg", "/photos/cast.jpg"},
                  {"…/me/photos/cast.jpg", "/photos/cast.jpg"}},
         })
        EXPECT_EQ(RecentFileLabels(c.list), c.labels) << c.list[0];
}
