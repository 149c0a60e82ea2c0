/*
 * Answers the print commands from the main window's present state, asked anew at each call.
 */
#include "app/ui/FramePrintHost.h"

#include "app/ui/HelpWindow.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "print/PageFilling.h"

QWidget* TFramePrintHost::ParentWidget() {
    return &frame_;
}

TProgramConfiguration& TFramePrintHost::Configuration() {
    return frame_.Config;
}

// The active image comes first and the others follow in window order; without an active window the
// list is empty. Entries point at the windows' own images, so use them before an image is replaced
// or closed.
std::vector<TPrintHost::TOpenImage> TFramePrintHost::OpenImages(bool activeOnly) {
    std::vector<TOpenImage> images;
    TfrmMDIChild* active = frame_.ActiveImageWindow();
    if (!active) return images;
    images.push_back({active->FileName, &active->Image()});
    if (activeOnly) return images;
    for (TfrmMDIChild* window : frame_.ImageWindows())
        if (window != active) images.push_back({window->FileName, &window->Image()});
    return images;
}

std::string TFramePrintHost::PageFillingFile() {
    return PageFillingPathBeside(frame_.ConfigurationFile());
}

void TFramePrintHost::ShowHelp(int topic) {
    ShowHelpTopic(&frame_, topic);
}
