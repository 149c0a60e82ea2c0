/*
 * Runs one correction over a list of files in two phases. The calling thread first settles every
 * output name and refuses or skips files in the order given; what remains goes into a queue that
 * the worker threads, the calling thread among them, empty through a shared atomic counter. Each
 * file's result lands in its own slot of the summary, so the slots need no lock, while the list of
 * files to retry has a mutex. Once the threads are joined, the calling thread retries files that
 * met a full disk, marks those a cancel left over and counts the outcomes.
 */
#include "batch/Batch.h"

#include "base/FileMessages.h"
#include "base/SafeFileWriter.h"
#include "batch/BatchFile.h"
#include "image/ImageFiles.h"
#include "image/PixelBlock.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* UsualExtension(TBatchFormat format) {
    switch (format) {
    case TBatchFormat::Jpeg:
        return ".jpg";
    case TBatchFormat::Tiff:
        return ".tif";
    case TBatchFormat::Png:
        return ".png";
    case TBatchFormat::Bmp:
        return ".bmp";
    case TBatchFormat::Avif:
        return ".avif";
    case TBatchFormat::Jxl:
        return ".jxl";
    default:
        return "";
    }
}

// The name a path goes by once links and dots are resolved, to tell whether two names are one
// file (also when the output does not exist yet).
std::string Identity(const std::string& path) {
    // weakly_canonical resolves the part of the path that exists and normalizes the rest. If that
    // fails, the absolute path is only tidied as text, with its links left unresolved.
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path).lexically_normal().string() : p.string();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // The status of the link itself is asked for, so a link whose target is gone still counts as
    // an existing output.
    return fs::exists(fs::symlink_status(path, ec));
}

// Whether a type of the program's table reads (or writes) files with this name's extension.
bool Handled(const std::string& fileName, bool forSaving) {
    const std::string ext = LowerExtension(fileName);
    // The batch writes PNG itself, with the source's colour profile, also with no window.
    if (forSaving && ext == ".png") return true;
    for (const TImageFileType& t : ImageFileTypes())
        if ((forSaving ? t.Save != nullptr : t.Load != nullptr) &&
            std::find(t.Extensions.begin(), t.Extensions.end(), ext) != t.Extensions.end())
            return true;
    return false;
}

// A file refused before a worker takes it: a type the program does not read, a file it may not
// read, or an output type it does not write.
bool Refused(const std::string& source, const std::string& output, std::string& reason) {
    // The order decides which reason is reported when several apply. With AsSource the output has
    // the source's extension, so a type that can be read but not written is refused by the last
    // check.
    if (!Handled(source, false)) {
        reason = UnknownImageTypeMessage(source, false);
        return true;
    }
    int error = 0;
    if (!CanReadFile(source, error)) {
        reason = ReadFailureMessage(source, error);
        return true;
    }
    if (!Handled(output, true)) {
        reason = UnknownImageTypeMessage(output, true);
        return true;
    }
    return false;
}

} // namespace

const char* BatchFormatName(TBatchFormat format) {
    switch (format) {
    case TBatchFormat::Jpeg:
        return "jpeg";
    case TBatchFormat::Tiff:
        return "tiff";
    case TBatchFormat::Png:
        return "png";
    case TBatchFormat::Bmp:
        return "bmp";
    case TBatchFormat::Avif:
        return "avif";
    case TBatchFormat::Jxl:
        return "jxl";
    default:
        return "as the source";
    }
}

bool ParseBatchFormat(const std::string& text, TBatchFormat& format) {
    std::string t = text;
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    static const std::map<std::string, TBatchFormat> names = {
        {"jpeg", TBatchFormat::Jpeg}, {"jpg", TBatchFormat::Jpeg}, {"tiff", TBatchFormat::Tiff},
        {"tif", TBatchFormat::Tiff},  {"png", TBatchFormat::Png},  {"bmp", TBatchFormat::Bmp},
        {"avif", TBatchFormat::Avif}, {"jxl", TBatchFormat::Jxl}};
    auto it = names.find(t);
    // An unknown name leaves the caller's format untouched.
    if (it == names.end()) return false;
    format = it->second;
    return true;
}

std::string BatchOutputName(const std::string& source, const TBatchSettings& settings) {
    const fs::path src(source);
    const fs::path folder =
        settings.OutputFolder.empty() ? src.parent_path() : fs::path(settings.OutputFolder);
    const std::string ext = settings.Format == TBatchFormat::AsSource
                                ? src.extension().string()
                                : std::string(UsualExtension(settings.Format));
    // Only the last extension is replaced: in/a.b.png with the suffix "_new" and the format Jpeg
    // becomes in/a.b_new.jpg.
    return (folder / (src.stem().string() + settings.Suffix + ext)).string();
}

int BatchWorkers(int jobs, size_t files) {
    // hardware_concurrency may answer 0 when the number is unknown, hence the floor of 1. With
    // jobs 0 on 8 cores, 3 files get 3 workers; with no files the answer is 1.
    int workers = jobs > 0 ? jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    workers = int(std::min<size_t>(size_t(workers), std::max<size_t>(files, 1)));
    return std::max(workers, 1);
}

TBatchSummary RunBatch(const TBatchSettings& settings, TBatchObserver* observer,
                       const std::atomic<bool>* cancel) {
    TBatchSummary summary;
    // Taken before any work, so that the cleanup of stale temporaries below can compare against
    // the start of this run.
    const std::time_t started = std::time(nullptr);
    const size_t count = settings.Files.size();
    // Sized once here and never resized: the workers write to different elements at the same time,
    // which a reallocation would break.
    summary.Files.resize(count);
    std::vector<std::string> outputs(count);
    std::vector<bool> toDo(count, false);

    // Records and reports a file that no worker handles. It runs on the calling thread, before the
    // workers start or after they are joined.
    auto finish = [&](size_t i, TBatchOutcome outcome, const std::string& reason) {
        TBatchFileResult& r = summary.Files[i];
        r.Source = settings.Files[i];
        r.Output = outputs[i];
        r.Outcome = outcome;
        r.Reason = reason;
        if (observer) observer->FileFinished(i, r);
    };

    std::string correctionProblem;
    const bool complete = CorrectionIsComplete(settings.Correction, correctionProblem);

    // Every source's identity first, so that no output can land on any of them.
    std::map<std::string, size_t> sources;
    for (size_t i = 0; i < count; ++i)
        sources.emplace(Identity(settings.Files[i]), i);

    // An output folder that cannot be made fails every file with the system's reason (a
    // read-only disk, no permission), not with a later "no such file".
    std::string folderProblem;
    // No folder is made for an incomplete correction, since every file then fails anyway.
    if (!settings.OutputFolder.empty() && complete) {
        std::error_code ec;
        fs::create_directories(settings.OutputFolder, ec);
        // An error does not matter if the folder is there all the same. The text starts with a
        // colon because it is appended to "Cannot write the file" and the output's name.
        if (ec && !fs::is_directory(settings.OutputFolder))
            folderProblem = ": the output folder " + settings.OutputFolder + " cannot be made (" +
                            ErrorReason(ec.value(), ec.message()) + ").";
    }

    // Names and the rules about them are settled before any worker starts, in the order given.
    std::map<std::string, size_t> claimed;
    for (size_t i = 0; i < count; ++i) {
        const std::string& source = settings.Files[i];
        outputs[i] = BatchOutputName(source, settings);
        std::string reason;
        if (!complete) {
            finish(i, TBatchOutcome::Failed,
                   "The correction cannot be applied: " + correctionProblem + ".");
            continue;
        }
        if (!folderProblem.empty()) {
            finish(i, TBatchOutcome::Failed, "Cannot write the file " + outputs[i] + folderProblem);
            continue;
        }
        if (Refused(source, outputs[i], reason)) {
            finish(i, TBatchOutcome::Failed, reason);
            continue;
        }
        const std::string id = Identity(outputs[i]);
        // Checked whatever Overwrite says. Without a folder or suffix, a.jpg kept as jpg would be
        // its own output and fails here; so does an output that is some other file of the batch.
        if (sources.count(id)) {
            finish(i, TBatchOutcome::Failed,
                   "The output " + outputs[i] +
                       " would replace a source file; choose another output folder or a suffix.");
            continue;
        }
        if (auto it = claimed.find(id); it != claimed.end()) {
            finish(i, TBatchOutcome::Failed,
                   "The output " + outputs[i] + " is already written for " +
                       settings.Files[it->second] + ".");
            continue;
        }
        // Claimed before the test for an existing file, so even a skipped file holds its name.
        // When a/x.jpg and b/x.jpg go to one folder, the second fails whether the first is written
        // or skipped.
        claimed.emplace(id, i);
        if (!settings.Overwrite && Exists(outputs[i])) {
            finish(i, TBatchOutcome::Skipped, "The output " + outputs[i] + " exists.");
            continue;
        }
        toDo[i] = true;
    }

    std::vector<size_t> queue;
    // What a run that was killed left of these outputs (not what another run writes now), one
    // pass over each output folder.
    std::map<std::string, std::set<std::string>> outputsByFolder;
    for (size_t i = 0; i < count; ++i)
        if (toDo[i]) {
            queue.push_back(i);
            const fs::path output(outputs[i]);
            const std::string folder = output.parent_path().string();
            outputsByFolder[folder.empty() ? "." : folder].insert(output.filename().string());
        }
    // Must come before the workers start, while none of this run's own temporaries exist yet.
    for (const auto& [folder, names] : outputsByFolder)
        SafeFileWriter::RemoveStaleTemporaries(folder, names, started);
    const int workers = BatchWorkers(settings.Jobs, queue.size());
    std::atomic<size_t> next{0};
    // Files that found the disk full while others were written beside them: tried again alone.
    std::mutex retryMutex;
    std::vector<size_t> retry;
    // Replaces the whole result, so a second attempt leaves nothing of the first, its NoSpace mark
    // included. Without an observer the progress function stays empty.
    auto correct = [&](size_t i) {
        std::function<void(float)> progress;
        if (observer) progress = [observer, i](float f) { observer->FileProgress(i, f); };
        summary.Files[i] = CorrectBatchFile(settings.Files[i], outputs[i], settings, progress);
    };
    auto work = [&] {
        // A worker's next picture is most often as large as its last: it writes into its blocks.
        PixelBlockReuse reuse;
        for (;;) {
            // Cancel is tested before an index is taken, so a taken file is always carried through
            // and the counter tells exactly which files were not reached.
            if (cancel && cancel->load()) return;
            const size_t k = next.fetch_add(1);
            if (k >= queue.size()) return;
            const size_t i = queue[k];
            if (observer) observer->FileStarted(i);
            correct(i);
            // The file is not reported as finished yet; the retry pass does that, so the observer
            // hears it once. A lone worker had the disk to itself, so its failure stands.
            if (summary.Files[i].NoSpace && workers > 1) {
                std::lock_guard lock(retryMutex);
                retry.push_back(i);
                continue;
            }
            if (observer) observer->FileFinished(i, summary.Files[i]);
        }
    };
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread is a worker too: with 4 workers, 3 threads are
    // started.
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(work);
    work();
    // After the joins, the retry list and the results can be read without a lock.
    for (std::thread& t : threads)
        t.join();
    // Workers add files as they fail; sorting brings back the order of the settings.
    std::sort(retry.begin(), retry.end());
    for (size_t i : retry) {
        // After a cancel the first attempt's failure stands and is still reported, so no file that
        // was started goes without its FileFinished.
        if (!(cancel && cancel->load())) correct(i);
        if (observer) observer->FileFinished(i, summary.Files[i]);
    }

    // Files no worker took because of a cancel.
    const size_t taken = std::min(next.load(), queue.size());
    // Each worker that finds the queue empty still raises the counter: 3 files and 2 workers end
    // at 5, cut to 3. If a cancel stops the run after 2 of 5, positions 2 to 4 are marked. A
    // cancel that leaves no file over does not set Cancelled.
    for (size_t k = taken; k < queue.size(); ++k) {
        summary.Cancelled = true;
        finish(queue[k], TBatchOutcome::NotStarted, "the batch was cancelled before this file.");
    }
    // The four outcome counts add up to the number of files; Flagged is counted besides, on top of
    // a file's outcome.
    for (const TBatchFileResult& r : summary.Files) {
        (r.Outcome == TBatchOutcome::Done         ? summary.Done
         : r.Outcome == TBatchOutcome::Skipped    ? summary.Skipped
         : r.Outcome == TBatchOutcome::NotStarted ? summary.NotStarted
                                                  : summary.Failed)++;
        if (r.Flagged) ++summary.Flagged;
    }
    return summary;
}

std::string BatchResultLine(const TBatchFileResult& r) {
    switch (r.Outcome) {
    case TBatchOutcome::Done:
        return "done     " + r.Source + " -> " + r.Output +
               (r.Notes.empty() ? "" : " (" + r.Notes + ")") +
               (!r.Measured ? ""
                            : ", worst " + DeltaEText(r.WorstDeltaE) +
                                  (r.Flagged ? " over the threshold: flagged" : ""));
    case TBatchOutcome::Skipped:
        return "skipped  " + r.Source + ": " + r.Reason;
    case TBatchOutcome::NotStarted:
        return "not started  " + r.Source + ": " + r.Reason;
    default:
        return "failed   " + r.Source + ": " + r.Reason;
    }
}

std::string BatchSummaryLine(const TBatchSummary& s) {
    // The first three counts appear even when zero, the others only when there is something to
    // tell.
    return std::to_string(s.Done) + " done, " + std::to_string(s.Skipped) + " skipped, " +
           std::to_string(s.Failed) + " failed" +
           (s.NotStarted ? ", " + std::to_string(s.NotStarted) + " not started" : "") +
           (s.Flagged ? ", " + std::to_string(s.Flagged) + " flagged" : "") +
           (s.Cancelled ? ", cancelled" : "");
}
