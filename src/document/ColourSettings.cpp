/*
 * Reads and writes two colour settings as "key=value" lines of a file that holds other settings
 * too. Saving reads the file again, takes out the two lines, appends the new ones at the end and
 * writes the whole list through SafeFileWriter.
 */
#include "document/ColourSettings.h"

#include "base/SafeFileWriter.h"

#include <fstream>
#include <string_view>
#include <vector>

namespace {
constexpr std::string_view kScreenProfile = "ScreenProfile=";
constexpr std::string_view kConvertOnOpen = "ConvertToSrgbOnOpen=";

// A missing file gives no lines. Dropping the '\r' lets CRLF files read the same; a save then
// writes them with plain line feeds.
std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A line shorter than the key compares unequal, so no length check is needed.
bool Starts(const std::string& line, std::string_view key) {
    return line.compare(0, key.size(), key) == 0;
}
} // namespace

TColourSettings LoadColourSettings(const std::string& settingsFile) {
    TColourSettings settings;
    // The last of repeated lines wins, and a key that does not appear leaves its default.
    for (const std::string& line : ReadLines(settingsFile)) {
        if (Starts(line, kScreenProfile))
            settings.ScreenProfileFile = line.substr(kScreenProfile.size());
        if (Starts(line, kConvertOnOpen))
            settings.ConvertOnOpen = line.substr(kConvertOnOpen.size()) == "1";
    }
    return settings;
}

bool SaveColourSettings(const std::string& settingsFile, const TColourSettings& settings) {
    std::vector<std::string> lines = ReadLines(settingsFile);
    std::erase_if(lines, [](const std::string& line) {
        return Starts(line, kScreenProfile) || Starts(line, kConvertOnOpen);
    });
    // A name with a line break would read back as two lines: such a name is not kept.
    if (settings.ScreenProfileFile.find_first_of("\r\n") == std::string::npos)
        lines.push_back(std::string(kScreenProfile) + settings.ScreenProfileFile);
    lines.push_back(std::string(kConvertOnOpen) + (settings.ConvertOnOpen ? "1" : "0"));
    SafeFileWriter out(settingsFile);
    if (!out.IsOpen()) return false;
    // A failed write returns before Commit, so a partly written list is not committed.
    for (const std::string& line : lines)
        if (!out.Write(line.data(), line.size()) || !out.Write("\n", 1)) return false;
    return out.Commit();
}
