/*
 * Reads and rewrites a text file of settings, one to a line, where a key is simply the beginning
 * of its line. ReadSettingsLines loads the lines within size limits and SettingValue looks a key
 * up among them. WriteSettings reads the file anew, swaps the lines of the given keys and replaces
 * the whole file, but leaves a refused one alone.
 */
#include "base/SettingsFile.h"

#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {
// No settings file of the program comes near these.
constexpr off_t kMaxFileBytes = off_t(1) << 20;
constexpr size_t kMaxLineBytes = size_t(64) << 10;

std::string NameOf(const std::string& file) {
    return std::filesystem::path(file).filename().string();
}
} // namespace

std::string SettingsPathBeside(const std::string& configurationFile) {
    const size_t slash = configurationFile.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : configurationFile.substr(0, slash + 1);
    return folder + "Tintwise.ini";
}

TSettingsLines ReadSettingsLines(const std::string& file, bool tellUser) {
    TSettingsLines result;
    struct stat st;
    if (stat(file.c_str(), &st) != 0) return result; // none yet
    const auto refuse = [&](const std::string& why) {
        if (tellUser)
            ShowError("The settings file " + NameOf(file) + " " + why + "; it is not read.");
        return TSettingsLines{{}, false};
    };
    if (!S_ISREG(st.st_mode)) return refuse("is not a file");
    // Read as far as a settings file can reach, and no further.
    std::ifstream in(file, std::ios::binary);
    off_t read = 0;
    std::string line;
    // Dropping one '\r' makes files with Windows line ends read the same. The clear is needed
    // because a moved-from string has no specified content.
    const auto keep = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result.Lines.push_back(std::move(line));
        line.clear();
    };
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        // Counts the bytes really read, so the limit holds even when the file grows meanwhile.
        if (++read > kMaxFileBytes) return refuse("is larger than any settings file (over 1 MB)");
        if (c == '\n') {
            keep();
        } else if (line.size() == kMaxLineBytes) {
            return refuse("has a line longer than any setting (over 64 KB)");
        } else {
            line.push_back(char(c));
        }
    }
    if (!line.empty()) keep();
    return result;
}

// The last matching line wins. The key must bring its own separator: "Size" also matches
// "SizeMax=3", "Size=" does not.
std::optional<std::string> SettingValue(const std::vector<std::string>& lines,
                                        std::string_view key) {
    std::optional<std::string> value;
    for (const std::string& line : lines)
        if (line.rfind(key, 0) == 0) value = line.substr(key.size());
    return value;
}

bool WriteSettings(
    const std::string& file,
    const std::vector<std::pair<std::string_view, std::optional<std::string>>>& values) {
    TSettingsLines read = ReadSettingsLines(file);
    if (!read.Usable) return false;
    std::vector<std::string>& lines = read.Lines;
    // Old lines of all keys go before any new one is added, so no key can erase a line just
    // written. A key without a value is thereby deleted. A line break inside a value would start a
    // second setting, hence the refusal.
    for (const auto& [key, value] : values) {
        if (value && value->find_first_of("\r\n") != std::string::npos) return false;
        std::erase_if(lines, [&](const std::string& line) { return line.rfind(key, 0) == 0; });
    }
    for (const auto& [key, value] : values)
        if (value) lines.push_back(std::string(key) + *value);
    SafeFileWriter out(file);
    if (!out.IsOpen()) return false;
    for (const std::string& line : lines)
        if (!out.Write(line.data(), line.size()) || !out.Write("\n", 1)) return false;
    return out.Commit();
}
