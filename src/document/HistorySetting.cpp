#include "document/HistorySetting.h"

#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"
#include "document/ImageDocument.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {
constexpr std::string_view kKey = "UndoHistoryImages=";
constexpr std::string_view kAutomatic = "auto";

// No setting takes a line this long: a file with a longer one is not read, and not held.
constexpr size_t kMaxLineBytes = size_t(64) << 10;

std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    auto keep = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
    };
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        if (c == '\n') {
            keep();
        } else if (line.size() == kMaxLineBytes) {
            ShowError("The settings file " + std::filesystem::path(file).filename().string() +
                      " has a line longer than any setting (over 64 KB); it is not read.");
            return {};
        } else {
            line.push_back(char(c));
        }
    }
    if (!line.empty()) keep();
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
