/*
 * Carries out the geometry commands' requests on the frame's active image window. The window is
 * looked up anew in each call, so two calls in a row may reach different windows if another was
 * activated between them.
 */
#include "app/ui/FrameGeometryHost.h"

#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"

TFrameGeometryHost::TFrameGeometryHost(TfrmMDIParent& frame) : QObject(&frame), frame_(frame) {}

TDIBImage* TFrameGeometryHost::ActiveImage() {
    TfrmMDIChild* window = frame_.ActiveImageWindow();
    return window ? &window->Image() : nullptr;
}

// Without an active window the answer is a default rectangle, not an error.
TRect TFrameGeometryHost::ActiveCutRect() {
    TfrmMDIChild* window = frame_.ActiveImageWindow();
    return window ? TRect(window->CutRect) : TRect{};
}

void TFrameGeometryHost::ClearActiveCutRect() {
    if (TfrmMDIChild* window = frame_.ActiveImageWindow()) {
        window->CutRect = {};
        window->viewport()->update();
    }
}

void TFrameGeometryHost::OpenNewImage(std::unique_ptr<TDIBImage> image) {
    frame_.OpenNewImage(std::move(image));
}

std::string TFrameGeometryHost::NextNewImageName() {
    return frame_.NextNewImageName();
}

void TFrameGeometryHost::ReplaceActiveImage(std::unique_ptr<TDIBImage> image,
                                            const std::string& name) {
    // The image is owned here: with no active window it is freed on return.
    if (TfrmMDIChild* window = frame_.ActiveImageWindow()) {
        window->ReplaceImage(std::move(image), name);
        window->UpdateCaption();
    }
}

void TFrameGeometryHost::ActiveImageChanged() {
    if (TfrmMDIChild* window = frame_.ActiveImageWindow()) {
        // Clearing Saved marks the picture as changed; the repaint then shows the new pixels.
        window->Saved = false;
        window->viewport()->update();
    }
}

TProgramConfiguration& TFrameGeometryHost::Configuration() {
    return frame_.Config;
}

QWidget* TFrameGeometryHost::DialogParent() {
    return &frame_;
}
