/*
 * Keeps the size of the undo history as one line of the settings file, translating between its
 * text and the number TImageDocument::SetHistoryBlocks takes.
 */
#include "document/HistorySetting.h"

#include "document/ImageDocument.h"

#include <algorithm>
#include <charconv>

namespace {
constexpr std::string_view kKey = "UndoHistoryImages=";
constexpr std::string_view kAutomatic = "auto";
} // namespace

int LoadHistoryBlocks(const std::string& settingsFile) {
    // The first setting the program reads at start: a file that is not a settings file is
    // named here, once.
    const std::optional<std::string> value =
        SettingValue(ReadSettingsLines(settingsFile, true).Lines, kKey);
    if (!value) return kDefaultHistoryBlocks;
    if (*value == kAutomatic) return kAutomaticHistory;
    const char* begin = value->data();
    const char* end = begin + value->size();
    int blocks = 0;
    const auto [stop, error] = std::from_chars(begin, end, blocks);
    // The whole value must be a number that fits an int: "50" is clamped to 20, while "12x", an
    // empty value or a number too large for an int gives the default.
    return error == std::errc() && stop == end && begin != end
               ? std::clamp(blocks, 0, kMaxHistoryBlocks)
               : kDefaultHistoryBlocks;
}

// kAutomaticHistory is -1, so it is tested before the clamp, which would turn it into 0, no
// history.
bool SaveHistoryBlocks(const std::string& settingsFile, int blocks) {
    return WriteSettings(settingsFile,
                         {{kKey, blocks == kAutomaticHistory
                                     ? std::string(kAutomatic)
                                     : std::to_string(std::clamp(blocks, 0, kMaxHistoryBlocks))}});
}
