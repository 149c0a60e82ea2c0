/*
 * Carries the panorama command through: it gathers the open images, runs the editor on them,
 * composes the result and opens it as a new document. The sources stay alive until the function
 * ends, because the form's arrangement only borrows their pixels.
 */
#include "panorama/ui/PanoramaCommands.h"

#include "base/UserDialogs.h"
#include "document/Workspace.h"

#include <QApplication>
#include <cstring>
#include <filesystem>

TPanoramaCommands::TPanoramaCommands(TWorkspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace) {
    RunEditor = [](TPanoramaForm& form) { return form.exec() == QDialog::Accepted; };
}

void TPanoramaCommands::mnPanoramaClick() {
    std::vector<TPanoramaSource> sources;
    for (const std::shared_ptr<TImageDocument>& document : ActiveFirst(workspace_))
        sources.push_back({std::filesystem::path(document->FileName).filename().string(),
                           document->Snapshot(), document->ColorProfile()});
    if (sources.empty()) return;
    TPanoramaForm form(workspace_.DialogParent());
    form.OnHelp = [this](int topic) { workspace_.ShowHelp(topic); };
    form.MakeThumbnailImage = [](const TDIBImage& image) {
        std::unique_ptr<TDIBImage> box = MakeThumbnail(image, 32, 32, 2, 2, true);
        if (!box) return QImage();
        // BGR888 has the byte order of a 24-bit DIB, so whole rows can be copied; only the pixel
        // bytes are taken, as the two row strides may differ.
        QImage picture(box->Width(), box->Height(), QImage::Format_BGR888);
        for (int y = 0; y < box->Height(); ++y)
            std::memcpy(picture.scanLine(y), box->TopRow(y), size_t(box->Width()) * 3);
        return picture;
    };
    form.SetupPanorama(sources);
    if (!RunEditor(form)) return;
    std::unique_ptr<TDIBImage> result;
    TIccBytes profile;
    int code;
    {
        TWorkspace::TBusyScope busy = workspace_.Busy();
        QApplication::setOverrideCursor(Qt::BusyCursor);
        code = form.Compose(result, profile);
        QApplication::restoreOverrideCursor();
    }
    // Code -2, when no included image has a frame with an area, ends the command without a message
    // or a new document.
    if (code == -1) {
        ShowError("Out of memory.");
    } else if (code == 0) {
        if (const auto document = workspace_.OpenNewDocument(std::move(result)))
            document->SetColorProfile(std::move(profile));
    }
}
