/*
 * Tests how example files are written and read, down to the byte. Expected files are put together
 * by hand with Bytes, so a mistake shared by the writer and the reader cannot hide. Most tests
 * write a file into a temporary folder, load it into a TShowList, and compare either the fields or
 * the bytes of a second save. ScriptedDialogs catches the messages, which lets the failure tests
 * check the exact text as well as the return value.
 */
#include "examples/ShowList.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Little-endian bytes built by hand, independent of the writer.
struct Bytes {
    std::vector<uint8_t> v;
    // Each builder returns the object itself, so a file is written as one chain whose order is the
    // order of the bytes.
    Bytes& Text(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& U8(uint8_t b) {
        v.push_back(b);
        return *this;
    }
    Bytes& I32(int32_t x) {
        // The cast to unsigned comes before the shift, so negative numbers give their two's
        // complement bytes: -3 becomes FD FF FF FF.
        for (int i = 0; i < 4; ++i)
            v.push_back(uint8_t(uint32_t(x) >> (8 * i)));
        return *this;
    }
    Bytes& Zeros(size_t n) {
        v.insert(v.end(), n, 0);
        return *this;
    }
    // The length counts bytes and no terminating zero follows the text.
    Bytes& String(const std::string& s) { return I32(int32_t(s.size())).Text(s); }
    // Magic and a header with version, screen 1024 x 768, references 300 and 120, maximised.
    Bytes& Head(int32_t version = 4, const std::string& title = "") {
        // Six bytes of magic, five numbers, the window state with three bytes of padding, one more
        // number and 52 bytes of title make 86. The command count therefore starts at offset 86
        // and the first command at 90, which other tests use as fixed offsets.
        Text("TWSHOW").I32(version).I32(1024).I32(768).I32(300).I32(120).U8(2).Zeros(3).I32(0);
        // A longer title is cut and a shorter one filled with zeros, so the header keeps its
        // length. A title of 52 characters has no zero after it.
        Text(title.substr(0, 52)).Zeros(52 - std::min<size_t>(52, title.size()));
        return *this;
    }
};

TShowCmdMouse Mouse(uint8_t event, uint8_t anchor, int32_t x, int32_t y, int32_t window = -1) {
    TShowCmdMouse m;
    m.Event = event;
    m.Anchor = anchor;
    m.X = x;
    m.Y = y;
    m.WindowNumber = window;
    // Places in an image are stored as image pixels and get no scaling; other anchors have both
    // axes scaled.
    m.ScaleX = m.ScaleY = anchor == snChildImage ? 0 : 1;
    return m;
}

// These values must match those that Bytes::Head writes, or the byte comparison fails in the
// header.
void FillHeader(TShowList& list) {
    list.Header.Version = 4;
    list.Header.ScreenWidth = 1024;
    list.Header.ScreenHeight = 768;
    list.Header.RefToolbarX = 300;
    list.Header.RefPanelHeight = 120;
    list.Header.WindowState = 2;
}

TEST(ShowList, WritesTheFileByteForByteAndReadsItBack) {
    TempFolder images, examples;
    TShowList list;
    FillHeader(list);
    list.AddMouse(Mouse(meMouseMove, snStart, 10, -3));
    TShowCmdMouse pan = Mouse(meLButtonDown, snPanorama, 5, 6, 2);
    pan.AnchorData[0] = 7;
    const int32_t value = -123456;
    // The number sits at offset 4 of the anchor data, after the byte at 0 and three unused ones.
    // The expected bytes below repeat this gap with Zeros(3).
    std::memcpy(pan.AnchorData + 4, &value, 4);
    list.AddMouse(pan);
    list.Add(std::make_unique<TShowCommand>(TShowCmdNote{2500, "First line\r\nsecond line"}));
    list.AddDelay(1000);
    list.AddOpenFile(images.File("photo.jpg"));
    list.InitialState = {6, 0, 0, 0, 'T', 'W', 1, 0, 0, 0, 0, 0, 0, 0}; // looks like commands
    const std::string path = examples.File("demo.shw");
    ASSERT_TRUE(list.SaveToFile(path));
    EXPECT_EQ(list.FileName, path);

    Bytes expected;
    expected.Head().I32(5);
    // A mouse record takes 40 bytes: the kind, event, anchor and one byte of padding, then X, Y
    // and the window number, two scale flags, 20 bytes of anchor data and 2 of padding.
    expected.U8(0).U8(meMouseMove).U8(snStart).U8(0).I32(10).I32(-3).I32(-1).U8(1).U8(1);
    expected.Zeros(20 + 2);
    expected.U8(0).U8(meLButtonDown).U8(snPanorama).U8(0).I32(5).I32(6).I32(2).U8(1).U8(1);
    expected.U8(7).Zeros(3).I32(value).Zeros(12 + 2);
    expected.U8(1).Zeros(3).I32(2500).String("First line\r\nsecond line");
    expected.U8(2).Zeros(3).I32(1000);
    // Just the file name is stored, though the command was added with the full path in another
    // folder.
    expected.U8(3).Zeros(3).String("photo.jpg");
    // The state has no length of its own: it is whatever follows the last command. The reader must
    // stop at the count of 5, even though these bytes could pass for more commands.
    expected.v.insert(expected.v.end(), list.InitialState.begin(), list.InitialState.end());
    const std::vector<uint8_t> written = ReadWholeFile(path);
    ASSERT_EQ(written, expected.v);

    TShowList back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.FileName, path);
    ASSERT_EQ(back.Count(), 5);
    EXPECT_EQ(AsMouse(back.Items(1))->AnchorData[0], 7);
    EXPECT_EQ(std::get<TShowCmdNote>(*back.Items(2)).Text, "First line\r\nsecond line");
    // The image is looked for beside the example, wherever it lay when recorded.
    EXPECT_EQ(std::get<TShowCmdOpenFile>(*back.Items(4)).Path, examples.File("photo.jpg"));
    EXPECT_EQ(back.InitialState, list.InitialState);

    // Saving the loaded list again shows that reading lost nothing that the writer puts down.
    const std::string again = examples.File("again.shw");
    ASSERT_TRUE(back.SaveToFile(again));
    EXPECT_EQ(ReadWholeFile(again), written);
}

TEST(ShowList, BytesWithoutMeaningAreWrittenAsZero) {
    // A mouse command whose padding and unused anchor bytes are set comes back zeroed, while a
    // header is written as it was read.
    TempFolder folder;
    Bytes file;
    file.Head(4, "Title").I32(1);
    file.U8(0).U8(meLButtonClick).U8(snStart).U8(0xAA).I32(1).I32(2).I32(-1).U8(1).U8(1);
    for (int i = 0; i < 22; ++i)
        file.U8(0x55);
    // Offset 27 is the first padding byte after the window state at 26.
    file.v[6 + 21] = 0x77; // header padding
    WriteWholeFile(folder.File("in.shw"), file.v);

    TShowList list;
    ASSERT_TRUE(list.LoadFromFile(folder.File("in.shw")));
    ASSERT_TRUE(list.SaveToFile(folder.File("out.shw")));
    std::vector<uint8_t> expected = file.v;
    // The command starts at 90. Its fourth byte is padding, and from its 18th byte on come the 20
    // anchor bytes, unused by snStart, and 2 of padding. These become zero, while the 0x77 in the
    // header stays in the expected file.
    expected[90 + 3] = 0;
    std::fill(expected.begin() + 90 + 18, expected.end(), 0);
    EXPECT_EQ(ReadWholeFile(folder.File("out.shw")), expected);
}

TEST(ShowList, ANamedPlaceIsWrittenAndReadBack) {
    TempFolder folder;
    TShowList list;
    FillHeader(list);
    TShowCmdMouse m = Mouse(meLButtonClick, snDialog, 5, 6);
    // One negative offset and one above 255 show that the sign is kept and that a single byte
    // would not be enough.
    const TPlaceTag tag{ptkDialogControl, PlaceTagName("btCancel"), -2, 300};
    SetPlaceTag(m, tag);
    // This is the last of the 20 anchor bytes. It is set after the tag so that SetPlaceTag cannot
    // clear it; the writer has to.
    m.AnchorData[19] = 0x33; // beyond the name: no meaning
    list.AddMouse(m);
    ASSERT_TRUE(list.SaveToFile(folder.File("t.shw")));
    TShowList back;
    ASSERT_TRUE(back.LoadFromFile(folder.File("t.shw")));
    const TShowCmdMouse& read = *AsMouse(back.Items(0));
    EXPECT_EQ(PlaceTagOf(read), tag);
    EXPECT_EQ(read.AnchorData[19], 0);
}

TEST(ShowList, EdgesOfTheFormatRoundTrip) {
    TempFolder folder;
    const std::string title52(52, 'T');
    // 70000 is more than 16 bits can count, so a length cut to that size would show up.
    std::vector<uint8_t> bigState(70000);
    for (size_t i = 0; i < bigState.size(); ++i)
        bigState[i] = uint8_t(i * 7);
    // Each file is loaded, checked against the expected counts and title, and saved again; the
    // copy must equal the input byte for byte. Files that end right after the count have an empty
    // state, which is not an error.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        int commands;
        std::string title;
        size_t stateSize;
    } cases[] = {
        {"zero commands, no state", Bytes().Head().I32(0).v, 0, "", 0},
        {"zero commands with state", Bytes().Head().I32(0).U8(9).v, 0, "", 1},
        {"a 52-character title", Bytes().Head(4, title52).I32(0).v, 0, title52, 0},
        {"a long state",
         [&] {
             // One delay command, kind, padding and number, takes 8 bytes; all that follows it is
             // state.
             auto b = Bytes().Head(4, "x").I32(1).U8(2).Zeros(3).I32(5).v;
             b.insert(b.end(), bigState.begin(), bigState.end());
             return b;
         }(),
         1, "x", bigState.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        const std::string in = folder.File("in.shw"), out = folder.File("out.shw");
        WriteWholeFile(in, c.file);
        TShowList list;
        ASSERT_TRUE(list.LoadFromFile(in));
        EXPECT_EQ(list.Count(), c.commands);
        EXPECT_EQ(list.Header.TitleText(), c.title);
        EXPECT_EQ(list.InitialState.size(), c.stateSize);
        ASSERT_TRUE(list.SaveToFile(out));
        EXPECT_EQ(ReadWholeFile(out), c.file);
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST(ShowList, EveryFailureNamesTheFile) {
    TempFolder folder;
    const std::string path = folder.File("bad.shw");
    const std::string notExample = "File " + path + " is not a Tintwise Example file.";
    const std::string version = "Incorrect Example version of " + path + ".";
    const std::string readError = "Example file " + path + " read error.";
    // The number is written out here, while the cases below build their counts from
    // kMaxShowCommands, so a new limit needs a new text too.
    const std::string tooMany = "Example file " + path +
                                " cannot be read: it claims more commands than any example holds "
                                "(over 100000).";
    // This record stops after X, 8 bytes into the 40 it should have.
    const auto mouseCut = Bytes().Head().I32(1).U8(0).U8(8).U8(23).U8(0).I32(1).v;
    // Writes a count and exactly that many 8-byte delays, so that the largest permitted file is a
    // complete one and must load without a message.
    auto delays = [](int32_t count) {
        Bytes file;
        file.Head().I32(count);
        for (int32_t i = 0; i < count; ++i)
            file.U8(2).Zeros(3).I32(5);
        return file.v;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        // Chooses LoadHeaderFromFile instead of LoadFromFile. The same 86 bytes pass the first,
        // which needs no command count, and fail the second, which does.
        bool headerOnly;
        std::string message; // "" for success
    } cases[] = {
        {"5 bytes", Bytes().Text("TWSHO").v, false, notExample},
        {"wrong magic", Bytes().Text("TWSHOX").Zeros(100).v, true, notExample},
        {"version 3", Bytes().Head(3).I32(0).v, false, version},
        {"version 5", Bytes().Head(5).I32(0).v, true, version},
        {"header cut short", Bytes().Text("TWSHOW").I32(4).Zeros(20).v, true, readError},
        {"86 bytes, header only", Bytes().Head().v, true, ""},
        {"86 bytes, whole file", Bytes().Head().v, false, readError},
        {"count cut short", Bytes().Head().U8(1).U8(0).v, false, readError},
        {"negative count", Bytes().Head().I32(-1).v, false, readError},
        {"more commands than bytes", Bytes().Head().I32(100000).U8(2).Zeros(7).v, false, readError},
        // A count no recording reaches is refused before a command is read.
        {"a billion commands", Bytes().Head().I32(1000000000).U8(2).Zeros(7).v, false, tooMany},
        {"one command too many", Bytes().Head().I32(kMaxShowCommands + 1).v, false, tooMany},
        {"as many commands as an example may hold", delays(kMaxShowCommands), false, ""},
        {"mouse record cut short", mouseCut, false, readError},
        {"delay cut short", Bytes().Head().I32(1).U8(2).Zeros(3).U8(1).v, false, readError},
        {"note text longer than the file",
         Bytes().Head().I32(1).U8(1).Zeros(3).I32(10).I32(1000).Text("abc").v, false, readError},
        {"negative string length", Bytes().Head().I32(1).U8(3).Zeros(3).I32(-5).Text("abc").v,
         false, readError},
        {"unknown command kind", Bytes().Head().I32(1).U8(4).Zeros(39).v, false, readError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so that OnlyMessage sees the messages of this load alone.
        ScriptedDialogs dialogs;
        WriteWholeFile(path, c.file);
        TShowList list;
        const bool ok = c.headerOnly ? list.LoadHeaderFromFile(path) : list.LoadFromFile(path);
        EXPECT_EQ(ok, c.message.empty());
        EXPECT_EQ(dialogs.OnlyMessage(), c.message);
        // A failed load must not leave the path in FileName, where the list would look as if it
        // came from that file.
        if (!c.message.empty()) {
            EXPECT_EQ(dialogs.messages[0].kind, "Error");
            EXPECT_EQ(list.FileName, "");
        }
        // Checked for both loaders: the flag is off again afterwards, even when just the header
        // was asked for.
        EXPECT_FALSE(list.HeaderOnly);
    }
}

TEST(ShowList, AHeaderOnlyReadKeepsTheTitleAndNoCommands) {
    TempFolder folder;
    // The file holds a count of 1 and a complete delay, so a Count() of 0 means the commands were
    // left unread, not that there were none.
    WriteWholeFile(folder.File("a.shw"), Bytes().Head(4, "Grass").I32(1).U8(2).Zeros(7).v);
    TShowList list;
    ASSERT_TRUE(list.LoadHeaderFromFile(folder.File("a.shw")));
    EXPECT_EQ(list.Header.TitleText(), "Grass");
    EXPECT_EQ(list.Count(), 0);
}

// A file that cannot be opened gives false without a message, unlike one that opens and has wrong
// contents.
TEST(ShowList, AMissingFileFailsSilently) {
    ScriptedDialogs dialogs;
    TShowList list;
    EXPECT_FALSE(list.LoadFromFile("/nonexistent/folder/x.shw"));
    EXPECT_EQ(list.FileName, "");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(ShowList, AFailedSaveLeavesTheOldFileAndSaysSo) {
    TempFolder folder;
    const std::string path = folder.File("kept.shw");
    const std::vector<uint8_t> old = Bytes().Head().I32(0).v;
    WriteWholeFile(path, old);
    TShowList list;
    FillHeader(list);
    // 200000 bytes of state go far beyond the limit of 4096 set below, so the save fails partway
    // through writing.
    list.InitialState.assign(200000, 1);
    {
        ScriptedDialogs dialogs;
        FileSizeLimit limit(4096);
        EXPECT_FALSE(list.SaveToFile(path));
        EXPECT_EQ(dialogs.OnlyMessage(), "Example file " + path + " write error.");
    }
    // The name is taken over only by a save that succeeds; the first test shows the other side,
    // where FileName becomes the path.
    EXPECT_EQ(list.FileName, "");
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_EQ(folder.Names().size(), 1u); // no temporary file left behind

    ScriptedDialogs dialogs;
    // The folder does not exist, so the save cannot even begin. The wording is left open here, but
    // the message has to contain the full path.
    const std::string nowhere = folder.File("missing/x.shw");
    EXPECT_FALSE(list.SaveToFile(nowhere));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find(nowhere), std::string::npos);
}

TEST(ShowList, OpenFileNamesStayInTheExamplesFolder) {
    // A crafted file cannot reach outside the example's folder through a stored name.
    TempFolder folder;
    WriteWholeFile(folder.File("a.shw"), Bytes()
                                             .Head()
                                             .I32(2)
                                             .U8(3)
                                             .Zeros(3)
                                             .String("../../etc/x.jpg")
                                             .U8(3)
                                             .Zeros(3)
                                             .String("plain.bmp")
                                             .v);
    TShowList list;
    ASSERT_TRUE(list.LoadFromFile(folder.File("a.shw")));
    // What is left of the stored name is its last part, x.jpg, joined to the folder of the
    // example.
    EXPECT_EQ(std::get<TShowCmdOpenFile>(*list.Items(0)).Path, folder.File("x.jpg"));
    EXPECT_EQ(std::get<TShowCmdOpenFile>(*list.Items(1)).Path, folder.File("plain.bmp"));
}

TEST(ShowList, ClearEmptiesEverythingButTheHeaderNumbers) {
    TShowList list;
    FillHeader(list);
    // The title lies in the header beside the numbers, yet Clear has to empty it like the name and
    // the state.
    list.Header.SetTitle("t");
    list.FileName = "/x.shw";
    list.InitialState = {1};
    list.AddDelay(5);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FileName, "");
    EXPECT_TRUE(list.InitialState.empty());
    EXPECT_EQ(list.Header.TitleText(), "");
}

// One code is looked up in both tables, which end at different places: 9 names an anchor and an
// event, 10 just an anchor, and 44 neither. 128 + 23 loses its high bit and gives snStart. 255 and
// -1 both become 127, which has no name, so the result is empty text and not a read past the
// table.
TEST(ShowNames, LookUpTheLowSevenBits) {
    const struct {
        int code;
        const char* anchor;
        const char* event;
    } cases[] = {
        {0, "snNone", "LBUTTONDOWN"},
        {2, "snBottomLeft", "LBUTTONCLICK"},
        {8, "snPanorama", "MOUSEMOVE"},
        {9, "snOpen", "MOVEWINDOW"},
        {10, "snSaveAs", ""},
        {23, "snStart", ""},
        {43, "snParameters", ""},
        {44, "", ""},
        {128 + 23, "snStart", ""},
        {128 + 3, "snDialog", "LBUTTONDBLCLK"},
        {255, "", ""},
        {-1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnchorName(c.code), c.anchor) << c.code;
        EXPECT_EQ(MouseEventName(c.code), c.event) << c.code;
    }
}

} // namespace
