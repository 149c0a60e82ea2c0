#include "app/ui/CorrectionHostAdapter.h"

#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/UserDialogs.h"
#include "correction/OperationPanel.h"
#include "geometry/ui/GeometryCommands.h"

TDIBImage* TCorrectionHostAdapter::ActiveImage() {
    if (change_) return &change_->Image();
    std::shared_ptr<TImageDocument> document = frame_.ActiveDocument();
    if (!document) return nullptr;
    if (frame_.Config.CreateNewWindow) return &document->Image();
    // In place: the operation writes a copy, and the pixels it replaces become the undo step.
    TImageDocument::TChange change =
        document->BeginChange(ImageOperationName(frame_.Config.ImageOperation));
    if (!change) {
        ShowError("Out of memory.");
        return nullptr;
    }
    document_ = std::move(document);
    change_.emplace(std::move(change));
    return &change_->Image();
}

TRefRegionList* TCorrectionHostAdapter::ActiveRegions() {
    TfrmMDIChild* w = frame_.ActiveImageWindow();
    return w ? &w->Document().Regions : nullptr;
}
TRefRegionList* TCorrectionHostAdapter::ActiveAreas() {
    TfrmMDIChild* w = frame_.ActiveImageWindow();
    return w ? &w->Document().Areas : nullptr;
}

void TCorrectionHostAdapter::CutFragment() {
    frame_.GeometryCommands().CutFragmentCommand();
}

void TCorrectionHostAdapter::OpenNewImage(std::unique_ptr<TDIBImage> image) {
    // The result compares with the window it was made from.
    std::shared_ptr<TImageDocument> source = frame_.ActiveDocument();
    TfrmMDIChild* result = frame_.OpenNewImage(std::move(image));
    if (result && source) result->Document().Source = source;
}

void TCorrectionHostAdapter::ImageChangedInPlace() {
    if (change_) {
        change_->Commit();
        change_.reset();
        document_.reset();
    } else if (std::shared_ptr<TImageDocument> document = frame_.ActiveDocument()) {
        document->MarkChanged();
    }
}

void TCorrectionHostAdapter::SetBusy(bool busy) {
    if (busy) {
        if (!busy_) busy_ = std::make_unique<TWorkspace::TBusyScope>(frame_);
        return;
    }
    // Not busy is also said while a question waits in the middle of an operation: the change it
    // writes into stays until the operation has ended.
    busy_.reset();
}

void TCorrectionHostAdapter::OperationEnded() {
    // An operation that did not finish leaves the image as it was.
    change_.reset();
    document_.reset();
    busy_.reset();
}
int TCorrectionHostAdapter::CurrentTool() {
    return frame_.CurrentTool;
}
void TCorrectionHostAdapter::SelectTool(int kind) {
    frame_.SelectTool(kind);
}
QWidget* TCorrectionHostAdapter::PanelRoot() {
    return &frame_;
}

TBackgroundChoice TCorrectionHostAdapter::AskBackground(int) {
    switch (::AskBackground(frame_.Config)) {
    case TAnswer::Yes:
        return TBackgroundChoice::Special;
    case TAnswer::No:
        return TBackgroundChoice::Usual;
    default:
        return TBackgroundChoice::Cancel;
    }
}
