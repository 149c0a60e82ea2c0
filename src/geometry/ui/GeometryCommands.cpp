#include "geometry/ui/GeometryCommands.h"

#include "base/Configuration.h"
#include "base/Progress.h"
#include "base/UserDialogs.h"
#include "correction/OperationEnding.h"
#include "geometry/DialogValues.h"
#include "geometry/Geometry.h"
#include "geometry/ui/GeometryHost.h"
#include "geometry/ui/ImageInformationForm.h"
#include "geometry/ui/ImageSizeForm.h"
#include "geometry/ui/ResolutionForm.h"

#include <QApplication>
#include <new>

namespace {

constexpr const char* kOutOfMemory = "Out of memory.";
constexpr int kGrayOperation = 6; // the gray conversion among the image operations

// Shows the busy cursor for its lifetime, so that every path restores the previous one.
class BusyCursor {
  public:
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

TGeometryCommands::TGeometryCommands(TGeometryHost& host, QObject* parent)
    : QObject(parent), host_(host) {}

bool TGeometryCommands::RunOperation(const char* caption, const Operation& operation,
                                     bool keepCorrected) {
    TDIBImage* source = host_.ActiveImage();
    if (!source) return false;
    std::unique_ptr<TDIBImage> result;
    uint8_t code;
    {
        BusyCursor busy;
        // The result is a new image until it is handed over, so a cancel never leaves the
        // window's image half done.
        ProgressRun progress(caption, true);
        code = operation(*source, result);
    }
    if (code == kGeometryOutOfMemory) ShowError(kOutOfMemory);
    if (code != kGeometryDone || !result) return false;

    result->Corrected = keepCorrected && source->Corrected;
    // The white and black points describe the same pixels whichever window the result goes to.
    result->WhitePoint = source->WhitePoint;
    result->BlackPoint = source->BlackPoint;
    if (host_.Configuration().CreateNewWindow)
        host_.OpenNewImage(std::move(result));
    else
        host_.ReplaceActiveImage(std::move(result), host_.NextNewImageName());
    return true;
}

void TGeometryCommands::RotateCommand(int direction) {
    RunOperation(
        "Rotating image",
        [direction](const TDIBImage& source, std::unique_ptr<TDIBImage>& result) {
            return RotateImage(source, direction, ProgressCallback, result);
        },
        true);
}

void TGeometryCommands::mnImageResizeClick() {
    TDIBImage* image = host_.ActiveImage();
    if (!image) return;
    int width = 0, height = 0;
    try {
        TImageSizeForm dialog(host_.Configuration(), host_.DialogParent());
        dialog.SetUp(image->Width(), image->Height(), image->Header->biXPelsPerMeter,
                     image->Header->biYPelsPerMeter);
        if (dialog.exec() != QDialog::Accepted) return;
        width = dialog.NewWidth();
        height = dialog.NewHeight();
    } catch (const std::bad_alloc&) {
        ShowError(kOutOfMemory);
        return;
    }
    RunOperation(
        "Resizing image",
        [width, height](const TDIBImage& source, std::unique_ptr<TDIBImage>& result) {
            return ResizeImage(source, width, height, ProgressCallback, result);
        },
        true);
}

void TGeometryCommands::CutFragmentCommand() {
    TDIBImage* image = host_.ActiveImage();
    if (!image) return;
    // Only the part of the rectangle that lies on the picture is cut.
    const TRect rect = ClipToPicture(host_.ActiveCutRect(), image->Width(), image->Height());
    if (IsEmptyRect(rect)) {
        ShowWarning("No cut rectangle selected");
        return;
    }
    const bool newWindow = host_.Configuration().CreateNewWindow;
    std::unique_ptr<TDIBImage> result;
    uint8_t code;
    {
        BusyCursor busy;
        ProgressRun progress("Cutting fragment", true);
        code = CutFragment(*image, rect, ProgressCallback, result);
    }
    if (code == kGeometryOutOfMemory) ShowError(kOutOfMemory);
    if (code != kGeometryDone || !result) return;

    host_.ClearActiveCutRect();
    result->Corrected = false;
    result->WhitePoint = image->WhitePoint;
    result->BlackPoint = image->BlackPoint;
    if (newWindow)
        host_.OpenNewImage(std::move(result));
    else
        host_.ReplaceActiveImage(std::move(result), host_.NextNewImageName());
}

void TGeometryCommands::mnConvertToGrayClick() {
    TDIBImage* image = host_.ActiveImage();
    if (!image) return;
    const TOperationSource kept = KeepOperationSource(*image);
    const bool newWindow = host_.Configuration().CreateNewWindow;
    bool done;
    std::unique_ptr<TDIBImage> copy;
    {
        BusyCursor busy;
        // The target: the window's own image, or a new image of its format that the conversion
        // fills completely (a copy of the pixels would be overwritten at once).
        if (newWindow) {
            copy = std::make_unique<TDIBImage>();
            if (!copy->AllocateLike(*image)) {
                ShowError(kOutOfMemory);
                return;
            }
            copy->WhitePoint = image->WhitePoint;
            copy->BlackPoint = image->BlackPoint;
        }
        TDIBImage& target = newWindow ? *copy : *image;
        // Cancel only for a new window: an image converted in place is never left half done.
        ProgressRun progress("Converting image to gray", newWindow);
        done = ConvertToGray(*image, target, ProgressCallback);
    }
    if (!done) return; // the new image goes with `copy`
    TDIBImage& target = newWindow ? *copy : *image;
    FinishOperationImage(target, kept, kGrayOperation, !newWindow);
    if (newWindow)
        host_.OpenNewImage(std::move(copy));
    else
        host_.ActiveImageChanged();
}

void TGeometryCommands::mnResolutionClick() {
    TDIBImage* image = host_.ActiveImage();
    if (!image) return;
    try {
        TResolutionForm dialog(host_.Configuration(), host_.DialogParent());
        dialog.SetUp(DpiOfPelsPerMeter(image->Header->biXPelsPerMeter),
                     DpiOfPelsPerMeter(image->Header->biYPelsPerMeter));
        if (dialog.exec() != QDialog::Accepted) return;
        // Only the recorded resolution changes: no new image, no repaint, Saved as it was.
        image->Header->biXPelsPerMeter = PelsPerMeterOfDpi(dialog.NewHorizontal());
        image->Header->biYPelsPerMeter = PelsPerMeterOfDpi(dialog.NewVertical());
    } catch (const std::bad_alloc&) {
        ShowError(kOutOfMemory);
    }
}

void TGeometryCommands::tbInformationClick() {
    TDIBImage* image = host_.ActiveImage();
    if (!image) return;
    try {
        TImageInformationForm dialog(host_.DialogParent());
        dialog.SetUp(*image->Header);
        dialog.exec();
    } catch (const std::bad_alloc&) {
        ShowError(kOutOfMemory);
    }
}
