#pragma once
#include "batch/Batch.h"

#include <string>

// What the batch dialog remembers between openings: the output folder and the format. They live
// in the settings file beside the configuration (Tintwise.ini), one "key=value" a line; lines of
// other settings are kept as they stand when it is written.
struct TBatchChoices {
    std::string OutputFolder; // "" beside each source
    TBatchFormat Format = TBatchFormat::AsSource;
};

// The choices in the file; the defaults for what is missing or cannot be read.
TBatchChoices LoadBatchChoices(const std::string& settingsFile);
// Writes the choices in place of earlier ones; false when the file could not be written (or is
// not a settings file of a size the program writes), which leaves it as it was.
bool SaveBatchChoices(const std::string& settingsFile, const TBatchChoices& choices);
