#pragma once
#include "batch/CorrectionFile.h"
#include "batch/ui/BatchDialog.h"
#include "document/Workspace.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

class QWidget;

// The File menu's "Save correction...", "Load correction..." and "Correct many files...". They
// work in the workspace (its configuration, its dialog parent); what Repeat remembers is the
// correction commands', reached through the two functions the frame gives.
class TCorrectionFileCommands : public QObject {
  public:
    struct TRepeat {
        // What Repeat would apply now: the remembered results and the operation of the panel.
        std::function<TCorrectionFile()> CurrentCorrection;
        // Makes a loaded correction what Repeat applies.
        std::function<void(const TCorrectionFile&)> AdoptCorrection;
    };
    TCorrectionFileCommands(TWorkspace& workspace, TRepeat repeat, QObject* parent = nullptr);

    // Asks for a file name (save: with ".twcorr" added when the name has no extension); "" when
    // the user cancelled. Tests replace it with scripted answers.
    std::function<std::string(bool save)> AskCorrectionName;

    void mnSaveCorrectionClick();
    void mnLoadCorrectionClick();
    // Shows the batch dialog (one at a time; it stays open beside the windows).
    void mnCorrectManyFilesClick();
    TBatchDialog* Dialog() const { return dialog_; }
    // Before the program quits: while the batch dialog corrects files, asks whether to stop it;
    // Yes stops it after the files in progress, No keeps the program running (false).
    bool MayQuit();

    // The settings file (Tintwise.ini) where the batch dialog keeps its choices; "" for none.
    std::string SettingsFile;

  private:
    // What Repeat applies now, as a correction file keeps it.
    TCorrectionFile CurrentCorrection() const;

    TWorkspace& workspace_;
    TRepeat repeat_;
    QPointer<TBatchDialog> dialog_;
};
