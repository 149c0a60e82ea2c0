#include "app/ui/MainWindow.h"
#include "base/ui/CommandTable.h"
#include "batch/ui/CorrectionFileCommands.h"
#include "correction/ui/CorrectionCommands.h"
#include "document/HistorySetting.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <new>

// A command row names only the fields it uses; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The three File menu items of saved corrections, after the collection's. What Repeat remembers
// is the correction commands' remembered results with the operation of the panel.
void TfrmMDIParent::WireCorrectionFiles() {
    TCorrectionFileCommands::TRepeat repeat;
    repeat.CurrentCorrection = [this] {
        TCorrectionFile c;
        c.Operation = std::min<int>(Config.ImageOperation, ioFilter);
        c.FilterPasses = std::clamp<int>(Config.FilterPasses, 1, 10);
        c.Remembered = correctionCommands_->Operations().Remembered;
        return c;
    };
    repeat.AdoptCorrection = [this](const TCorrectionFile& c) {
        correctionCommands_->Operations().Remembered = c.Remembered;
        Config.ImageOperation = uint8_t(c.Operation);
        Config.FilterPasses = uint16_t(c.FilterPasses);
        // The panel shows the operation and passes that Repeat now runs.
        panel_.Operation->setCurrentIndex(c.Operation);
        panel_.FilterPasses->setValue(c.FilterPasses);
    };
    correctionFileCommands_ = new TCorrectionFileCommands(*this, std::move(repeat), this);
    correctionFileCommands_->SettingsFile = SettingsPathBeside(configFile_);
    TCorrectionFileCommands* commands = correctionFileCommands_;

    const struct {
        const char* Name;
        const char* Caption;
        void (TCorrectionFileCommands::*Handler)();
    } items[] = {
        {"mnSaveCorrection", "Save correction...", &TCorrectionFileCommands::mnSaveCorrectionClick},
        {"mnLoadCorrection", "Load correction...", &TCorrectionFileCommands::mnLoadCorrectionClick},
        {"mnCorrectManyFiles", "Correct many files...",
         &TCorrectionFileCommands::mnCorrectManyFilesClick}};
    bool first = true;
    for (const auto& item : items) {
        commands_->Add({.Item = item.Name,
                        .Menu = "mmnFile",
                        .Caption = item.Caption,
                        .Handler = [commands, handler = item.Handler] { (commands->*handler)(); },
                        .SeparatorBefore = std::exchange(first, false),
                        .Before = "mnSelectSource"});
    }
}
