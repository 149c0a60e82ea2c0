#pragma once
#include "base/SettingsFile.h"

#include <string>

// How much undo history each document keeps, in pixel blocks of its image or automatic: the
// user's setting.
// It lives in Tintwise.ini beside the configuration file (whose layout is fixed), one
// "key=value" a line; lines of other settings are kept as they stand when it is written.

constexpr int kMaxHistoryBlocks = 20;

// The setting, 0..kMaxHistoryBlocks copies or kAutomaticHistory ("auto" in the file); the
// default (kDefaultHistoryBlocks) when the file or the line is missing or its value is neither.
int LoadHistoryBlocks(const std::string& settingsFile);
// Writes the setting (a number clamped into its range, or kAutomaticHistory) in place of an
// earlier one; false when the file could not be written, which leaves it as it was.
bool SaveHistoryBlocks(const std::string& settingsFile, int blocks);
