#pragma once
#include <string>

// Whether the mouse wheel alone zooms an image window (Ctrl+wheel always does; otherwise the
// wheel scrolls): the user's setting, a "WheelZooms=0|1" line of Tintwise.ini
// (SettingsPathBeside), beside the settings of other lines, which are kept as they stand.

// The setting; false when the file or the line is missing, the value is neither 0 nor 1, or the
// file is not one the program writes (see SettingsFile.h).
bool LoadWheelZooms(const std::string& settingsFile);
// Writes the setting in place of an earlier one; false when the file could not be written,
// which leaves it as it was.
bool SaveWheelZooms(const std::string& settingsFile, bool zooms);
