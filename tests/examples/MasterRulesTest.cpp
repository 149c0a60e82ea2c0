/*
 * Tests the rules behind the example recorder's windows as plain functions of a state, without
 * creating a window. The button tests run a state through IsEnabled for a fixed row of control
 * names and compare the answers as a string of 0 and 1. Other tests cover captions, list texts,
 * window placement and mail arguments. The last one loads the example files from the resources
 * folder and checks their notes against NoteReadingTime.
 */
#include "examples/MasterRules.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

namespace {

TEST(MasterRules, ButtonsOfTheMaster) {
    // Columns: btStop btPlay btEdit btOpen btSave btSaveAs btSend.
    const struct {
        TMasterState state;
        // One character for each name in `controls`, in the same order, so the two must be changed
        // together. "0111011" for an example loaded from a file leaves out btStop, as nothing is
        // being recorded, and btSave, as nothing was modified.
        const char* enabled;
    } cases[] = {
        {{false, true, false, false}, "0001000"}, // nothing recorded yet
        {{true, true, false, false}, "1010000"},  // recording, nothing yet
        {{true, false, true, true}, "1010000"},   // recording
        {{false, false, true, false}, "0111110"}, // a new recording, unsaved
        {{false, false, false, true}, "0111011"}, // loaded from a file
        {{false, false, true, true}, "0111110"},  // changed after loading
        {{false, true, false, true}, "0001001"},  // an empty list with a name
    };
    const char* controls[] = {"btStop", "btPlay",   "btEdit", "btOpen",
                              "btSave", "btSaveAs", "btSend"};
    for (const auto& c : cases) {
        std::string got;
        for (const char* control : controls)
            got += IsEnabled(kMasterRules, control, c.state) ? '1' : '0';
        EXPECT_EQ(got, c.enabled) << "record " << c.state.RecordDown << " empty "
                                  << c.state.ListEmpty << " modified " << c.state.Modified;
    }
    // btRecord is not one of the seven columns, and asking for it must give false.
    EXPECT_FALSE(IsEnabled(kMasterRules, "btRecord", TMasterState{}));
}

TEST(MasterRules, ButtonsOfTheEditor) {
    // Columns: btModifyNote btModifyDelay btDeleteCommand btAddNote btInsertNote btAddDelay
    // btInsertDelay btMoveUp btMoveDown.
    const struct {
        const char* name;
        // The values are positional: selected index (-1 for none), command count, kind of the
        // selected command, memo empty, memo changed, then the note time and the delay, each as
        // the box's value followed by the stored one. In "note time changed", 2500 against 2000
        // enables btModifyNote, and index 2 of 3 is the last command, so btMoveDown stays off.
        TEditorState state;
        const char* enabled;
    } cases[] = {
        {"empty", {-1, 0, -1, true, false, 0, 0, 0, 0}, "000000000"},
        {"memo typed, nothing selected", {-1, 3, -1, false, true, 0, 0, 0, 0}, "000100000"},
        {"delay typed, nothing selected", {-1, 3, -1, true, false, 0, 0, 500, 0}, "000001000"},
        {"first of three, a mouse command", {0, 3, scMouse, true, false, 0, 0, 0, 0}, "001000001"},
        {"middle, a note unchanged", {1, 3, scNote, false, false, 2000, 2000, 0, 0}, "001110011"},
        {"note text changed", {1, 3, scNote, false, true, 2000, 2000, 0, 0}, "101110011"},
        {"note time changed", {2, 3, scNote, false, false, 2500, 2000, 0, 0}, "101110010"},
        {"delay unchanged", {2, 3, scDelay, true, false, 0, 0, 1000, 1000}, "001001110"},
        {"delay changed", {2, 3, scDelay, true, false, 0, 0, 1200, 1000}, "011001110"},
        {"a mouse command with a changed delay box",
         {1, 3, scMouse, true, false, 0, 0, 5, 0},
         "001001111"},
        {"only command", {0, 1, scDelay, true, false, 0, 0, 0, 0}, "001000000"},
    };
    const char* controls[] = {"btModifyNote",  "btModifyDelay", "btDeleteCommand",
                              "btAddNote",     "btInsertNote",  "btAddDelay",
                              "btInsertDelay", "btMoveUp",      "btMoveDown"};
    for (const auto& c : cases) {
        std::string got;
        for (const char* control : controls)
            got += IsEnabled(kEditorRules, control, c.state) ? '1' : '0';
        EXPECT_EQ(got, c.enabled) << c.name;
    }
}

TEST(MasterRules, CaptionsAndListTexts) {
    TShowList list;
    EXPECT_EQ(MasterCaption(list), "Make Example");
    list.AddDelay(1000);
    EXPECT_EQ(MasterCaption(list), "Make Example: Untitled");
    list.FileName = "/home/u/Images/demo.shw";
    EXPECT_EQ(MasterCaption(list), "Make Example: demo.shw");

    TShowCmdMouse click;
    click.Event = meLButtonClick;
    click.Anchor = snStart;
    TShowCmdMouse odd;
    // 77 has no event name, so the text keeps its comma with nothing before it. The anchor is
    // looked up by its low seven bits, so the added 128 does not change the name.
    odd.Event = 77;
    odd.Anchor = 128 + snTopLeft;
    EXPECT_EQ(CommandText(click), "Mouse: LBUTTONCLICK, snStart");
    EXPECT_EQ(CommandText(odd), "Mouse: , snTopLeft");
    EXPECT_EQ(CommandText(TShowCmdNote{2500, "Draw a\r\nregion"}), "Note: 2500, Draw a\r\nregion");
    EXPECT_EQ(CommandText(TShowCmdDelay{1000}), "Delay: 1000");
    EXPECT_EQ(CommandText(TShowCmdOpenFile{"/home/u/Images/grass.jpg"}), "Open file: grass.jpg");
}

TEST(MasterRules, PlacementAndMail) {
    // Across, 100 + 1000 - 300 is 800 and the result lies 2 further right; down, 120 + 580 - 90 is
    // 610 and the result lies 2 higher.
    const TMasterPlacement p = MasterPlacement(100, 1000, 120, 580, 300, 90);
    EXPECT_EQ(p.X, 802);
    EXPECT_EQ(p.Y, 608);

    TShowList list;
    list.FileName = "/ex/demo.shw";
    list.AddOpenFile("/ex/a b.jpg");
    list.AddDelay(3);
    list.AddOpenFile("/ex/c.bmp");
    // The example itself is attached first, then the opened files in list order; the delay adds
    // nothing. A path with a space stays one argument and needs no quotes.
    const std::vector<std::string> expected = {"--subject",    "Tintwise Example", "--attach",
                                               "/ex/demo.shw", "--attach",         "/ex/a b.jpg",
                                               "--attach",     "/ex/c.bmp"};
    EXPECT_EQ(MailArguments(list), expected);
}

// Every note of the built-in examples stays long enough to be read.
TEST(MasterRules, BuiltInNotesCanBeRead) {
    EXPECT_EQ(NoteReadingTime(""), 1000);
    EXPECT_EQ(NoteReadingTime("  Two\r\nwords. "), 1800);
    const std::filesystem::path folder = TestDataDir() + "/../../resources/images";
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only there, so this tests whether the name
        // starts with "Example".
        if (name.rfind("Example", 0) != 0 || entry.path().extension() != ".shw") continue;
        ++examples;
        TShowList list;
        ASSERT_TRUE(list.LoadFromFile(entry.path().string())) << name;
        // get_if gives null for commands of other kinds, so just the notes are measured.
        for (int i = 0; i < list.Count(); ++i)
            if (const auto* note = std::get_if<TShowCmdNote>(list.Items(i))) {
                EXPECT_GE(note->DisplayTime, NoteReadingTime(note->Text))
                    << name << ", command " << i << ": " << note->Text;
            }
    }
    // Without this the test would pass with nothing checked if no file name matched.
    EXPECT_GT(examples, 0);
}

} // namespace
