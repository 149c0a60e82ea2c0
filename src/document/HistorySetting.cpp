#include "document/HistorySetting.h"

#include "base/SafeFileWriter.h"
#include "document/ImageDocument.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <vector>

namespace {
constexpr std::string_view kKey = "UndoHistoryImages=";
constexpr std::string_view kAutomatic = "auto";

std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
} // namespace

std::string SettingsPathBeside(const std::string& configurationFile) {
    const size_t slash = configurationFile.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : configurationFile.substr(0, slash + 1);
    return folder + "Tintwise.ini";
}

int LoadHistoryBlocks(const std::string& settingsFile) {
    int blocks = kDefaultHistoryBlocks;
    for (const std::string& line : ReadLines(settingsFile)) {
        if (line.rfind(kKey, 0) != 0) continue;
        if (std::string_view(line).substr(kKey.size()) == kAutomatic) {
            blocks = kAutomaticHistory;
            continue;
        }
        const char* begin = line.data() + kKey.size();
        const char* end = line.data() + line.size();
        int value = 0;
        const auto [stop, error] = std::from_chars(begin, end, value);
        blocks = error == std::errc() && stop == end && begin != end
                     ? std::clamp(value, 0, kMaxHistoryBlocks)
                     : kDefaultHistoryBlocks;
    }
    return blocks;
}

bool SaveHistoryBlocks(const std::string& settingsFile, int blocks) {
    std::vector<std::string> lines = ReadLines(settingsFile);
    std::erase_if(lines, [](const std::string& line) { return line.rfind(kKey, 0) == 0; });
    lines.push_back(std::string(kKey) +
                    (blocks == kAutomaticHistory
                         ? std::string(kAutomatic)
                         : std::to_string(std::clamp(blocks, 0, kMaxHistoryBlocks))));
    SafeFileWriter out(settingsFile);
    if (!out.IsOpen()) return false;
    for (const std::string& line : lines)
        if (!out.Write(line.data(), line.size()) || !out.Write("\n", 1)) return false;
    return out.Commit();
}
