/*
 * Saves and loads the correction that Repeat applies, opens the batch dialog, and holds up
 * quitting while a batch runs. Saving takes the correction through CurrentCorrection to a file;
 * loading goes the other way and ends in AdoptCorrection. Loading copies Measure into
 * MeasureEachFile, and CurrentCorrection turns that back into Measure when an image correction has
 * none. The batch dialog gets its correction through the same function as saving.
 */
#include "batch/ui/CorrectionFileCommands.h"

#include "base/Configuration.h"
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
    // Any extension counts: "look.v2" stays as typed, only a name like "look" is extended.
    if (save && std::filesystem::path(chosen).extension().empty())
        chosen += kCorrectionFileExtension;
    return chosen;
}

} // namespace

TCorrectionFileCommands::TCorrectionFileCommands(TWorkspace& workspace, TRepeat repeat,
                                                 QObject* parent)
    : QObject(parent), workspace_(workspace), repeat_(std::move(repeat)) {
    AskCorrectionName = [this](bool save) {
        return AskWithDialog(workspace_.DialogParent(), save);
    };
}

TCorrectionFile TCorrectionFileCommands::CurrentCorrection() const {
    TCorrectionFile c = repeat_.CurrentCorrection();
    // A loaded "measure each file" correction stays one while Repeat measures with it.
    if (c.Operation == ioCorrectImage && !c.Measure) c.Measure = c.Remembered.MeasureEachFile;
    // Cleared for every operation, so the result carries the measuring in Measure alone.
    c.Remembered.MeasureEachFile.reset();
    return c;
}

void TCorrectionFileCommands::mnSaveCorrectionClick() {
    const TCorrectionFile correction = CurrentCorrection();
    std::string problem;
    // Checked before the name is asked for, so nobody picks a file in vain.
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
    // A failed load returns before AdoptCorrection, so what Repeat applies stays as it was.
    if (!LoadCorrectionFile(name, correction, message)) {
        ShowError(message);
        return;
    }
    // Repeat then measures the correction's regions in the active picture, as a batch does.
    correction.Remembered.MeasureEachFile = correction.Measure;
    repeat_.AdoptCorrection(correction);
}

void TCorrectionFileCommands::mnCorrectManyFilesClick() {
    // Closing deletes the dialog and the QPointer turns null, so the next click builds a new one
    // with the configuration of that moment.
    if (!dialog_) {
        TBatchDialog::THost host;
        host.CurrentCorrection = [this] { return CurrentCorrection(); };
        host.JpegQuality = int(workspace_.Configuration().JpegQuality);
        host.SettingsFile = SettingsFile;
        dialog_ = new TBatchDialog(std::move(host), workspace_.DialogParent());
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

bool TCorrectionFileCommands::MayQuit() {
    if (!dialog_ || !dialog_->Running()) return true;
    if (!AskYesNo("Files are still being corrected in \"Correct many files\". Stop after the "
                  "files in progress and quit?"))
        return false;
    // Tested again because the dialog may have been closed and deleted while the question was
    // open.
    if (dialog_) dialog_->CancelAndWait();
    return true;
}
