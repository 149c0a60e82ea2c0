/*
 * Keeps one on/off setting as a line of a settings file; a value other than "1" reads as false.
 */
#include "app/WheelSetting.h"

#include "base/SettingsFile.h"

namespace {
constexpr std::string_view kKey = "WheelZooms=";
} // namespace

bool LoadWheelZooms(const std::string& settingsFile) {
    return SettingValue(ReadSettingsLines(settingsFile).Lines, kKey) == "1";
}

bool SaveWheelZooms(const std::string& settingsFile, bool zooms) {
    return WriteSettings(settingsFile, {{kKey, zooms ? "1" : "0"}});
}
