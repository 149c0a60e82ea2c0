/*
 * Checks the list of reference colours, its binary file and the geometry of the strip that shows
 * it. The tests build files byte by byte, load or save them through TColorCollection and then look
 * at the colours, the selection, the file name, the Modified flag and the messages. What a failed
 * load leaves behind depends on the failure: a missing file keeps the old colours, a foreign one
 * empties the list, and a damaged one keeps the complete records before the damage. The later
 * tests cover editing, the questions on closing, and how colours map to cells and labels.
 */
#include "correction/ColorCollection.h"
#include "correction/ColorStripGeometry.h"
#include "correction/CommentText.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The marker is stored like any other text: a length of four bytes, lowest byte first, then the
// seven characters without a terminating zero.
Bytes Magic() {
    return {7, 0, 0, 0, 'M', 'T', 'W', '0', '0', '0', '1'};
}
void Append(Bytes& bytes, std::initializer_list<uint8_t> more) {
    bytes.insert(bytes.end(), more);
}
// The length counts bytes, not characters, and is written lowest byte first: 300 becomes 2C 01 00
// 00.
void AppendText(Bytes& bytes, const std::string& text) {
    const auto n = uint32_t(text.size());
    Append(bytes, {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// The two colours every file test starts from: bright red selected with a comment, then a dark one.
Bytes TwoColorFile(uint8_t firstFlag = 1, uint8_t secondFlag = 0) {
    Bytes bytes = Magic();
    // The number of records. Each record is a selection flag, then red, green and blue in a byte
    // each, then the comment. The whole file comes to 33 bytes, and the damage test below counts
    // on these positions.
    Append(bytes, {2, 0, 0, 0});
    Append(bytes, {firstFlag, 255, 0, 10});
    AppendText(bytes, "ab");
    Append(bytes, {secondFlag, 1, 2, 3});
    AppendText(bytes, "");
    return bytes;
}

TEST(CollectionFile, WritesTheLayoutByteForByteAndReadsItBack) {
    ScriptedDialogs dialogs;
    TempFolder folder;
    TColorCollection collection;
    collection.Add(255, 0, 10, "ab");
    collection.Add(1, 2, 3, "");
    // Add selects the colour it adds, so the selection has to go back to the first one to match
    // the flags 1 and 0 in the expected file.
    collection.Select(0);
    ASSERT_TRUE(collection.SaveFile(folder.File("two.col")));
    EXPECT_EQ(ReadWholeFile(folder.File("two.col")), TwoColorFile());
    // A successful save takes over the file's name and clears Modified.
    EXPECT_EQ(collection.FileName, folder.File("two.col"));
    EXPECT_FALSE(collection.Modified);

    // The stored flags are ignored: whatever was selected, the first colour is.
    WriteWholeFile(folder.File("flags.col"), TwoColorFile(0, 1));
    TColorCollection back;
    // Set beforehand, so that the check below shows that loading clears it.
    back.Modified = true;
    EXPECT_EQ(back.LoadFile(folder.File("flags.col")), TColorCollection::TLoad::Loaded);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.SelectedIndex(), 0);
    // The file has flag 1 for this colour; only the first colour may end up selected.
    EXPECT_EQ(back.Colors.Items(1)->Selected, 0);
    const TRefColor& first = *back.Colors.Items(0);
    EXPECT_EQ((std::tuple(first.Red, first.Green, first.Blue, first.Comment)),
              std::tuple(255, 0, 10, std::string("ab")));
    EXPECT_FALSE(back.Modified);
    EXPECT_EQ(back.FileName, folder.File("flags.col"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(CollectionFile, RoundTripKeepsOrderColoursAndMultiLineComments) {
    TColorCollection collection;
    // Covers a line break, an empty text, characters of more than one byte, and a length that
    // needs the second length byte.
    const std::vector<std::string> comments = {"sky\r\nat noon", "", "Grün – ü",
                                               std::string(300, 'x')};
    for (int i = 0; i < int(comments.size()); ++i)
        collection.Add(uint8_t(i), uint8_t(100 + i), uint8_t(200 + i), comments[size_t(i)]);
    MemoryWriter out;
    ASSERT_TRUE(WriteCollection(out, collection.Colors));
    MemoryReader in(out.Bytes);
    TRefColorList back;
    // ReadCollection fills a plain list, without the message, file name or selection that LoadFile
    // deals with.
    ASSERT_EQ(ReadCollection(in, back), TCollectionRead::Ok);
    ASSERT_EQ(back.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.Items(i)->Comment, comments[size_t(i)]);
        EXPECT_EQ(back.Items(i)->Blue, 200 + i);
        // The last colour was written as selected, because it was added last, yet the plain reader
        // leaves them all unselected.
        EXPECT_EQ(back.Items(i)->Selected, 0);
    }
}

TEST(CollectionFile, EmptyCollectionLoadsSilently) {
    ScriptedDialogs dialogs;
    TempFolder folder;
    Bytes bytes = Magic();
    Append(bytes, {0, 0, 0, 0});
    WriteWholeFile(folder.File("empty.col"), bytes);
    TColorCollection collection;
    // The old colour must be gone after loading: an empty file is a valid collection and replaces
    // what was there.
    collection.Add(1, 1, 1, "");
    EXPECT_EQ(collection.LoadFile(folder.File("empty.col")), TColorCollection::TLoad::Loaded);
    EXPECT_EQ(collection.Count(), 0);
    EXPECT_EQ(collection.Selected(), nullptr);
    EXPECT_FALSE(collection.Modified);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(CollectionFile, MissingFileKeepsTheColoursAndForgetsTheName) {
    ScriptedDialogs dialogs;
    TempFolder folder;
    TColorCollection collection;
    collection.Add(9, 8, 7, "kept");
    // The name must not survive the failed load, or a later save would go to a file these colours
    // were not loaded from.
    collection.FileName = "old.col";
    const std::string missing = folder.File("missing.col");
    EXPECT_EQ(collection.LoadFile(missing), TColorCollection::TLoad::NotFound);
    EXPECT_EQ(collection.Count(), 1);
    EXPECT_EQ(collection.FileName, "");
    EXPECT_EQ(dialogs.OnlyMessage(), "Collection file " + missing + " not found.");

    // An empty name loads nothing at all.
    dialogs.messages.clear();
    // An empty name is not the same as a missing file: it gives a result of its own and no
    // message.
    EXPECT_EQ(collection.LoadFile(""), TColorCollection::TLoad::Unchanged);
    EXPECT_EQ(collection.Count(), 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(CollectionFile, ForeignFileEmptiesTheCollection) {
    TempFolder folder;
    // In order: an empty file, a marker cut short, a different last digit, another marker with
    // another length, and a length far beyond the end of the file.
    for (Bytes bytes : {Bytes{}, Bytes{7, 0, 0, 0, 'M', 'T', 'W'},
                        Bytes{7, 0, 0, 0, 'M', 'T', 'W', '0', '0', '0', '2', 0, 0, 0, 0},
                        Bytes{6, 0, 0, 0, 'T', 'W', 'C', 'O', 'N', 'F', 0, 0, 0, 0},
                        Bytes{0xFF, 0xFF, 0xFF, 0x7F, 'M'}}) {
        // A new script for each case, because OnlyMessage expects a single message.
        ScriptedDialogs dialogs;
        WriteWholeFile(folder.File("foreign.col"), bytes);
        TColorCollection collection;
        collection.Add(1, 2, 3, "");
        EXPECT_EQ(collection.LoadFile(folder.File("foreign.col")),
                  TColorCollection::TLoad::ReadError);
        // The colour added before is lost here, unlike with a missing file.
        EXPECT_EQ(collection.Count(), 0);
        EXPECT_EQ(collection.FileName, "");
        EXPECT_FALSE(collection.Modified);
        EXPECT_EQ(dialogs.OnlyMessage(), "Collection file read error.");
    }
}

// Damage keeps the complete colours before it and is reported; nothing huge is allocated.
TEST(CollectionFile, DamagedTailKeepsTheCompleteColoursBeforeIt) {
    struct Case {
        const char* what;
        Bytes bytes;
        int kept;
    };
    Bytes truncated = TwoColorFile();
    // Takes three of the four length bytes of the second comment, so that record is incomplete and
    // only the first colour counts.
    truncated.resize(truncated.size() - 3);
    Bytes shortCount = Magic();
    // Only two of the four bytes of the count are there, so no record can be read.
    Append(shortCount, {2, 0});
    Bytes hugeCount = TwoColorFile();
    // The count lies in bytes 11 to 14, right behind the marker. It now claims 0x7FFFFFFF colours;
    // both real records are read before the data ends.
    hugeCount[11] = 0xFF, hugeCount[12] = 0xFF, hugeCount[13] = 0xFF, hugeCount[14] = 0x7F;
    Bytes negativeCount = TwoColorFile();
    // The highest bit of the count is its sign, so the number turns negative and no record is
    // read.
    negativeCount[14] = 0x80;
    Bytes hugeComment = TwoColorFile();
    Append(hugeComment, {}); // second record's comment length sits at the end
    // The last four bytes of the file are the length of the second comment. Changing the highest
    // and the lowest gives 0x7F0000F0, far more than the file holds.
    hugeComment[hugeComment.size() - 1] = 0x7F;
    hugeComment[hugeComment.size() - 4] = 0xF0;
    Bytes negativeComment = TwoColorFile();
    // Both files have the same length, so this index is again the last byte of the second
    // comment's length; 0xFF makes it negative.
    negativeComment[hugeComment.size() - 1] = 0xFF;
    const Case cases[] = {{"truncated record", truncated, 1},
                          {"count cut short", shortCount, 0},
                          {"count beyond the file", hugeCount, 2},
                          {"negative count", negativeCount, 0},
                          {"comment length beyond the file", hugeComment, 1},
                          {"negative comment length", negativeComment, 1}};
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        WriteWholeFile(folder.File("damaged.col"), c.bytes);
        TColorCollection collection;
        collection.Modified = true;
        EXPECT_EQ(collection.LoadFile(folder.File("damaged.col")),
                  TColorCollection::TLoad::Damaged);
        EXPECT_EQ(collection.Count(), c.kept);
        // The first complete colour is selected, and -1 stands for no selection when none was
        // kept.
        EXPECT_EQ(collection.SelectedIndex(), c.kept ? 0 : -1);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].kind, "Warning");
        EXPECT_NE(dialogs.messages[0].text.find("damaged.col"), std::string::npos);

        // The exit with "save collection on exit" asks for a new name and leaves the file as
        // it was.
        TProgramConfiguration config;
        config.SaveCollectionOnExit = true;
        config.CollectionFile = folder.File("damaged.col");
        int saveAsCalls = 0;
        // After a damaged load the collection has no file name, so saving on exit cannot overwrite
        // the file, although its path is still in the configuration. It comes down to the question
        // instead.
        collection.Close(config, [&] { ++saveAsCalls; });
        EXPECT_EQ(ReadWholeFile(folder.File("damaged.col")), c.bytes);
        // The warning from loading, then the question from closing.
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_EQ(dialogs.messages[1].text, "Collection was modified. Save it?");
        // Close writes the collection's own name, now empty, into the configuration.
        EXPECT_EQ(config.CollectionFile, "");
    }
}

TEST(CollectionFile, CommentsAreUtf8OrElseWindows1252) {
    Bytes bytes = Magic();
    Append(bytes, {2, 0, 0, 0, 0, 1, 2, 3});
    AppendText(bytes, "caf\xC3\xA9");
    Append(bytes, {0, 4, 5, 6});
    // A lone E9 is not valid UTF-8, so this whole comment is read as Windows-1252: E9 is é, 80 the
    // euro sign and 9F is Ÿ. 81 has no character there and becomes U+0081. The choice is made for
    // each comment, as the first one in the same file stays UTF-8.
    AppendText(bytes, "caf\xE9 \x80 \x9F\x81");
    MemoryReader in(bytes);
    TRefColorList list;
    ASSERT_EQ(ReadCollection(in, list), TCollectionRead::Ok);
    EXPECT_EQ(list.Items(0)->Comment, "caf\xC3\xA9");
    EXPECT_EQ(list.Items(1)->Comment, "caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8\xC2\x81");

    // Written back as UTF-8.
    MemoryWriter out;
    ASSERT_TRUE(WriteCollection(out, list));
    Bytes expected = Magic();
    Append(expected, {2, 0, 0, 0, 0, 1, 2, 3});
    AppendText(expected, "caf\xC3\xA9");
    Append(expected, {0, 4, 5, 6});
    // The converted comment is longer than the one read, so its stored length changes along with
    // its bytes.
    AppendText(expected, "caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8\xC2\x81");
    EXPECT_EQ(out.Bytes, expected);
}

TEST(CollectionFile, Utf8CheckRefusesMalformedSequences) {
    // One valid sequence of each length from one to four bytes, besides the empty text.
    for (const char* good : {"", "plain", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xA8"})
        EXPECT_TRUE(IsValidUtf8(good)) << good;
    // In order: a cut sequence, overlong forms of two and three bytes, a surrogate, a value above
    // U+10FFFF, a form of five bytes, a lone continuation byte and another cut sequence. Refusing
    // them matters because it decides whether a comment is read as Windows-1252.
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xF8\x88\x80\x80\x80", "\x80", "\xE2\x82"})
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}

TEST(CollectionFile, SaveFailuresAreReportedAndKeepTheOldFile) {
    TempFolder folder;
    {
        ScriptedDialogs dialogs;
        TColorCollection collection;
        collection.Add(1, 2, 3, "");
        const std::string nowhere = folder.File("no/such/folder.col");
        EXPECT_FALSE(collection.SaveFile(nowhere));
        EXPECT_EQ(dialogs.OnlyMessage(), "Collection file " + nowhere + " cannot be created.");
        // A failed save must leave the changes marked, or closing would drop them without a
        // question.
        EXPECT_TRUE(collection.Modified);
        EXPECT_EQ(collection.FileName, "");
    }
    {
        ScriptedDialogs dialogs;
        const std::string target = folder.File("kept.col");
        WriteWholeFile(target, TwoColorFile());
        TColorCollection collection;
        collection.FileName = "before.col";
        // The 5000 byte comment goes well past the limit of 1000, so the file can be created but
        // not finished.
        collection.Add(1, 2, 3, std::string(5000, 'c'));
        {
            // The limit ends with this block, before the checks below read the files.
            FileSizeLimit limit(1000); // the disk fills up half way
            EXPECT_FALSE(collection.SaveFile(target));
        }
        EXPECT_EQ(dialogs.OnlyMessage(), "Collection file write error.");
        // The old content is still complete, so a failed write must not touch the target itself.
        EXPECT_EQ(ReadWholeFile(target), TwoColorFile());
        EXPECT_EQ(collection.FileName, "before.col");
        EXPECT_TRUE(collection.Modified);
        EXPECT_EQ(folder.Names().size(), 1u); // no temporary file left behind
    }
}

TEST(ColorCollection, EditsSelectAndFlagAsTheStripExpects) {
    TProgramConfiguration config;
    TColorCollection c;
    c.Add(10, 20, 30, "a");
    c.Add(40, 50, 60, "b");
    c.Add(70, 80, 90, "c");
    EXPECT_EQ(c.SelectedIndex(), 2); // the added colour, alone
    EXPECT_EQ(c.Colors.Items(0)->Selected + c.Colors.Items(1)->Selected, 0);
    EXPECT_TRUE(c.Modified);

    // Cleared before each step of interest, so the next check shows what that one call does to the
    // flag.
    c.Modified = false;
    // The order becomes c, a, b, and the selection moves along with the colour.
    EXPECT_TRUE(c.MoveSelected(0)); // moving leaves the flag alone
    EXPECT_EQ(c.Colors.Items(0)->Comment, "c");
    EXPECT_EQ(c.SelectedIndex(), 0);
    EXPECT_FALSE(c.Modified);
    // With three colours, 3 is one past the last position and is refused.
    EXPECT_FALSE(c.MoveSelected(3));

    EXPECT_FALSE(c.Select(3)); // past the last colour: nothing changes
    EXPECT_EQ(c.SelectedIndex(), 0);
    EXPECT_TRUE(c.Select(1));
    // Copies the selected colour, now "a" at index 1, into the configuration as the reference
    // colour.
    c.MirrorSelection(config);
    EXPECT_EQ((std::tuple(config.RefColorR, config.RefColorG, config.RefColorB)),
              std::tuple(10, 20, 30));
    EXPECT_TRUE(c.EditSelected(1, 2, 3, "edited"));
    EXPECT_TRUE(c.Modified);
    EXPECT_EQ(c.Colors.Items(1)->Comment, "edited");

    // Deleting selects the colour before; the first one's successor when it was first.
    c.Modified = false;
    // Removes the edited colour at index 1 and leaves c, b with c selected.
    EXPECT_TRUE(c.DeleteSelected());
    EXPECT_EQ(c.SelectedIndex(), 0);
    EXPECT_TRUE(c.Modified);
    // c was the first, so b moves up to index 0 and becomes the selected one.
    EXPECT_TRUE(c.DeleteSelected());
    EXPECT_EQ(c.SelectedIndex(), 0);
    EXPECT_EQ(c.Colors.Items(0)->Comment, "b");

    // The only colour deleted: the configuration keeps it as the reference colour.
    c.MirrorSelection(config);
    EXPECT_TRUE(c.DeleteSelected());
    EXPECT_EQ(c.Count(), 0);
    // With nothing selected the configuration stays as it was, so it still has the values of b
    // from before the deletion.
    c.MirrorSelection(config);
    EXPECT_EQ((std::tuple(config.RefColorR, config.RefColorG, config.RefColorB)),
              std::tuple(40, 50, 60));
    // Without a selection there is nothing to edit, and the call says so.
    EXPECT_FALSE(c.EditSelected(1, 1, 1, ""));
}

TEST(ColorCollection, ClosingSavesOrAsks) {
    TempFolder folder;
    const std::string file = folder.File("mine.col");
    // The cases follow Close step by step: with the option on it saves under the current name; if
    // changes are still unsaved after that it asks; and only Yes calls the save-as callback.
    struct Case {
        const char* what;
        bool saveOnExit;
        std::string fileName;
        bool modified;
        bool answer;
        int questions, saveAsCalls;
        bool written;
    };
    const Case cases[] = {
        {"saved under its name without asking", true, file, true, false, 0, 0, true},
        {"modified, no name: asked, Yes", true, "", true, true, 1, 1, false},
        {"modified, option off: asked, No", false, file, true, false, 1, 0, false},
        {"unmodified, option off: nothing", false, file, false, false, 0, 0, false},
        {"failed save of changes: asked", true, folder.File("gone/mine.col"), true, true, 1, 1,
         false},
        // The failed save has its own message; nothing changed, so nothing more is asked.
        {"failed save, unmodified: not asked", true, folder.File("gone/mine.col"), false, true, 0,
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case writes this file, so without the removal the check for existence would
        // see it in later cases.
        std::filesystem::remove(file);
        ScriptedDialogs dialogs;
        dialogs.yesNoAnswers = {c.answer};
        TProgramConfiguration config;
        config.SaveCollectionOnExit = c.saveOnExit;
        TColorCollection collection;
        collection.Add(5, 6, 7, "");
        // The name and the flag are set after Add, because adding a colour sets Modified itself.
        collection.FileName = c.fileName;
        collection.Modified = c.modified;
        int saveAsCalls = 0;
        collection.Close(config, [&] { ++saveAsCalls; });
        int questions = 0;
        // Only questions count here, since a failed save also leaves a message of its own.
        for (const auto& m : dialogs.messages)
            if (m.kind == "Question") {
                ++questions;
                EXPECT_EQ(m.text, "Collection was modified. Save it?");
            }
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(saveAsCalls, c.saveAsCalls);
        EXPECT_EQ(std::filesystem::exists(file), c.written);
        // The configuration takes over the collection's name in every case, whether or not
        // anything was saved.
        EXPECT_EQ(config.CollectionFile, collection.FileName);
    }
}

TEST(ColorCollection, StreamBlockOfAnExample) {
    ScriptedDialogs dialogs;
    const Bytes bytes = TwoColorFile(0, 1);
    MemoryReader in(bytes);
    TColorCollection collection;
    collection.FileName = "kept.col";
    // Reads the same layout from a stream in which the collection is only a block, so the file
    // name has nothing to do with it and stays.
    EXPECT_TRUE(collection.LoadStream(in));
    EXPECT_EQ(collection.Count(), 2);
    EXPECT_EQ(collection.SelectedIndex(), 0);
    EXPECT_EQ(collection.FileName, "kept.col");

    // The block announces three colours and then ends. LoadStream reports false with the read
    // error message, where LoadFile gives a warning for damage.
    const Bytes bad = {7, 0, 0, 0, 'M', 'T', 'W', '0', '0', '0', '1', 3, 0, 0, 0};
    MemoryReader badIn(bad);
    EXPECT_FALSE(collection.LoadStream(badIn));
    EXPECT_EQ(collection.Count(), 0);
    EXPECT_EQ(dialogs.OnlyMessage(), "Collection file read error.");
}

TEST(ColorStrip, CommentLabelIsTheFirstLineCutTo19Characters) {
    // The cut counts characters: nineteen é take 38 bytes, and a cut by bytes could split one in
    // half. A comment that starts with a line break has an empty first line and so an empty label.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"first line\r\nsecond", "first line"},
        {"unix\nline", "unix"},
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrs"},
        {"ééééééééééééééééééééé", "ééééééééééééééééééé"}, // characters, not bytes
        {"\nonly second", ""},
    };
    for (const auto& [comment, label] : cases)
        EXPECT_EQ(CommentLabel(comment), label) << comment;
}

TEST(ColorStrip, GeometryOfCellsScrollAndMoves) {
    // Cells are squares as high as the strip, so a width of 126 holds five of 25 and leaves one
    // pixel over.
    const TColorStripGeometry g = TColorStripGeometry::ForSize(126, 25);
    EXPECT_EQ(g.Side, 25);
    EXPECT_EQ(g.Visible, 5);
    // 12 colours less the 5 visible leave 7 steps of scrolling; with 5 or fewer there is nothing
    // to scroll.
    EXPECT_EQ(g.ScrollMaximum(12), 7);
    EXPECT_EQ(g.ScrollMaximum(5), 0);
    EXPECT_EQ(g.ScrollMaximum(0), 0);
    // Five cells from position 7 reach index 11. With only 3 colours the last one, index 2, is the
    // limit.
    EXPECT_EQ(g.LastVisible(12, 7), 11);
    EXPECT_EQ(g.LastVisible(3, 0), 2);
    EXPECT_EQ(g.IndexAt(0, 2), 2);
    // 124 / 25 is cell 4, and the scroll position 2 makes it index 6.
    EXPECT_EQ(g.IndexAt(124, 2), 6);
    // The reverse: index 4 at position 2 is the third cell, which starts at 2 * 25.
    EXPECT_EQ(g.CellLeft(4, 2), 50);
    struct Move {
        int index, count, position, expected;
    };
    // Scrolls no further than needed. Index 3 left of position 5 becomes the first cell; index 11
    // from position 0 becomes the last one, 11 - 4 = 7; index 6 is already visible from 2 to 6, so
    // nothing moves.
    for (Move m : {Move{3, 12, 5, 3}, Move{11, 12, 0, 7}, Move{6, 12, 2, 2}, Move{7, 12, 2, 3}})
        EXPECT_EQ(g.PositionShowing(m.index, m.count, m.position), m.expected)
            << m.index << " " << m.position;
}

} // namespace
