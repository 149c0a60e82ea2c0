#include "batch/ui/CorrectionFileCommands.h"

#include "base/UserDialogs.h"
#include "batch/ui/BatchDialog.h"

#include <QFileDialog>
#include <filesystem>

namespace {

std::string AskWithDialog(QWidget* parent, bool save) {
    const QString filter = "Corrections (*.twcorr)";
    QString name = save
                       ? QFileDialog::getSaveFileName(parent, "Save correction", QString(), filter)
                       : QFileDialog::getOpenFileName(parent, "Load correction", QString(), filter);
    if (name.isEmpty()) return {};
    std::string chosen = name.toStdString();
    if (save && std::filesystem::path(chosen).extension().empty())
        chosen += kCorrectionFileExtension;
    return chosen;
}

} // namespace

TCorrectionFileCommands::TCorrectionFileCommands(THost host, QObject* parent)
    : QObject(parent), host_(std::move(host)) {
    AskCorrectionName = [this](bool save) { return AskWithDialog(host_.Parent, save); };
}

void TCorrectionFileCommands::mnSaveCorrectionClick() {
    const TCorrectionFile correction = host_.CurrentCorrection();
    std::string problem;
    if (!CorrectionIsComplete(correction, problem)) {
        ShowError("There is no correction to save yet: Repeat has nothing to apply for the "
                  "chosen image operation. Correct an image with Start first.");
        return;
    }
    const std::string name = AskCorrectionName(true);
    if (name.empty()) return;
    std::string message;
    if (!SaveCorrectionFile(name, correction, message)) ShowError(message);
}

void TCorrectionFileCommands::mnLoadCorrectionClick() {
    const std::string name = AskCorrectionName(false);
    if (name.empty()) return;
    TCorrectionFile correction;
    std::string message;
    if (!LoadCorrectionFile(name, correction, message)) {
        ShowError(message);
        return;
    }
    host_.AdoptCorrection(correction);
}

void TCorrectionFileCommands::mnCorrectManyFilesClick() {
    if (!dialog_) {
        TBatchDialog::THost host;
        host.CurrentCorrection = host_.CurrentCorrection;
        host.JpegQuality = host_.JpegQuality ? host_.JpegQuality() : 90;
        dialog_ = new TBatchDialog(std::move(host), host_.Parent);
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}
