#pragma once
#include <map>
#include <string>
#include <vector>

// The choices shown before a scan (resolution, colour mode, scan area), what a device offers for
// them, and the file that remembers them per device.

// A scan area in millimetres from the top-left corner of the device's glass; right and bottom
// are the far edges (SANE's tl-x, tl-y, br-x, br-y).
struct TScanArea {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TScanArea&, const TScanArea&) = default;
};

struct TScanOptions {
    int Resolution = 0; // dots per inch; 0: the device's own
    std::string Mode;   // a value of the device's "mode" option; empty: colour
    bool WholeArea = true;
    TScanArea Area; // used when WholeArea is off
    friend bool operator==(const TScanOptions&, const TScanOptions&) = default;
};

// What a device reports for the options above.
struct TScanCapabilities {
    std::vector<int> Resolutions; // a list of resolutions, or empty when a range is offered
    int ResolutionMin = 0, ResolutionMax = 0, ResolutionStep = 1; // all 0: no resolution option
    std::vector<std::string> Modes; // the colour and gray modes the program can read
    bool HasArea = false;
    TScanArea MaxArea;    // the largest area the device accepts
    TScanOptions Current; // the device's values when it was opened
};

// The options made to fit what the device offers: a resolution off the list becomes the nearest
// listed one, one outside the range is clamped and put on its step; an unknown mode becomes the
// device's colour mode; the area is clamped to the glass and kept at least 1 mm wide and high.
TScanOptions FitScanOptions(const TScanOptions& wanted, const TScanCapabilities& caps);

// The colour mode among a device's modes ("Color", "Colour", "RGB" ...), else the first one;
// empty when there are none.
std::string ColorMode(const std::vector<std::string>& modes);

// The remembered options file: one line per device, "device<TAB>resolution<TAB>mode<TAB>whole
// <TAB>left<TAB>top<TAB>right<TAB>bottom", numbers with a point as decimal separator. Lines that
// do not read cleanly are skipped.
std::map<std::string, TScanOptions> ParseScanOptionsFile(const std::string& text);
std::string FormatScanOptionsFile(const std::map<std::string, TScanOptions>& options);

// The options remembered for `device` in the file `path`; false when there are none.
bool LoadScanOptions(const std::string& path, const std::string& device, TScanOptions& options);
// Remembers `options` for `device` in the file `path`, keeping the other devices' lines; the
// file is replaced only when it was written completely. False when it could not be written.
bool SaveScanOptions(const std::string& path, const std::string& device,
                     const TScanOptions& options);

// Where the options are remembered: "ScanOptions.txt" in the user's configuration folder
// ($XDG_CONFIG_HOME/Tintwise, default ~/.config/Tintwise).
std::string ScanOptionsFilePath();
