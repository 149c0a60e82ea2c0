/*
 * Runs the commands that resize, rotate, cut or gray the active picture, edit its resolution or
 * show its data. Rotating, resizing and cutting compute a new image from a snapshot under a busy
 * scope with cancellable progress, then pass it to Deliver, which opens a new document or replaces
 * the active one as the configuration says. Gray conversion makes that choice before it starts,
 * since it decides which image is written. Changes made in place go through a document change,
 * which takes effect only with Commit.
 */
#include "geometry/ui/GeometryCommands.h"

#include "base/Configuration.h"
#include "base/Progress.h"
#include "base/UserDialogs.h"
#include "correction/OperationEnding.h"
#include "document/Workspace.h"
#include "geometry/DialogValues.h"
#include "geometry/Geometry.h"
#include "geometry/ui/ImageInformationForm.h"
#include "geometry/ui/ImageSizeForm.h"
#include "geometry/ui/ResolutionForm.h"
#include "image/ColorProfile.h"

#include <QApplication>
#include <algorithm>
#include <new>

namespace {

constexpr const char* kOutOfMemory = "Out of memory.";
constexpr int kGrayOperation = 6; // the gray conversion among the image operations

// Shows the busy cursor for its lifetime, so that every path restores the previous one.
class BusyCursor {
  public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy of this
    // object would restore twice, hence the deleted copying.
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Ends the progress run on every path.
class ProgressRun {
  public:
    ProgressRun(const char* caption, bool cancellable) { BeginProgress(caption, cancellable); }
    ~ProgressRun() { EndProgress(); }
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;
};

} // namespace

TGeometryCommands::TGeometryCommands(TWorkspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace) {}

// Takes ownership of the finished image. With CreateNewWindow set the active document stays as it
// was; otherwise its image is replaced under a fresh name, with `step` as the name of the step. If
// no document is active in that case, the result is simply freed.
void TGeometryCommands::Deliver(std::unique_ptr<TDIBImage> result, const char* step) {
    if (workspace_.Configuration().CreateNewWindow)
        workspace_.OpenNewDocument(std::move(result));
    else if (std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument())
        document->Replace(std::move(result), workspace_.NextNewImageName(), step);
}

// Common course of the operations that build a new image. Returns true only when a result was
// handed to Deliver; no document, a cancel and a failure all give false, and of these only lack of
// memory shows a message.
bool TGeometryCommands::RunOperation(const char* caption, const char* step,
                                     const Operation& operation, bool keepCorrected) {
    std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument();
    if (!document) return false;
    // The progress window lets events in: the operation reads a snapshot, which no window
    // can free or change meanwhile.
    const std::shared_ptr<const TDIBImage> source = document->Snapshot();
    std::unique_ptr<TDIBImage> result;
    uint8_t code;
    {
        // The block ends before any message appears: the progress run closes first, then the busy
        // scope, and the cursor is restored last, in reverse order of construction.
        BusyCursor busy;
        TWorkspace::TBusyScope scope = workspace_.Busy();
        // The result is a new image until it is handed over, so a cancel never leaves the
        // window's image half done.
        ProgressRun progress(caption, true);
        code = operation(*source, result);
    }
    if (code == kGeometryOutOfMemory) ShowError(kOutOfMemory);
    // A cancel also ends here, silently, and a partly built result is freed with its pointer.
    if (code != kGeometryDone || !result) return false;

    // The mark survives only if the caller allows it and the source had it: with keepCorrected
    // true, an uncorrected source still gives an uncorrected result.
    result->Corrected = keepCorrected && source->Corrected;
    // The white and black points describe the same pixels whichever window the result goes to.
    result->WhitePoint = source->WhitePoint;
    result->BlackPoint = source->BlackPoint;
    Deliver(std::move(result), step);
    return true;
}

// `direction` 0, 1 and 2 stand for 90°, 180° and 270°. The clamp guards only the lookup of the
// step name, so 5 would be named "Rotate 270°", while RotateImage receives the number as it was
// given.
void TGeometryCommands::RotateCommand(int direction) {
    static const char* const steps[] = {"Rotate 90°", "Rotate 180°", "Rotate 270°"};
    RunOperation(
        "Rotating image", steps[std::clamp(direction, 0, 2)],
        [direction](const TDIBImage& source, std::unique_ptr<TDIBImage>& result) {
            return RotateImage(source, direction, ProgressCallback, result);
        },
        true);
}

void TGeometryCommands::mnImageResizeClick() {
    std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument();
    if (!document) return;
    const TDIBImage& image = document->Image();
    int width = 0, height = 0;
    try {
        // The dialog can run out of memory while it is built, so the try block covers it alone;
        // the operation reports the same failure through its code. The size is copied out because
        // the dialog is gone by the time the resize runs.
        TImageSizeForm dialog(workspace_.Configuration(), workspace_.DialogParent());
        dialog.SetUp(image.Width(), image.Height(), image.Header->biXPelsPerMeter,
                     image.Header->biYPelsPerMeter);
        if (dialog.exec() != QDialog::Accepted) return;
        width = dialog.NewWidth();
        height = dialog.NewHeight();
    } catch (const std::bad_alloc&) {
        ShowError(kOutOfMemory);
        return;
    }
    RunOperation(
        "Resizing image", "Resize",
        [width, height](const TDIBImage& source, std::unique_ptr<TDIBImage>& result) {
            return ResizeImage(source, width, height, ProgressCallback, result);
        },
        true);
}

// True means the command was dealt with, which includes the warning about a missing selection;
// false means no document, a cancel or a failure.
bool TGeometryCommands::CutFragmentCommand() {
    std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument();
    if (!document) return false;
    const std::shared_ptr<const TDIBImage> image = document->Snapshot();
    // Only the part of the rectangle that lies on the picture is cut.
    const TRect rect = ClipToPicture(document->CutRect, image->Width(), image->Height());
    if (IsEmptyRect(rect)) {
        ShowWarning("No cut rectangle selected");
        return true;
    }
    std::unique_ptr<TDIBImage> result;
    uint8_t code;
    {
        BusyCursor busy;
        TWorkspace::TBusyScope scope = workspace_.Busy();
        ProgressRun progress("Cutting fragment", true);
        code = CutFragment(*image, rect, ProgressCallback, result);
    }
    if (code == kGeometryOutOfMemory) ShowError(kOutOfMemory);
    if (code != kGeometryDone || !result) return false;

    // The selection is cleared only after a successful cut, so after a cancel or a failure the
    // user still has the rectangle and can try again.
    document->CutRect = {};
    document->Refresh();
    // Unlike a rotated or resized picture, a fragment does not inherit the mark from its source.
    result->Corrected = false;
    result->WhitePoint = image->WhitePoint;
    result->BlackPoint = image->BlackPoint;
    Deliver(std::move(result), "Cut fragment");
    return true;
}

void TGeometryCommands::mnConvertToGrayClick() {
    std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument();
    if (!document) return;
    const std::shared_ptr<const TDIBImage> image = document->Snapshot();
    // Taken before any pixel changes, because the conversion in place overwrites the values it
    // reads, and FinishOperationImage needs this record of the source afterwards.
    const TOperationSource kept = KeepOperationSource(*image);
    const bool newWindow = workspace_.Configuration().CreateNewWindow;
    if (newWindow) {
        // A new image of the format, which the conversion fills completely (a copy of the
        // pixels would be overwritten at once).
        auto copy = std::make_unique<TDIBImage>();
        // AllocateLike is followed by copying the white and black points by hand, as the new image
        // has to carry those of its source.
        if (!copy->AllocateLike(*image)) {
            ShowError(kOutOfMemory);
            return;
        }
        copy->WhitePoint = image->WhitePoint;
        copy->BlackPoint = image->BlackPoint;
        bool done;
        {
            BusyCursor busy;
            TWorkspace::TBusyScope scope = workspace_.Busy();
            ProgressRun progress("Converting image to gray", true);
            done = ConvertToGray(*image, *copy, ProgressCallback);
        }
        // A cancelled conversion frees the copy here, and no window is opened.
        if (!done) return;
        FinishOperationImage(*copy, kept, kGrayOperation, false);
        workspace_.OpenNewDocument(std::move(copy));
        return;
    }
    TImageDocument::TChange change = document->BeginChange("Convert to Grayscale");
    if (!change) {
        ShowError(kOutOfMemory);
        return;
    }
    {
        BusyCursor busy;
        TWorkspace::TBusyScope scope = workspace_.Busy();
        // No cancel in place: an image converted in place is never left half done.
        ProgressRun progress("Converting image to gray", false);
        // Source and target are the same image here. Returning on failure skips Commit, so the
        // change is dropped and the document keeps its previous pixels.
        if (!ConvertToGray(change.Image(), change.Image(), ProgressCallback)) return;
    }
    // Has to come before Commit, so that what it sets belongs to the same step as the gray pixels.
    FinishOperationImage(change.Image(), kept, kGrayOperation, true);
    change.Commit();
}

void TGeometryCommands::mnResolutionClick() {
    std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument();
    if (!document) return;
    try {
        TResolutionForm dialog(workspace_.Configuration(), workspace_.DialogParent());
        const TBitmapInfoHeader& header = *document->Image().Header;
        // The header stores pixels per metre while the dialog works in dots per inch, so values
        // are converted on the way in and back again on the way out; 300 dpi is about 11811 pixels
        // per metre.
        dialog.SetUp(DpiOfPelsPerMeter(header.biXPelsPerMeter),
                     DpiOfPelsPerMeter(header.biYPelsPerMeter));
        if (dialog.exec() != QDialog::Accepted) return;
        // Only the recorded resolution changes; it is a change to save like any other.
        TImageDocument::TChange change = document->BeginChange("Resolution");
        if (!change) {
            ShowError(kOutOfMemory);
            return;
        }
        change.Image().Header->biXPelsPerMeter = PelsPerMeterOfDpi(dialog.NewHorizontal());
        change.Image().Header->biYPelsPerMeter = PelsPerMeterOfDpi(dialog.NewVertical());
        change.Commit();
    } catch (const std::bad_alloc&) {
        ShowError(kOutOfMemory);
    }
}

// Reads the header and the profile for display only, so no change is opened and the dialog's
// result is ignored.
void TGeometryCommands::tbInformationClick() {
    std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument();
    if (!document) return;
    try {
        TImageInformationForm dialog(workspace_.DialogParent());
        dialog.SetUp(*document->Image().Header);
        dialog.SetProfile(ProfileCaption(document->ColorProfile()));
        dialog.exec();
    } catch (const std::bad_alloc&) {
        ShowError(kOutOfMemory);
    }
}
