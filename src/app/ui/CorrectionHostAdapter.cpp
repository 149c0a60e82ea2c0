#include "app/ui/CorrectionHostAdapter.h"

#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/UserDialogs.h"
#include "geometry/ui/GeometryCommands.h"

TDIBImage* TCorrectionHostAdapter::ActiveImage() {
    TfrmMDIChild* w = frame_.ActiveImageWindow();
    return w ? &w->Image() : nullptr;
}

TRefRegionList* TCorrectionHostAdapter::ActiveRegions() {
    TfrmMDIChild* w = frame_.ActiveImageWindow();
    return w ? &w->Regions : nullptr;
}
TRefRegionList* TCorrectionHostAdapter::ActiveAreas() {
    TfrmMDIChild* w = frame_.ActiveImageWindow();
    return w ? &w->Areas : nullptr;
}

void TCorrectionHostAdapter::CutFragment() {
    frame_.GeometryCommands().CutFragmentCommand();
}

void TCorrectionHostAdapter::OpenNewImage(std::unique_ptr<TDIBImage> image) {
    frame_.OpenNewImage(std::move(image));
}

void TCorrectionHostAdapter::ImageChangedInPlace() {
    if (TfrmMDIChild* w = frame_.ActiveImageWindow()) {
        w->Saved = false;
        w->UpdateCaption();
        w->viewport()->update();
    }
}

void TCorrectionHostAdapter::SetBusy(bool busy) {
    frame_.Busy = busy;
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
