#pragma once
#include "batch/BatchJob.h"

#include <functional>

// One file of a batch on the calling (worker) thread: read, corrected with the saved correction
// through the correction operations' Repeat, written to `output`. The checks of names and of
// existing outputs are made before; this only does the work. `progress` gets 0..1.
TBatchFileResult CorrectBatchFile(const std::string& source, const std::string& output,
                                  const TBatchSettings& settings,
                                  const std::function<void(float)>& progress);
