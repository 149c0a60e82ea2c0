/*
 * Checks how single keys are read from and written to a settings file that also holds lines of
 * others. Reading gives the lines and whether the file is usable; writing takes pairs of key and
 * value, where no value removes the key. A file beyond the size limits is reported once and left
 * as it is, since writing would need all its lines.
 */
#include "base/SettingsFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps line ends as given, so the tests control every byte.
void Write(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SettingsFile, KeysAreReplacedRemovedAndAddedWhileOtherLinesStay) {
    TempFolder folder;
    const std::string file = folder.File("Tintwise.ini");
    Write(file, "Other=1\r\nWheelZooms=0\nBatchFormat=png\nWheelZooms=1\nMore=two");
    const TSettingsLines read = ReadSettingsLines(file);
    ASSERT_TRUE(read.Usable);
    EXPECT_EQ(SettingValue(read.Lines, "WheelZooms="), "1"); // the last line counts
    EXPECT_EQ(SettingValue(read.Lines, "Other="), "1");      // its line end is not the value's
    EXPECT_EQ(SettingValue(read.Lines, "Missing="), std::nullopt);

    // Both WheelZooms lines go and one new line is added at the end. The unterminated last line
    // gets its line end first, and the CR LF after Other=1 comes back as a plain LF.
    ASSERT_TRUE(WriteSettings(file, {{"WheelZooms=", "0"}, {"BatchFormat=", std::nullopt}}));
    EXPECT_EQ(Read(file), "Other=1\nMore=two\nWheelZooms=0\n");
    // A value cannot hold a line break: nothing is written.
    EXPECT_FALSE(WriteSettings(file, {{"BatchOutputFolder=", "/a\nWheelZooms=1"}}));
    EXPECT_EQ(Read(file), "Other=1\nMore=two\nWheelZooms=0\n");
}

TEST(SettingsFile, AFileNoSettingsFileReachesIsNeitherReadNorWrittenOver) {
    TempFolder folder;
    const std::string file = folder.File("Tintwise.ini");
    // The second line holds 65 x 1024 = 66560 characters besides its key. The valid setting before
    // it must not be returned either.
    const std::string longLine = "WheelZooms=1\nNote=" + std::string(size_t(65) << 10, 'x') + "\n";
    std::string manyLines;
    // Here no line is long, but the whole is: lines of 1006 bytes are added until the text passes
    // 1 MiB, which takes 1043 of them.
    while (manyLines.size() <= (size_t(1) << 20))
        manyLines += "Note=" + std::string(1000, 'y') + "\n";
    for (const std::string& text : {longLine, manyLines}) {
        Write(file, text);
        // Made anew for each text, so that OnlyMessage sees the one message of this round.
        ScriptedDialogs dialogs;
        const TSettingsLines read = ReadSettingsLines(file, true);
        EXPECT_FALSE(read.Usable);
        EXPECT_TRUE(read.Lines.empty());
        EXPECT_NE(dialogs.OnlyMessage().find("The settings file Tintwise.ini"), std::string::npos);
        // Writing a setting would lose the file's other lines: it is left alone.
        EXPECT_FALSE(WriteSettings(file, {{"WheelZooms=", "0"}}));
        EXPECT_EQ(Read(file), text);
    }
}

} // namespace
