/*
 * Checks what starting an example does to the user's settings and colour collection, how built-in
 * examples are located, and what the player does when a playback ends. RecordedState builds the
 * bytes an example carries, settings first and colours behind them. RestoreExampleConfiguration
 * returns the offset where the settings end, and ReplaceCollectionForExample reads the colours
 * from such an offset.
 */
#include "examples/ExampleStart.h"
#include "examples/ShowList.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> RecordedState(const TProgramConfiguration& config,
                                   const TRefColorList& colors) {
    // The order of the two writes matters, since the collection is looked for directly behind the
    // settings.
    MemoryWriter out;
    WriteConfiguration(out, config, false);
    WriteCollection(out, colors);
    return out.Bytes;
}

TEST(ExampleStart, TheRecordedSettingsReturnButSpeedTipsAndFoldersStay) {
    TProgramConfiguration recorded;
    SetDefaultConfiguration(recorded);
    recorded.Gamma = 3.0f;
    recorded.ExampleSpeed = 20;
    recorded.TipNumber = 9;
    recorded.ShowTips = 0;
    TRefColorList colors;
    colors.Add(std::make_unique<TRefColor>(TRefColor{0, 1, 2, 3, "recorded"}));
    const std::vector<uint8_t> state = RecordedState(recorded, colors);

    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged block" : "good block");
        TProgramConfiguration current;
        SetDefaultConfiguration(current);
        current.Gamma = 1.5f;
        current.ExampleSpeed = 4;
        current.TipNumber = 2;
        current.ShowTips = 1;
        current.ImagesFolder = "/home/u/pictures";
        current.CollectionFile = "/home/u/c.col";
        std::vector<uint8_t> bytes = state;
        // Index 5 is the F of the marker, so the block is no longer recognised as settings.
        if (damaged) bytes[5] = 'X'; // "TXCONF"
        const size_t offset = RestoreExampleConfiguration(bytes, current);
        // A damaged block gives 1.0, neither the recorded 3.0 nor the current 1.5: the setting is
        // reset and not left alone.
        EXPECT_EQ(current.Gamma, damaged ? 1.0f : 3.0f);
        EXPECT_EQ(current.ExampleSpeed, 4);
        EXPECT_EQ(current.TipNumber, 2);
        EXPECT_EQ(current.ShowTips, 1);
        EXPECT_EQ(current.ImagesFolder, "/home/u/pictures");
        EXPECT_EQ(current.CollectionFile, "/home/u/c.col");
        if (!damaged) {
            EXPECT_EQ(offset, 418u);
        }
    }
}

TEST(ExampleStart, TheCollectionIsSavedFirstThenReplaced) {
    TempFolder folder;
    TProgramConfiguration config;
    SetDefaultConfiguration(config);
    TRefColorList recordedColors;
    recordedColors.Add(std::make_unique<TRefColor>(TRefColor{0, 9, 9, 9, "recorded"}));
    const std::vector<uint8_t> state = RecordedState(config, recordedColors);

    TColorCollection collection;
    collection.FileName = folder.File("mine.col");
    collection.Add(1, 2, 3, "unsaved work");
    ScriptedDialogs dialogs;
    // The collection still has a file name and an unsaved colour, so it must reach mine.col before
    // the recorded colours take its place.
    ReplaceCollectionForExample(state, 418, collection);
    // With the name cleared, the recorded colours are no longer tied to the user's file.
    EXPECT_EQ(collection.FileName, "");
    ASSERT_EQ(collection.Count(), 1);
    EXPECT_EQ(collection.Colors.Items(0)->Comment, "recorded");
    TColorCollection saved;
    saved.LoadFile(folder.File("mine.col"));
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_EQ(saved.Colors.Items(0)->Comment, "unsaved work");
    EXPECT_TRUE(dialogs.messages.empty());

    // Offset 10 lies inside the settings. The failed read leaves an empty collection, not the
    // previous colours, and shows one message.
    ReplaceCollectionForExample(state, 10, collection); // not a collection there
    EXPECT_EQ(collection.Count(), 0);
    EXPECT_EQ(dialogs.OnlyMessage(), "Collection file read error.");
}

TEST(ExampleStart, BuiltInExamples) {
    const std::string path = BuiltInExamplePath("/opt/tintwise/", "Example7");
    EXPECT_EQ(path, "/opt/tintwise/Images/Example7.shw");
    // The message splits the path into file name and folder, without the last slash.
    EXPECT_EQ(ExampleNotFoundMessage(path),
              "Example Example7.shw not found in /opt/tintwise/Images.");
}

TEST(ExampleStart, PlayerDialogAfterPlayback) {
    using A = TPlayShowAction;
    // The state holds PlayAll, StartedHere and NextIndex. After index 2 of three lines the next
    // would be 3: a cyclic run wraps to 0 and plays on, another stops with 3 and shows the dialog.
    // An abort ends PlayAll and keeps the index, even when cyclic.
    const struct {
        const char* name;
        TPlayShowState before;
        bool aborted, cyclic;
        int lines;
        A action;
        TPlayShowState after;
    } cases[] = {
        {"not started here", {false, false, 0}, false, false, 3, A::Nothing, {false, false, 0}},
        {"play one", {false, true, 0}, false, false, 3, A::ShowDialog, {false, false, 0}},
        {"play all, next", {true, true, 0}, false, false, 3, A::PlayNext, {true, false, 1}},
        {"play all, last", {true, true, 2}, false, false, 3, A::ShowDialog, {false, false, 3}},
        {"cyclic, back to the first",
         {true, true, 2},
         false,
         true,
         3,
         A::PlayNext,
         {true, false, 0}},
        {"cyclic, one line", {true, true, 0}, false, true, 1, A::PlayNext, {true, false, 0}},
        {"aborted", {true, true, 1}, true, true, 3, A::ShowDialog, {false, false, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, because the call updates the state it is given and the table is const.
        TPlayShowState state = c.before;
        EXPECT_EQ(PlayShowAfterPlayback(state, c.aborted, c.lines, c.cyclic), c.action);
        EXPECT_EQ(state.PlayAll, c.after.PlayAll);
        EXPECT_EQ(state.StartedHere, c.after.StartedHere);
        EXPECT_EQ(state.NextIndex, c.after.NextIndex);
    }
}

} // namespace
