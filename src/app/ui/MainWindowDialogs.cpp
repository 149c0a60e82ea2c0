// The frame's own dialogs: Options, About and the techniques dialog at start-up.
#include "app/Techniques.h"
#include "app/ui/AboutForm.h"
#include "app/ui/MainWindow.h"
#include "app/ui/OptionsForm.h"
#include "app/ui/TipBox.h"
#include "examples/ui/ExampleCommands.h"

#include <QDialog>

namespace {

// A runModal that is set answers in place of exec(). Without it the dialog runs here, and a widget
// that is no QDialog gives false without being shown.
bool Run(const std::function<bool(QWidget&)>& runModal, QWidget& dialog) {
    if (runModal) return runModal(dialog);
    auto* modal = qobject_cast<QDialog*>(&dialog);
    return modal && modal->exec() == QDialog::Accepted;
}

} // namespace

void TfrmMDIParent::ShowOptions() {
    TOptionsForm options(Config, this);
    options.OnHelp = [this](int topic) { ShowHelp(topic); };
    options.SetWheelZooms(WheelZooms());
    // The wheel setting travels separately from Config, and a cancelled dialog leaves it alone.
    if (Run(RunModal, options)) SetWheelZooms(options.WheelZooms());
}

void TfrmMDIParent::ShowAbout() {
    TAboutForm about(DefaultAboutLinks(), this);
    Run(RunModal, about);
}

void TfrmMDIParent::StartupOffer() {
    if (!Config.ShowTips) return;
    TTipBox box(Config, this);
    // The tip number is read after the box closes, so the example follows the tip chosen last.
    if (Run(RunModal, box)) examples_->PlayExampleByName(ExampleAfterTips(Config.TipNumber));
}
