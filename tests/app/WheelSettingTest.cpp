/*
 * Writes small settings files into a temporary folder and checks what LoadWheelZooms makes of them
 * and what SaveWheelZooms leaves behind. Each text goes through a stream that is closed at the end
 * of its statement, so the load that follows sees the whole file. Only a value of 1 turns the
 * setting on, and a missing file, another word or a missing key reads as off.
 */
#include "app/WheelSetting.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WheelSetting, ReadBackBesideTheOtherSettingsAndOffUnlessSaidOn) {
    TempFolder folder;
    const std::string file = folder.File("Tintwise.ini");
    EXPECT_FALSE(LoadWheelZooms(file)); // no file yet
    for (auto [text, zooms] : {std::pair{"WheelZooms=1\n", true},
                               {"WheelZooms=0\n", false},
                               {"WheelZooms=yes\n", false},
                               {"WheelZooms=1\r\n", true},
                               {"WheelZooms=1\nWheelZooms=0\n", false},
                               {"Other=1\n", false}}) {
        std::ofstream(file) << text;
        EXPECT_EQ(LoadWheelZooms(file), zooms) << text;
    }
    std::ofstream(file) << "UndoHistoryImages=3\nWheelZooms=0\nMore=two\n";
    // Saving drops the old WheelZooms line and puts the new one last, while the neighbouring lines
    // keep their order.
    ASSERT_TRUE(SaveWheelZooms(file, true));
    EXPECT_EQ(Read(file), "UndoHistoryImages=3\nMore=two\nWheelZooms=1\n");
    EXPECT_TRUE(LoadWheelZooms(file));
    EXPECT_FALSE(SaveWheelZooms(folder.File("missing/Tintwise.ini"), true));

    // A file far larger than settings can be is neither read nor written over.
    std::ofstream(file) << "WheelZooms=1\n" << std::string(100000, 'x') << "\n";
    EXPECT_FALSE(LoadWheelZooms(file));
    EXPECT_FALSE(SaveWheelZooms(file, true));
}

} // namespace
