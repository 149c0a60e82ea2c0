#include "app/ui/CorrectionHostAdapter.h"

#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"

TDIBImage* TCorrectionHostAdapter::ActiveImage() {
    TfrmMDIChild* w = frame_.ActiveImageWindow();
    return w ? &w->Image() : nullptr;
}

// The image windows get their region and area lists with the drawing tools; until then the
// analysis sees none.
TRefRegionList* TCorrectionHostAdapter::ActiveRegions() {
    return nullptr;
}
TRefRegionList* TCorrectionHostAdapter::ActiveAreas() {
    return nullptr;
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
