#include "batch/BatchFile.h"

#include "base/FileMessages.h"
#include "base/Progress.h"
#include "base/UserDialogs.h"
#include "correction/JointAnalysis.h"
#include "correction/ProfileSpace.h"
#include "image/DIBImage.h"
#include "image/ImageFiles.h"
#include "image/ImageSave.h"
#include "image/LoadNotes.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>

namespace {

// A worker's answers to what the codecs and operations would ask the user: the first message is
// kept as the file's reason, the JPEG quality is the batch's, every question is answered "No".
class TWorkerDialogs final : public UserDialogs {
  public:
    explicit TWorkerDialogs(int quality) : quality_(uint8_t(quality)) {}
    std::string Message;
    std::string Warning;

    void ShowError(const std::string& text) override { Keep(Message, text); }
    void ShowWarning(const std::string& text) override { Keep(Warning, text); }
    void ShowInformation(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return false; }
    bool AskWarningYesNo(const std::string&) override { return false; }
    bool AskJpegQuality(uint8_t& quality) override {
        quality = quality_;
        return true;
    }
    TAnswer AskYesNoCancel(const std::string&, const std::string&) override {
        return TAnswer::Cancel;
    }
    bool AskOpenImageName(const std::string&, int&, std::string&) override { return false; }
    bool AskSaveImageName(const std::string&, int&, std::string&) override { return false; }

  private:
    static void Keep(std::string& slot, const std::string& text) {
        if (slot.empty()) slot = text;
    }
    uint8_t quality_;
};

// Progress of one step of the file (reading, correcting, writing), mapped into its share.
class TWorkerProgress final : public ProgressSink {
  public:
    explicit TWorkerProgress(const std::function<void(float)>& report) : report_(report) {}
    void Step(float from, float to) { from_ = from, to_ = to; }
    void Begin(const std::string&, bool) override {}
    bool Step(float fraction) override {
        if (report_) report_(from_ + (to_ - from_) * fraction);
        return true; // a file once begun is finished; cancel waits for it
    }
    void End() override {}

  private:
    const std::function<void(float)>& report_;
    float from_ = 0, to_ = 1;
};

// Installs the worker's dialogs and progress for this thread and takes them back.
class TWorkerScope {
  public:
    TWorkerScope(UserDialogs* dialogs, ProgressSink* sink)
        : dialogs_(SetThreadUserDialogs(dialogs)), sink_(SetThreadProgressSink(sink)) {}
    ~TWorkerScope() {
        SetThreadUserDialogs(dialogs_);
        SetThreadProgressSink(sink_);
    }

  private:
    UserDialogs* dialogs_;
    ProgressSink* sink_;
};

// What the operations ask of a window, answered for an image that has none: no regions or
// areas, nothing to ask, the result stays in the image.
class TWorkerHost final : public TOperationHost {
  public:
    explicit TWorkerHost(TDIBImage& image) : image_(image) {}
    void SetBusy(bool) override {}
    TBackgroundChoice AskBackground(int) override { return TBackgroundChoice::Cancel; }
    TDIBImage* ActiveImage() override { return &image_; }
    TReferenceInput ActiveReferences() override { return {}; }
    void OpenNewImage(std::unique_ptr<TDIBImage>) override {}
    void ImageChangedInPlace() override {}
    void GammaApplied() override {}
    void SetWaitCursor(bool) override {}
    int CurrentTool() override { return 0; }

  private:
    TDIBImage& image_;
};

std::string FileNameOnly(const std::string& fileName) {
    return std::filesystem::path(fileName).filename().string();
}

// "Measure each file": the regions measured in this picture, every reference solved together,
// the picture corrected in place and the regions' results kept in the file's result. False with
// the reason when a region lies outside the picture.
bool MeasureAndCorrect(TDIBImage& image, const std::vector<uint8_t>& profile,
                       const TMeasureEachFile& m, const std::string& source,
                       TBatchFileResult& result, std::string& reason) {
    int colorNumber = 0;
    for (const TAnalysisRegion& r : m.Regions) {
        const std::string name = r.Kind == akRefWhite   ? "White"
                                 : r.Kind == akRefBlack ? "Black"
                                 : r.Kind == akRefGray  ? "Gray"
                                                        : "Color " + std::to_string(++colorNumber);
        if (r.Rect.Left < 0 || r.Rect.Top < 0 || r.Rect.Right > image.Width() ||
            r.Rect.Bottom > image.Height()) {
            reason = "The region " + name + " (" + std::to_string(r.Rect.Left) + ", " +
                     std::to_string(r.Rect.Top) + ")-(" + std::to_string(r.Rect.Right) + ", " +
                     std::to_string(r.Rect.Bottom) + ") lies outside " + FileNameOnly(source) +
                     " (" + std::to_string(image.Width()) + " x " + std::to_string(image.Height()) +
                     " pixels).";
            return false;
        }
    }
    TProgramConfiguration config;
    SetDefaultConfiguration(config);
    config.WhiteLevel = m.WhiteLevel, config.BlackLevel = m.BlackLevel;
    config.WhiteHuesContrast = m.WhiteHuesContrast, config.BlackHuesContrast = m.BlackHuesContrast;
    config.WhiteSheet = m.WhiteSheet, config.BlackPaint = m.BlackPaint;
    config.RefColorMode = m.RefColorMode;
    config.Gamma = 1.0f;
    TReferenceSettings settings;
    // Differences are judged in the picture's own colours.
    const std::optional<TColorSpace> space = ColorSpaceOfProfile(profile);
    settings.Space = space ? &*space : nullptr;
    settings.Analysis = acTogether;
    settings.Threshold = m.Threshold;
    settings.GrayLevel = m.GrayLevel;
    TReferenceInput input;
    input.Image = &image;
    input.Regions = m.Regions;
    TCorrectionParams params;
    params.AutoPermitted = m.AutoPermitted && !image.Corrected;
    std::string contradiction;
    if (!AnalyseReferencesTogether(input, config, settings, params, &contradiction)) {
        reason = "Out of memory.";
        return false;
    }
    const TReferenceReport report =
        ReportReferences(input, config, settings, params, acTogether, contradiction);
    ApplyCorrection(image, image, params, ProgressCallback);
    const TTableSet& t = params.LevelTables;
    image.WhitePoint = {t.Blue[image.WhitePoint.Blue], t.Green[image.WhitePoint.Green],
                        t.Red[image.WhitePoint.Red]};
    image.BlackPoint = {t.Blue[image.BlackPoint.Blue], t.Green[image.BlackPoint.Green],
                        t.Red[image.BlackPoint.Red]};
    image.Corrected = true;
    result.Measured = true;
    result.Regions = report.Rows;
    result.WorstDeltaE = report.WorstDeltaE;
    result.Flagged = report.WorstDeltaE > m.Threshold;
    return true;
}

} // namespace

TBatchFileResult CorrectBatchFile(const std::string& source, const std::string& output,
                                  const TBatchSettings& settings,
                                  const std::function<void(float)>& progress) {
    TBatchFileResult result;
    result.Source = source;
    result.Output = output;
    TWorkerDialogs dialogs(settings.JpegQuality);
    TWorkerProgress sink(progress);
    TWorkerScope scope(&dialogs, &sink);
    auto fail = [&](const std::string& fallback) {
        result.Outcome = TBatchOutcome::Failed;
        result.Reason = !dialogs.Message.empty() ? dialogs.Message : fallback;
        return result;
    };
    try {
        // Reading, through the codec of the source's extension.
        sink.Step(0.0f, 0.4f);
        std::unique_ptr<TDIBImage> image;
        TLoadNotes loadNotes;
        TakeLoadNote();
        const bool read = LoadImageFile(source, image, &loadNotes);
        if (!read || !image) return fail("The file " + FileNameOnly(source) + " cannot be read.");
        // A damaged picture is not corrected into a file that looks whole.
        if (loadNotes.Damaged)
            return fail(!dialogs.Warning.empty()
                            ? dialogs.Warning
                            : "The file " + FileNameOnly(source) + " is damaged or incomplete.");
        std::vector<std::string> notes;
        if (std::string note = TakeLoadNote(); !note.empty()) notes.push_back(note);

        // Correcting, exactly as Repeat does in place, or measured anew in this file.
        sink.Step(0.4f, 0.7f);
        TProgramConfiguration config;
        config.ImageOperation = uint8_t(settings.Correction.Operation);
        config.FilterPasses = uint8_t(settings.Correction.FilterPasses);
        config.CreateNewWindow = false;
        if (settings.Correction.Measure && settings.Correction.Operation == ioCorrectImage) {
            std::string reason;
            if (!MeasureAndCorrect(*image, loadNotes.IccProfile, *settings.Correction.Measure,
                                   source, result, reason))
                return fail(reason);
        } else {
            TWorkerHost host(*image);
            TCorrectionOperations operations(config, host);
            operations.Remembered = settings.Correction.Remembered;
            operations.RepeatRequested = true;
            if (!operations.RunOperation(settings.Correction.Operation))
                return fail("The correction could not be applied to " + FileNameOnly(source) + ".");
        }

        // Writing, with the source's profile and metadata, as the window's Save As writes.
        sink.Step(0.7f, 1.0f);
        std::string metadataProblem;
        TSaveExtras extras;
        extras.CorePng = true;
        extras.IccProfile = std::move(loadNotes.IccProfile);
        extras.Metadata = ReadImageMetadata(source, metadataProblem);
        if (!metadataProblem.empty()) notes.push_back(metadataProblem);
        std::string saveNote;
        config.JpegQuality = uint8_t(settings.JpegQuality);
        errno = 0;
        const bool written = SaveImageFileWithExtras(output, *image, config, extras, saveNote);
        const int writeError = errno; // the system's reason, when the write or the rename failed
        if (!written) {
            result.NoSpace = writeError == ENOSPC || writeError == EDQUOT;
            return fail("The file " + output + " could not be written.");
        }
        if (!saveNote.empty()) notes.push_back(saveNote);
        for (const std::string& n : notes)
            result.Notes += (result.Notes.empty() ? "" : "; ") + n;
        result.Outcome = TBatchOutcome::Done;
        if (progress) progress(1.0f);
        return result;
    } catch (const std::bad_alloc&) {
        return fail("Out of memory.");
    }
}
