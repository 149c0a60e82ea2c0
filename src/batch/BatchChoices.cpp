/*
 * Maps the dialog's two choices to lines of the settings file and back, storing the format under
 * the name that BatchFormatName gives and ParseBatchFormat reads.
 */
#include "batch/BatchChoices.h"

#include "base/SettingsFile.h"

namespace {
constexpr std::string_view kFolderKey = "BatchOutputFolder=";
constexpr std::string_view kFormatKey = "BatchFormat=";
} // namespace

TBatchChoices LoadBatchChoices(const std::string& settingsFile) {
    TBatchChoices choices;
    const std::vector<std::string> lines = ReadSettingsLines(settingsFile).Lines;
    choices.OutputFolder = SettingValue(lines, kFolderKey).value_or("");
    // A missing line keeps the default, and an unknown name falls back to AsSource.
    if (const std::optional<std::string> format = SettingValue(lines, kFormatKey))
        if (!ParseBatchFormat(*format, choices.Format)) choices.Format = TBatchFormat::AsSource;
    return choices;
}

// AsSource is passed as no value, because its name, "as the source", is not one ParseBatchFormat
// accepts.
bool SaveBatchChoices(const std::string& settingsFile, const TBatchChoices& choices) {
    // A folder name with a line break cannot be kept in a line: WriteSettings refuses it.
    return WriteSettings(
        settingsFile,
        {{kFolderKey, choices.OutputFolder},
         {kFormatKey, choices.Format == TBatchFormat::AsSource
                          ? std::nullopt
                          : std::optional<std::string>(BatchFormatName(choices.Format))}});
}
