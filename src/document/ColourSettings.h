#pragma once
#include <string>

// The colour settings, kept in Tintwise.ini beside the configuration file (as the history size
// is): the screen's profile file and whether pictures are converted to sRGB when they open.
struct TColourSettings {
    std::string ScreenProfileFile; // empty: the display's own profile (X11), else sRGB
    bool ConvertOnOpen = false;
};

// The settings from the file; the defaults for a missing file or line.
TColourSettings LoadColourSettings(const std::string& settingsFile);
// Writes them in place of earlier ones, keeping the file's other lines; false when the file
// could not be written, which leaves it as it was.
bool SaveColourSettings(const std::string& settingsFile, const TColourSettings& settings);
