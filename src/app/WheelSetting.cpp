#include "app/WheelSetting.h"

#include "base/SafeFileWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {
constexpr std::string_view kKey = "WheelZooms=";
constexpr std::uintmax_t kLargestSettingsFile = 64 * 1024;

// The file's lines; none when it is missing or too large to be a settings file.
std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kLargestSettingsFile) return lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
} // namespace

bool LoadWheelZooms(const std::string& settingsFile) {
    bool zooms = false;
    for (const std::string& line : ReadLines(settingsFile))
        if (line.rfind(kKey, 0) == 0) zooms = std::string_view(line).substr(kKey.size()) == "1";
    return zooms;
}

bool SaveWheelZooms(const std::string& settingsFile, bool zooms) {
    std::error_code error;
    if (std::filesystem::exists(settingsFile, error) &&
        std::filesystem::file_size(settingsFile, error) > kLargestSettingsFile)
        return false; // not a settings file: left alone
    std::vector<std::string> lines = ReadLines(settingsFile);
    std::erase_if(lines, [](const std::string& line) { return line.rfind(kKey, 0) == 0; });
    lines.push_back(std::string(kKey) + (zooms ? "1" : "0"));
    SafeFileWriter out(settingsFile);
    if (!out.IsOpen()) return false;
    for (const std::string& line : lines)
        if (!out.Write(line.data(), line.size()) || !out.Write("\n", 1)) return false;
    return out.Commit();
}
