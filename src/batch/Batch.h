#pragma once
#include "batch/BatchJob.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

// Many files corrected with one saved correction, in parallel, one file per worker. Each file is
// read, corrected and written through the same codecs and the same Repeat as the interactive
// commands; its messages are collected instead of shown. A source file is never written.

struct TBatchSummary {
    std::vector<TBatchFileResult> Files; // in the order of the settings' files
    int Done = 0, Skipped = 0, Failed = 0, NotStarted = 0;
    int Flagged = 0; // files measured with a region over the threshold
    bool Cancelled = false;
};

// Told what happens, from the worker threads (and from the calling thread for files refused
// before any worker starts): implementations must be thread-safe and must not block long.
class TBatchObserver {
  public:
    virtual ~TBatchObserver() = default;
    virtual void FileStarted(size_t index) { (void)index; }
    // Fraction of the file done, 0..1.
    virtual void FileProgress(size_t index, float fraction) { (void)index, (void)fraction; }
    virtual void FileFinished(size_t index, const TBatchFileResult& result) {
        (void)index, (void)result;
    }
};

// The output format's name for messages and the command line ("jpeg", "tiff", "png", "bmp",
// "avif", "jxl").
const char* BatchFormatName(TBatchFormat format);
// "jpeg"/"jpg", "tiff"/"tif", "png", "bmp", "avif", "jxl" in any letter case; false for anything
// else.
bool ParseBatchFormat(const std::string& text, TBatchFormat& format);

// The output file of a source: the output folder (or the source's), the source's name with the
// suffix, and the extension of the format (the source's own for AsSource).
std::string BatchOutputName(const std::string& source, const TBatchSettings& settings);

// Workers for `jobs` (0: one per core) and `files` files; at least 1.
int BatchWorkers(int jobs, size_t files);

// Runs the batch and returns when every file is done or, after `cancel` became true, when the
// files in progress are done (the others are reported as not started). Temporary files that an
// earlier run left behind for the outputs (when it was killed) are removed first. A file that
// failed for want of space is tried once more after the others, alone. The correction must hold the
// record of its operation (CorrectionIsComplete); otherwise every file fails.
TBatchSummary RunBatch(const TBatchSettings& settings, TBatchObserver* observer = nullptr,
                       const std::atomic<bool>* cancel = nullptr);

// One line about a file for the command line and the dialog's list: "done  a.jpg -> out/a.jpg",
// "skipped  b.jpg: ...", "failed  c.jpg: ...".
std::string BatchResultLine(const TBatchFileResult& result);
// The report of a batch that measured each file, as base + ".csv" and base + ".json": per file
// and region the measured mean and spread, the target, the result and the CIEDE2000 difference,
// and which files are flagged. False with a message naming the file that could not be written.
bool WriteMeasureReport(const TBatchSummary& summary, double threshold, const std::string& base,
                        std::string& message);

// For a batch whose correction measures each file: writes the report beside the outputs (the
// output folder, or the first file's folder) as tintwise-report.csv and .json, and answers the
// line that names them or says why they could not be written. "" for other batches.
std::string WriteBatchMeasureReport(const TBatchSettings& settings, const TBatchSummary& summary);

// "12 done, 1 skipped, 2 failed" (and ", 3 not started" or ", 1 flagged" when any,
// ", cancelled").
std::string BatchSummaryLine(const TBatchSummary& summary);
