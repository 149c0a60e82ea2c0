#pragma once
// The reference report's settings in the settings file beside the configuration (Tintwise.ini,
// one "key=value" a line; lines of other settings are kept as they stand):
//   ReferenceAnalysis=0|1   the defined analysis, or every reference solved together
//   ReferenceDeltaE=3.0     the CIEDE2000 difference from which a region misses (0.1..100)
//   ReferenceGrayLevel=N    the gray target's level 1..255; missing or empty: its own lightness
#include "correction/ReferenceTargets.h"

#include <string>

// The settings of the file; defaults for what is missing or not a valid value.
TReferenceSettings LoadReferenceSettings(const std::string& settingsFile);
// Writes the three lines in place of earlier ones; false when the file could not be written,
// which leaves it as it was.
bool SaveReferenceSettings(const std::string& settingsFile, const TReferenceSettings& settings);
