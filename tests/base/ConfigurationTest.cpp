/*
 * Checks how the configuration block is laid out, written, read back and repaired, both in memory
 * and as a file on disk. Records are turned into bytes and bytes into records by a few helpers, so
 * that the tests can compare either side, or build and damage a block by hand. A block is a
 * length-prefixed magic, a body length and the body; the configuration file has two
 * length-prefixed strings behind it, an example's block has none. Reading works at two levels: a
 * single field out of range falls back to its own default, while a damaged structure makes the
 * read fail and resets the whole record. Nearly every test starts from the default record or from
 * one unlike it in every field, so that a value left over from before the read shows up.
 */
#include "base/Configuration.h"

#include "base/ProgramFolder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>

#include <cstring>
#include <functional>
#include <limits>

namespace {

TProgramConfiguration Defaults() {
    TProgramConfiguration config;
    // This sets the strings too: ImagesFolder becomes the program folder plus "Images" and
    // CollectionFile is empty, which the tests below rely on.
    SetDefaultConfiguration(config);
    return config;
}

std::vector<uint8_t> Written(const TProgramConfiguration& config, bool withStrings) {
    MemoryWriter out;
    // A failed write is reported here, but the test goes on with whatever bytes were produced.
    // Values out of range must be written as they stand, since the tests for bad fields make their
    // input this way.
    EXPECT_TRUE(WriteConfiguration(out, config, withStrings));
    return out.Bytes;
}

std::vector<uint8_t> Le32(int32_t v) {
    // The conversion to unsigned comes first so that negative values shift cleanly: 404 gives 94
    // 01 00 00 and -1 gives four FF bytes. The result doesn't depend on the byte order of the
    // machine.
    uint32_t u = uint32_t(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

// A configuration block put together byte by byte: magic, length, body, strings.
std::vector<uint8_t> Block(const std::string& magic, int32_t length,
                           const std::vector<uint8_t>& body) {
    // The length is written as the caller gives it and is not compared with the body. That lets a
    // test state a length that covers only part of the bytes, with the strings already in the
    // rest.
    std::vector<uint8_t> bytes = Le32(int32_t(magic.size()));
    bytes.insert(bytes.end(), magic.begin(), magic.end());
    auto n = Le32(length);
    bytes.insert(bytes.end(), n.begin(), n.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

void AppendString(std::vector<uint8_t>& bytes, const std::string& text) {
    // An empty text still adds its four zero length bytes, so a block with strings has two length
    // fields even when both are empty.
    auto n = Le32(int32_t(text.size()));
    bytes.insert(bytes.end(), n.begin(), n.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
}

bool Read(const std::vector<uint8_t>& bytes, TProgramConfiguration& config, bool withStrings) {
    // The record is handed over as it is, not reset first: what it held before matters where a
    // block is short or has no strings.
    MemoryReader in(bytes);
    return ReadConfiguration(in, config, withStrings);
}

bool SameFields(const TConfigFields& a, const TConfigFields& b) {
    // Compares bytes, not values: two NaNs with the same bits count as equal, which the
    // out-of-range test needs, and any padding between fields counts as well. The two folder and
    // file strings are not part of TConfigFields, so tests check them separately.
    return std::memcmp(&a, &b, sizeof(TConfigFields)) == 0;
}

// A record in which every field differs from its default.
TProgramConfiguration Unusual() {
    // Several values sit right at the edge of their range, so a round trip also proves that the
    // limits themselves are accepted: LayerRange -99, FilterRange 100, ImageOperation 5,
    // WhiteLevel 4, JpegQuality 100 and ExampleSpeed 20 are each one step from a value that
    // FieldsOutOfRangeTakeTheirDefaults expects to be reset.
    TProgramConfiguration c = Defaults();
    c.CreateNewWindow = 0;
    c.RefColorR = 10, c.RefColorG = 20, c.RefColorB = 30, c.RefColorMode = 1;
    c.ImageOperation = 5;
    c.LayerRange = -99;
    c.Gamma = 2.5f;
    c.AutoCorrection = 0;
    c.ParamWindowVisible = 1, c.ParamWindowLeft = -12, c.ParamWindowTop = 34;
    c.WhiteLevel = 4, c.BlackLevel = 0;
    c.WhiteHuesContrast = c.BlackHuesContrast = c.WhiteSheet = c.BlackPaint = 0;
    c.FilterRange = 100, c.FilterPasses = 10;
    c.PrintFontCharset = 204, c.PrintFontColor = 0x00123456;
    c.PrintFontName.SetText("DejaVu Sans");
    c.PrintFontPitch = 2, c.PrintFontSize = 12, c.PrintFontStyle = 0x0F, c.PrintCopies = 3;
    c.PrintUnits = 1;
    // 0.375 is 3/8, an exact binary fraction, so the round trip can compare it with == and no
    // tolerance.
    c.BackgroundLevel = 0.375L;
    c.SizeUnits = 2, c.KeepProportions = 0, c.ResolutionSource = 1;
    c.PromptToSave = c.SaveCollectionOnExit = c.AdjustWindowSize = 0;
    c.ProgressDelay = 59, c.OpenFilterIndex = 3, c.SaveFilterIndex = 2, c.JpegQuality = 100;
    c.ExampleSpeed = 20, c.TipNumber = 15, c.ShowTips = 0;
    c.MainWindowLeft = -8, c.MainWindowTop = 1200, c.MainWindowState = 0;
    c.ImagesFolder = "/home/someone/Pictures";
    c.CollectionFile = "/home/someone/Collection/skin.col";
    return c;
}

TEST(Configuration, DefaultFileHasEveryFieldAtItsOffset) {
    TProgramConfiguration config = Defaults();
    config.CollectionFile = "/c.col";
    std::vector<uint8_t> bytes = Written(config, true);
    const std::string images = ProgramFolder() + "Images";
    EXPECT_EQ(config.ImagesFolder, images);
    // 426 is the head of 14 bytes, the fixed part of 404 and two string lengths of 4 each; the 6
    // is the text "/c.col".
    ASSERT_EQ(bytes.size(), 426 + images.size() + 6);

    // The block head, then the fixed part at 14 + offset.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14),
              (std::vector<uint8_t>{6, 0, 0, 0, 'T', 'W', 'C', 'O', 'N', 'F', 0x94, 1, 0, 0}));
    struct Field {
        int offset;
        std::vector<uint8_t> bytes;
        const char* name;
    };
    // Offsets count from the start of the body, and numbers are little-endian: {0x90, 1, 0, 0} is
    // 0x190, or 400. An entry may span several neighbouring fields. Of the font name only the
    // length byte, the 15 letters and the closing zero are compared; the bytes from 77 up to the
    // next entry at 316 are not looked at. The last entry ends at 392 + 12 = 404, the length
    // stated in the head.
    const Field fields[] = {
        {0, {1, 0, 0, 0}, "CreateNewWindow"},
        {4, {0, 0, 0, 0, 0, 0, 0, 0}, "RefColor, RefColorMode, ImageOperation"},
        {12, {0, 0, 0, 0}, "LayerRange"},
        {16, {0x00, 0x00, 0x80, 0x3F}, "Gamma 1.0"},
        {20, {1, 0, 0, 0, 0, 0, 0, 0}, "AutoCorrection, ParamWindowVisible"},
        {28, {0x90, 1, 0, 0, 0x90, 1, 0, 0}, "ParamWindowLeft/Top 400"},
        {36, {2, 2, 1, 1, 1, 1, 0, 0}, "levels, contrasts, sheet, paint"},
        {44, {10, 0, 0, 0, 1, 0, 0, 0}, "FilterRange, FilterPasses"},
        {52, {1, 0, 0, 0, 0x08, 0, 0, 0x80}, "PrintFontCharset, PrintFontColor"},
        {60,
         {15, 'T', 'i', 'm', 'e', 's', ' ', 'N', 'e', 'w', ' ', 'R', 'o', 'm', 'a', 'n', 0},
         "PrintFontName"},
        {316, {0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0}, "PrintFontPitch, PrintFontSize, Style"},
        {328, {1, 0, 0, 0, 0, 0, 0, 0}, "PrintCopies, PrintUnits"},
        {336, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F, 0, 0}, "BackgroundLevel 1.0"},
        {348, {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, "SizeUnits, KeepProportions, Resolution"},
        {360, {1, 1, 1, 0, 0, 0, 0, 0}, "PromptToSave..AdjustWindowSize, ProgressDelay"},
        {368, {1, 0, 0, 0, 1, 0, 0, 0, 75, 0, 0, 0}, "filter indices, JpegQuality"},
        {380, {7, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "ExampleSpeed, TipNumber, ShowTips"},
        {392, {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, "MainWindowLeft/Top/State"},
    };
    for (const Field& f : fields) {
        std::vector<uint8_t> actual(bytes.begin() + 14 + f.offset,
                                    bytes.begin() + 14 + f.offset + f.bytes.size());
        EXPECT_EQ(actual, f.bytes) << f.name;
    }
    // The two strings follow the block.
    std::vector<uint8_t> tail = Le32(int32_t(images.size()));
    tail.insert(tail.end(), images.begin(), images.end());
    AppendString(tail, "/c.col");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 418, bytes.end()), tail);
    // An example file's block stops after the fixed part.
    EXPECT_EQ(Written(config, false).size(), 418u);
}

TEST(Configuration, RoundTripKeepsEveryFieldAndBothStrings) {
    TProgramConfiguration original = Unusual();
    std::vector<uint8_t> bytes = Written(original, true);
    TProgramConfiguration read = Defaults();
    ASSERT_TRUE(Read(bytes, read, true));
    EXPECT_TRUE(SameFields(read, original));
    EXPECT_EQ(read.ImagesFolder, original.ImagesFolder);
    EXPECT_EQ(read.CollectionFile, original.CollectionFile);
    EXPECT_EQ(read.PrintFontName.Text(), "DejaVu Sans");
    EXPECT_EQ(static_cast<long double>(read.BackgroundLevel), 0.375L);
    // Writing the record again must give the same bytes, which also covers anything the field
    // comparisons above might miss.
    EXPECT_EQ(Written(read, true), bytes);
}

TEST(Configuration, ExampleBlockKeepsSpeedAndStrings) {
    TProgramConfiguration recorded = Unusual();
    // Differs both from the default 7 and from the 20 in Unusual(), so the 7 expected below can
    // only be the reader's own speed.
    recorded.ExampleSpeed = 3;
    std::vector<uint8_t> bytes = Written(recorded, false);
    TProgramConfiguration config = Defaults();
    // Without strings the block is read as an example's: the recorded Gamma of 2.5 is taken over,
    // but the speed and both strings stay those of the record read into.
    ASSERT_TRUE(Read(bytes, config, false));
    EXPECT_EQ(config.ExampleSpeed, 7);
    EXPECT_EQ(config.Gamma, 2.5f);
    EXPECT_EQ(config.ImagesFolder, Defaults().ImagesFolder);
    EXPECT_EQ(config.CollectionFile, "");
}

TEST(Configuration, ShortBlockFillsOnlyLeadingBytes) {
    // 14 bytes reach into the first two bytes of LayerRange.
    std::vector<uint8_t> body = {0, 0, 0, 0, 1, 2, 3, 1, 0, 4, 0, 0, 0xFF, 0xFF};
    std::vector<uint8_t> bytes = Block("TWCONF", int32_t(body.size()), body);
    AppendString(bytes, "/images");
    AppendString(bytes, "");
    // The configuration file: the fields behind the block take their defaults, even over a record
    // that is all zero as at start-up.
    for (TProgramConfiguration config : {Unusual(), TProgramConfiguration{}}) {
        // The strings are found by the block's stated length, here right after byte 14 + 14 = 28,
        // and not at the place where a full block would end.
        ASSERT_TRUE(Read(bytes, config, true));
        EXPECT_EQ(config.CreateNewWindow, 0);
        EXPECT_EQ(config.RefColorR, 1);
        EXPECT_EQ(config.RefColorB, 3);
        EXPECT_EQ(config.ImageOperation, 4);
        // Half of LayerRange over its default 0 gives 65535, out of range: the default again.
        EXPECT_EQ(config.LayerRange, 0);
        TProgramConfiguration expected = Defaults();
        // Builds the expected record the same way: defaults first, then the 14 bytes on top. That
        // leaves 65535 in LayerRange, so the next line puts back the default that the range check
        // gives.
        std::memcpy(&static_cast<TConfigFields&>(expected), body.data(), body.size());
        expected.LayerRange = 0;
        EXPECT_TRUE(SameFields(config, expected));
        EXPECT_EQ(config.ImagesFolder, "/images");
    }
    // An example's block: the fields behind keep their values. LayerRange -99 = 0xFFFFFF9D.
    std::vector<uint8_t> example = Block("TWCONF", int32_t(body.size()), body);
    TProgramConfiguration config = Unusual();
    ASSERT_TRUE(Read(example, config, false));
    // The two low bytes 9D FF become FF FF while the upper two stay FF FF, which gives -1. That is
    // within the range, so it is kept, unlike the 65535 above.
    EXPECT_EQ(config.LayerRange, int32_t(0xFFFFFFFF));
    EXPECT_EQ(config.Gamma, 2.5f);
    EXPECT_EQ(config.MainWindowTop, 1200);
}

TEST(Configuration, FieldsOutOfRangeTakeTheirDefaults) {
    const TProgramConfiguration d = Defaults();
    // The spoiling function is used twice, once on the record to be written and once on the record
    // read back, so it must set only its one field and always to the same value.
    struct Case {
        const char* what;
        std::function<void(TProgramConfiguration&)> spoil;
        std::function<bool(const TProgramConfiguration&)> isDefault;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"JPEG quality 0", [](auto& c) { c.JpegQuality = 0; },
         [](auto& c) { return c.JpegQuality == 75; }},
        {"JPEG quality 101", [](auto& c) { c.JpegQuality = 101; },
         [](auto& c) { return c.JpegQuality == 75; }},
        {"background 0", [](auto& c) { c.BackgroundLevel = 0.0L; },
         [](auto& c) { return (long double)c.BackgroundLevel == 1.0L; }},
        {"background NaN",
         [](auto& c) { c.BackgroundLevel = std::numeric_limits<long double>::quiet_NaN(); },
         [](auto& c) { return (long double)c.BackgroundLevel == 1.0L; }},
        {"filter passes 0", [](auto& c) { c.FilterPasses = 0; },
         [](auto& c) { return c.FilterPasses == 1; }},
        {"progress delay -3", [](auto& c) { c.ProgressDelay = -3; },
         [](auto& c) { return c.ProgressDelay == 0; }},
        {"gamma NaN", [nan](auto& c) { c.Gamma = nan; }, [](auto& c) { return c.Gamma == 1.0f; }},
        {"gamma 10", [](auto& c) { c.Gamma = 10.0f; }, [](auto& c) { return c.Gamma == 1.0f; }},
        {"layer range -100", [](auto& c) { c.LayerRange = -100; },
         [](auto& c) { return c.LayerRange == 0; }},
        {"filter range 101", [](auto& c) { c.FilterRange = 101; },
         [](auto& c) { return c.FilterRange == 10; }},
        {"operation 6", [](auto& c) { c.ImageOperation = 6; },
         [](auto& c) { return c.ImageOperation == 0; }},
        {"bool 2", [](auto& c) { c.CreateNewWindow = 2; },
         [](auto& c) { return c.CreateNewWindow == 1; }},
        {"white level 5", [](auto& c) { c.WhiteLevel = 5; },
         [](auto& c) { return c.WhiteLevel == 2; }},
        {"copies 0", [](auto& c) { c.PrintCopies = 0; },
         [](auto& c) { return c.PrintCopies == 1; }},
        {"font size -8", [](auto& c) { c.PrintFontSize = -8; },
         [](auto& c) { return c.PrintFontSize == 8; }},
        {"speed 21", [](auto& c) { c.ExampleSpeed = 21; },
         [](auto& c) { return c.ExampleSpeed == 7; }},
        {"tip 0", [](auto& c) { c.TipNumber = 0; }, [](auto& c) { return c.TipNumber == 1; }},
        {"save filter 5", [](auto& c) { c.SaveFilterIndex = 5; },
         [](auto& c) { return c.SaveFilterIndex == 1; }},
        {"window state 3", [](auto& c) { c.MainWindowState = 3; },
         [](auto& c) { return c.MainWindowState == 2; }},
    };
    for (const Case& c : cases) {
        TProgramConfiguration spoiled = Unusual();
        c.spoil(spoiled);
        TProgramConfiguration config = d;
        ASSERT_TRUE(Read(Written(spoiled, true), config, true)) << c.what;
        EXPECT_TRUE(c.isDefault(config)) << c.what;
        // Every other field stays as it was written, and the written file is in range.
        c.spoil(config);
        // Spoiling the result again undoes the one repair, so the whole record can be compared at
        // once. For JPEG quality 0: 0 is written, 75 is read, 0 is set again, and every other byte
        // must match the unusual record. The NaN cases pass because the comparison goes by bytes.
        EXPECT_TRUE(SameFields(config, spoiled)) << c.what;
    }
}

// The largest values the print dialog allows come back after a restart.
TEST(Configuration, DialogLimitsSurviveARestart) {
    // If the reader's range were narrower than these values, they would come back as the defaults,
    // 1 copy and size 8.
    for (auto [copies, fontSize] : {std::pair{10000, 1638}, {9999, 1000}}) {
        TProgramConfiguration written = Unusual();
        written.PrintCopies = copies;
        written.PrintFontSize = fontSize;
        TProgramConfiguration config = Defaults();
        ASSERT_TRUE(Read(Written(written, true), config, true));
        EXPECT_EQ(config.PrintCopies, copies);
        EXPECT_EQ(config.PrintFontSize, fontSize);
    }
}

TEST(Configuration, LongBlockUsesFirst404BytesAndFindsStringsBehindIt) {
    std::vector<uint8_t> fixed = Written(Unusual(), false);
    std::vector<uint8_t> body(fixed.begin() + 14, fixed.end());
    // The seven extra bytes move the strings from 418 to 14 + 411 = 425. A reader that looked for
    // them right behind the 404 bytes it uses would take EE EE EE EE for a length.
    body.resize(404 + 7, 0xEE);
    std::vector<uint8_t> bytes = Block("TWCONF", int32_t(body.size()), body);
    AppendString(bytes, "/a");
    AppendString(bytes, "/b.col");
    TProgramConfiguration config = Defaults();
    ASSERT_TRUE(Read(bytes, config, true));
    EXPECT_TRUE(SameFields(config, Unusual()));
    EXPECT_EQ(config.ImagesFolder, "/a");
    EXPECT_EQ(config.CollectionFile, "/b.col");
}

TEST(Configuration, DamagedBlocksGiveTheDefaults) {
    std::vector<uint8_t> good = Written(Unusual(), true);
    // Each call changes a fresh copy of the good bytes, so every case has just one fault. Position
    // 0 is the length of the magic and position 10, after 4 + 6 bytes, the length of the block.
    auto withInt = [&](size_t at, int32_t value) {
        std::vector<uint8_t> bytes = good;
        auto v = Le32(value);
        std::copy(v.begin(), v.end(), bytes.begin() + long(at));
        return bytes;
    };
    const size_t firstString = 418;
    // The first string takes its 4 length bytes and its text, and the second length follows
    // directly.
    const size_t secondString = firstString + 4 + Unusual().ImagesFolder.size();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The two blocks with a wrong magic carry 404 + 8 zero bytes: the 8 read as two empty strings,
    // so nothing but the magic can cause the refusal. The cut at 418 leaves a block that is
    // complete for an example but not for the configuration file.
    const Case cases[] = {
        {"empty", {}},
        {"foreign magic", Block("TWCONG", 404, std::vector<uint8_t>(404 + 8))},
        {"magic of another length", Block("TWCONF2", 404, std::vector<uint8_t>(404 + 8))},
        {"magic length beyond the end", withInt(0, 1 << 30)},
        {"negative block length", withInt(10, -1)},
        {"block longer than the file", withInt(10, 100000)},
        {"cut inside the block", std::vector<uint8_t>(good.begin(), good.begin() + 200)},
        {"cut before the strings", std::vector<uint8_t>(good.begin(), good.begin() + 418)},
        {"negative string length", withInt(firstString, -5)},
        {"string longer than the rest", withInt(firstString, 1 << 20)},
        {"second string too long", withInt(secondString, 1000)},
        {"cut inside the second string", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const Case& c : cases) {
        // Starting from the unusual record shows that a failed read sets the defaults itself and
        // leaves neither old values nor half-read ones.
        TProgramConfiguration config = Unusual();
        EXPECT_FALSE(Read(c.bytes, config, true)) << c.what;
        EXPECT_TRUE(SameFields(config, Defaults())) << c.what;
        EXPECT_EQ(config.ImagesFolder, Defaults().ImagesFolder) << c.what;
        EXPECT_EQ(config.CollectionFile, "") << c.what;
    }
}

// A name longer than any path is no folder or file name: the file is refused before the string
// is read, with one message naming it. A name of a path's length is kept.
TEST(Configuration, NamesLongerThanAPathAreRefused) {
    TempFolder folder;
    const std::string name = folder.File("Tintwise.cfg");
    for (const size_t length : {size_t(PATH_MAX), size_t(PATH_MAX) + 1, size_t(1) << 20}) {
        SCOPED_TRACE(length);
        TProgramConfiguration saved = Unusual();
        // The slash counts towards the length, so the name has exactly the length under test: the
        // longest one kept, the first one refused, and one far beyond.
        saved.CollectionFile = "/" + std::string(length - 1, 'c');
        WriteWholeFile(name, Written(saved, true));
        // Made anew for each length, so that a message from one pass is not counted in the next.
        ScriptedDialogs dialogs;
        TProgramConfiguration config;
        LoadConfigurationFile(name, config);
        if (length <= PATH_MAX) {
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_EQ(config.CollectionFile, saved.CollectionFile);
            continue;
        }
        EXPECT_EQ(dialogs.OnlyMessage(), "The configuration file Tintwise.cfg holds a name longer "
                                         "than any path; the default settings are used.");
        EXPECT_TRUE(SameFields(config, Defaults()));
        EXPECT_EQ(config.CollectionFile, "");
    }
}

TEST(Configuration, FileRoundTripAndMissingFile) {
    TempFolder folder;
    ScriptedDialogs dialogs;
    const std::string name = folder.File("Tintwise.cfg");
    TProgramConfiguration config = Unusual();
    // The file doesn't exist yet: loading gives the defaults, replacing the unusual values, and
    // shows no message, as the check at the end confirms.
    LoadConfigurationFile(name, config);
    EXPECT_TRUE(SameFields(config, Defaults()));
    EXPECT_EQ(config.ImagesFolder, Defaults().ImagesFolder);

    ASSERT_TRUE(SaveConfigurationFile(name, Unusual()));
    EXPECT_EQ(ReadWholeFile(name), Written(Unusual(), true));
    // Saving must leave just the one file in the folder, with no helper file beside it.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Tintwise.cfg"});
    LoadConfigurationFile(name, config);
    EXPECT_TRUE(SameFields(config, Unusual()));
    EXPECT_EQ(config.CollectionFile, Unusual().CollectionFile);

    // A folder that does not exist: silently not written.
    EXPECT_FALSE(SaveConfigurationFile(folder.File("missing/Tintwise.cfg"), config));
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
