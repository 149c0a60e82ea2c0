#include "panorama/ui/PanoramaCommands.h"

#include "base/UserDialogs.h"

#include <QApplication>
#include <cstring>

TPanoramaCommands::TPanoramaCommands(TPanoramaHost& host, QObject* parent)
    : QObject(parent), host_(host) {
    RunEditor = [](TPanoramaForm& form) { return form.exec() == QDialog::Accepted; };
}

void TPanoramaCommands::mnPanoramaClick() {
    const std::vector<TPanoramaSource> sources = host_.PanoramaSources();
    if (sources.empty()) return;
    TPanoramaForm form(host_.DialogParent());
    form.OnHelp = [this](int topic) { host_.ShowHelp(topic); };
    form.MakeThumbnailImage = [](const TDIBImage& image) {
        std::unique_ptr<TDIBImage> box = MakeThumbnail(image, 32, 32, 2, 2, true);
        if (!box) return QImage();
        QImage picture(box->Width(), box->Height(), QImage::Format_BGR888);
        for (int y = 0; y < box->Height(); ++y)
            std::memcpy(picture.scanLine(y), box->TopRow(y), size_t(box->Width()) * 3);
        return picture;
    };
    form.SetupPanorama(sources);
    if (!RunEditor(form)) return;
    std::unique_ptr<TDIBImage> result;
    int code;
    {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        code = form.Compose(result);
        QApplication::restoreOverrideCursor();
    }
    if (code == -1)
        ShowError("Out of memory.");
    else if (code == 0)
        host_.OpenComposedImage(std::move(result));
}
