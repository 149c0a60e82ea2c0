#pragma once
#include "batch/CorrectionFile.h"
#include "batch/ui/BatchDialog.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

class QWidget;

// The File menu's "Save correction...", "Load correction..." and "Correct many files...". The
// frame gives access to what Repeat remembers and routes the three menu items here.
class TCorrectionFileCommands : public QObject {
  public:
    struct THost {
        // What Repeat would apply now: the remembered results and the operation of the panel.
        std::function<TCorrectionFile()> CurrentCorrection;
        // Makes a loaded correction what Repeat applies.
        std::function<void(const TCorrectionFile&)> AdoptCorrection;
        // The JPEG quality the dialog starts with.
        std::function<int()> JpegQuality;
        // Parent of the dialogs.
        QWidget* Parent = nullptr;
    };
    explicit TCorrectionFileCommands(THost host, QObject* parent = nullptr);

    // Asks for a file name (save: with ".twcorr" added when the name has no extension); "" when
    // the user cancelled. Tests replace it with scripted answers.
    std::function<std::string(bool save)> AskCorrectionName;

    void mnSaveCorrectionClick();
    void mnLoadCorrectionClick();
    // Shows the batch dialog (one at a time; it stays open beside the windows).
    void mnCorrectManyFilesClick();
    TBatchDialog* Dialog() const { return dialog_; }

  private:
    THost host_;
    QPointer<TBatchDialog> dialog_;
};
