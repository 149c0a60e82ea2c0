#include "batch/BatchChoices.h"

#include "base/SafeFileWriter.h"

#include <fstream>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {
constexpr std::string_view kFolderKey = "BatchOutputFolder=";
constexpr std::string_view kFormatKey = "BatchFormat=";
// No settings file of the program comes near this; a larger one is not read whole.
constexpr off_t kLargestSettingsFile = 1 << 20;

bool ReadLines(const std::string& file, std::vector<std::string>& lines) {
    struct stat st;
    if (stat(file.c_str(), &st) != 0) return true; // none yet
    if (!S_ISREG(st.st_mode) || st.st_size > kLargestSettingsFile) return false;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

bool Starts(const std::string& line, std::string_view key) {
    return line.rfind(key, 0) == 0;
}
} // namespace

TBatchChoices LoadBatchChoices(const std::string& settingsFile) {
    TBatchChoices choices;
    std::vector<std::string> lines;
    if (!ReadLines(settingsFile, lines)) return choices;
    for (const std::string& line : lines) {
        if (Starts(line, kFolderKey)) choices.OutputFolder = line.substr(kFolderKey.size());
        if (Starts(line, kFormatKey) &&
            !ParseBatchFormat(line.substr(kFormatKey.size()), choices.Format))
            choices.Format = TBatchFormat::AsSource;
    }
    return choices;
}

bool SaveBatchChoices(const std::string& settingsFile, const TBatchChoices& choices) {
    std::vector<std::string> lines;
    if (!ReadLines(settingsFile, lines)) return false;
    // A folder name with a line break cannot be kept in a line.
    if (choices.OutputFolder.find_first_of("\r\n") != std::string::npos) return false;
    std::erase_if(lines, [](const std::string& line) {
        return Starts(line, kFolderKey) || Starts(line, kFormatKey);
    });
    lines.push_back(std::string(kFolderKey) + choices.OutputFolder);
    if (choices.Format != TBatchFormat::AsSource)
        lines.push_back(std::string(kFormatKey) + BatchFormatName(choices.Format));
    SafeFileWriter out(settingsFile);
    if (!out.IsOpen()) return false;
    for (const std::string& line : lines)
        if (!out.Write(line.data(), line.size()) || !out.Write("\n", 1)) return false;
    return out.Commit();
}
