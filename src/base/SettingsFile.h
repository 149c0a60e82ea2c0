#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The settings file Tintwise.ini beside the configuration file, for what the configuration's
// fixed layout has no room for: one "key=value" a line. Each part of the program reads and
// writes its own keys and keeps the other lines as they stand.
//
// A file no settings file of the program reaches is neither read nor written over: one over
// 1 MB, one with a line over 64 KB, or one that is not a plain file. Its settings count as
// missing (each reader's defaults).

// The settings file beside the configuration file.
std::string SettingsPathBeside(const std::string& configurationFile);

struct TSettingsLines {
    std::vector<std::string> Lines; // without their line ends; none when the file is missing
    bool Usable = true;             // false: not a settings file the program would write
};
// The file's lines. An unusable file says so in one message naming it when `tellUser`.
TSettingsLines ReadSettingsLines(const std::string& file, bool tellUser = false);

// The value of the last line that starts with `key` ("UndoHistoryImages="); none when no line
// does.
std::optional<std::string> SettingValue(const std::vector<std::string>& lines,
                                        std::string_view key);

// Writes the keys' lines, each "key" + value, in place of earlier lines of those keys (a value
// of nullopt removes the key), keeping every other line. False when the file could not be
// written or is not usable, which leaves it as it was. A value holding a line break is refused.
bool WriteSettings(
    const std::string& file,
    const std::vector<std::pair<std::string_view, std::optional<std::string>>>& values);
