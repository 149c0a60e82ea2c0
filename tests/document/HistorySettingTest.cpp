/*
 * Checks how the number of undo blocks is stored in a text settings file and what it does to a
 * document. The file tests write raw text to a temporary folder, load or save the setting, and
 * compare the number or the exact file contents. The last test hands such a number to a document
 * and counts the undo steps that remain.
 */
#include "document/HistorySetting.h"
#include "document/ImageDocument.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string.
std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on hand for the load that follows.
void Write(const std::string& file, const std::string& text) {
    std::ofstream(file) << text;
}

TEST(HistorySetting, LivesBesideTheConfigurationFile) {
    // The folder is kept and only the extension changes; a bare name stays without a folder.
    EXPECT_EQ(SettingsPathBeside("/home/a/.config/Tintwise/Tintwise.cfg"),
              "/home/a/.config/Tintwise/Tintwise.ini");
    EXPECT_EQ(SettingsPathBeside("Tintwise.cfg"), "Tintwise.ini");
}

TEST(HistorySetting, ReadBackAndEveryBadValueGivesTheDefault) {
    TempFolder folder;
    const std::string file = folder.File("Tintwise.ini");
    EXPECT_EQ(LoadHistoryBlocks(file), kDefaultHistoryBlocks); // no file yet
    const struct {
        const char* text;
        int blocks;
    } cases[] = {
        {"UndoHistoryImages=5\n", 5},
        {"UndoHistoryImages=0\n", 0},
        {"UndoHistoryImages=999\n", kMaxHistoryBlocks},
        {"UndoHistoryImages=-3\n", 0},
        {"UndoHistoryImages=\n", kDefaultHistoryBlocks},
        {"UndoHistoryImages=4x\n", kDefaultHistoryBlocks},
        {"UndoHistoryImages=7\r\n", 7},
        {"UndoHistoryImages=auto\n", kAutomaticHistory},
        {"UndoHistoryImages=autox\n", kDefaultHistoryBlocks},
        {"Other=1\n", kDefaultHistoryBlocks},
    };
    // Whole numbers out of range are moved to the nearest limit: 999 to the maximum, -3 to 0.
    // Empty values and trailing characters, as in "4x" or "autox", give the default, but a
    // carriage return before the line end is accepted.
    for (const auto& c : cases) {
        Write(file, c.text);
        EXPECT_EQ(LoadHistoryBlocks(file), c.blocks) << c.text;
    }
}

// No setting takes a line over 64 KB: such a file is not read (nor held), and says so naming it.
TEST(HistorySetting, AFileWithALineLongerThanAnySettingIsNotRead) {
    TempFolder folder;
    const std::string file = folder.File("Tintwise.ini");
    // The limit itself, one byte more, and a line far beyond it.
    for (const size_t length : {size_t(64) << 10, (size_t(64) << 10) + 1, size_t(8) << 20}) {
        SCOPED_TRACE(length);
        // "Note=" takes 5 characters, so the second line is exactly the wanted length without its
        // line break. The valid setting stands before it, which shows that one long line makes the
        // whole file count as unread.
        Write(file, "UndoHistoryImages=5\nNote=" + std::string(length - 5, 'x') + "\n");
        // Created anew for each length, before loading, so it holds only this load's messages.
        ScriptedDialogs dialogs;
        if (length <= (size_t(64) << 10)) {
            EXPECT_EQ(LoadHistoryBlocks(file), 5);
            EXPECT_TRUE(dialogs.messages.empty());
            continue;
        }
        EXPECT_EQ(LoadHistoryBlocks(file), kDefaultHistoryBlocks);
        EXPECT_EQ(dialogs.OnlyMessage(), "The settings file Tintwise.ini has a line longer than "
                                         "any setting (over 64 KB); it is not read.");
    }
}

TEST(HistorySetting, WritingKeepsTheOtherSettings) {
    TempFolder folder;
    const std::string file = folder.File("Tintwise.ini");
    Write(file, "Other=1\nUndoHistoryImages=3\nMore=two\n");
    ASSERT_TRUE(SaveHistoryBlocks(file, 6));
    // The old line is removed and the new one added at the end; the other lines keep their order.
    EXPECT_EQ(Read(file), "Other=1\nMore=two\nUndoHistoryImages=6\n");
    EXPECT_EQ(LoadHistoryBlocks(file), 6);
    ASSERT_TRUE(SaveHistoryBlocks(file, kAutomaticHistory));
    EXPECT_EQ(Read(file), "Other=1\nMore=two\nUndoHistoryImages=auto\n");
    EXPECT_EQ(LoadHistoryBlocks(file), kAutomaticHistory);
    // Saving into a folder that does not exist reports failure.
    EXPECT_FALSE(SaveHistoryBlocks(folder.File("missing/Tintwise.ini"), 6));
}

TEST(HistorySetting, TheDocumentKeepsThatManyBlocks) {
    TBitmapInfoHeader h;
    h.biWidth = 4;
    h.biHeight = 4; // 48 bytes a block
    auto image = std::make_unique<TDIBImage>();
    ASSERT_TRUE(image->Allocate(h));
    TImageDocument d(std::move(image), "a.bmp");
    d.SetHistoryBlocks(3);
    // The budget is blocks times block size: 3 times 48 bytes, with 4 rows of 4 pixels at 3 bytes
    // each.
    EXPECT_EQ(d.HistoryBudget(), 144);
    // Four steps are one more than the budget holds, so only three remain.
    for (int i = 0; i < 4; ++i) {
        TImageDocument::TChange change = d.BeginChange("Step");
        change.Commit();
    }
    EXPECT_EQ(d.UndoSteps(), 3);
    d.SetHistoryBlocks(0); // no history: the steps go, changes still happen
    EXPECT_EQ(d.UndoSteps(), 0);
    TImageDocument::TChange change = d.BeginChange("Step");
    // With no history the change must still be granted, and committing it leaves nothing to undo.
    ASSERT_TRUE(change);
    change.Commit();
    EXPECT_FALSE(d.CanUndo());
}

} // namespace
