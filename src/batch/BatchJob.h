#pragma once
#include "batch/CorrectionFile.h"

#include <string>
#include <vector>

// A batch's settings and the result of one of its files.

enum class TBatchFormat { AsSource, Jpeg, Tiff, Png, Bmp, Avif, Jxl };

struct TBatchSettings {
    std::vector<std::string> Files;
    TCorrectionFile Correction;
    std::string OutputFolder; // "" writes beside each source
    TBatchFormat Format = TBatchFormat::AsSource;
    int JpegQuality = 90;   // 1..100, for JPEG, AVIF and JPEG XL output
    std::string Suffix;     // added to the name before the extension ("" for the same name)
    bool Overwrite = false; // replace outputs that exist (a source is never replaced)
    int Jobs = 0;           // workers; 0 for one per core
};

// NotStarted: a cancel came before a worker took the file.
enum class TBatchOutcome { Done, Skipped, Failed, NotStarted };

struct TBatchFileResult {
    std::string Source;
    std::string Output; // "" when no output name could be made
    TBatchOutcome Outcome = TBatchOutcome::Failed;
    std::string Reason;   // why it was skipped or failed
    std::string Notes;    // for a file done: what was converted or not carried over
    bool NoSpace = false; // failed because the disk (or the user's quota) was full
    // With a correction that measures each file: every region's result, the worst difference
    // and whether it is over the threshold.
    bool Measured = false;
    std::vector<TReferenceRow> Regions;
    double WorstDeltaE = 0;
    bool Flagged = false;
};
