#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The display's colour profile as the desktop publishes it: the _ICC_PROFILE property of the
// X11 root window (set by colord and the like). Empty under another platform, without the
// property, or when it is not a usable RGB profile.
std::vector<uint8_t> DisplayIccProfile();

// The screen profile the program paints for: the file named in the settings when it holds an
// RGB profile (`problem` says why not otherwise), else the display's own, else empty (sRGB).
std::vector<uint8_t> ChooseScreenProfile(const std::string& profileFile, std::string& problem);
