#pragma once
#include "correction/CorrectionOperations.h"
#include "correction/ProfileSpace.h"
#include "document/Workspace.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// The correction's commands: Start and Repeat with the remembered results, and the operation's
// part of the lower panel (the groups each operation shows, the integer and gamma edits, "Auto",
// the colour mode and "Create a new window"). The frame creates one over its workspace and
// routes btStart and btRepeat to the Click handlers. An operation in place works on the active
// document's change: a step of its history when it finishes, the old pixels back when not.
class TCorrectionCommands : public QObject, private TOperationHost {
  public:
    // The lower panel's controls the operation's settings are shown in.
    struct TPanel {
        QComboBox* Operation = nullptr;
        QLineEdit* Gamma = nullptr;
        QSpinBox* GammaUpDown = nullptr;
        QWidget* ReferenceButtons[3] = {}; // white, black, gray
        QWidget* Auto = nullptr;
        QWidget* FromReferenceColor = nullptr; // "From reference color"
        QWidget* LayerRange = nullptr;
        QWidget* GammaGroup = nullptr;
        QWidget* FilterRange = nullptr;
        QWidget* FilterPasses = nullptr;
    };

    explicit TCorrectionCommands(TWorkspace& workspace, QObject* parent = nullptr);
    ~TCorrectionCommands() override;

    // "Cut fragment" of the active window: what Start does while the cut tool is current.
    std::function<void()> OnCutFragment;

    void btStartClick() {
        TEnding ending{*this};
        operations_.StartProcessing();
    }
    void btRepeatClick() {
        TEnding ending{*this};
        operations_.RepeatProcessing();
    }
    // Image operation 6 and the menu command that starts it.
    void SetGrayConversion(TGrayConversion conversion) {
        operations_.GrayConversion = std::move(conversion);
    }
    bool RunOperation(int operation) {
        TEnding ending{*this};
        return operations_.RunOperation(operation);
    }

    // Connects the panel's controls and shows the configuration in them.
    void ConnectPanel(const TPanel& panel);
    // Shows the groups of the operation and selects its tool.
    void ArrangePanel(int operation);

    TCorrectionOperations& Operations() { return operations_; }
    // The analysis choice and the report's settings Start uses.
    TReferenceSettings& ReferenceSettings() { return operations_.ReferenceSettings; }
    // The result of every reference region after an image correction: the report, the document
    // whose regions it measured, and whether that document was changed in place.
    std::function<void(const TReferenceReport& report,
                       const std::shared_ptr<TImageDocument>& source, bool inPlace)>
        OnReferenceReport;
    // "Photo" in the parameters window: the gamma becomes 1.0 and the edit shows it.
    void ResetGamma();

  private:
    // Ends the operation on every way out of Start, Repeat and RunOperation.
    struct TEnding {
        TCorrectionCommands& Commands;
        ~TEnding() { Commands.OperationEnded(); }
    };
    // What the operation left unfinished goes. (SetBusy(false) also comes while a question waits
    // in the middle of an operation.)
    void OperationEnded();
    // TOperationHost
    void SetBusy(bool busy) override;
    TBackgroundChoice AskBackground(int channel) override;
    TDIBImage* ActiveImage() override;
    TReferenceInput ActiveReferences() override;
    void OpenNewImage(std::unique_ptr<TDIBImage> image) override;
    void ImageChangedInPlace() override;
    void GammaApplied() override;
    void SetWaitCursor(bool on) override;
    int CurrentTool() override { return workspace_.CurrentTool(); }
    void CutFragment() override {
        if (OnCutFragment) OnCutFragment();
    }
    void ShowReferenceReport(const TReferenceReport& report) override;

    void ShowGamma();

    TWorkspace& workspace_;
    TProgramConfiguration& config_;
    TCorrectionOperations operations_;
    TPanel panel_;
    std::unique_ptr<TWorkspace::TBusyScope> busy_;
    std::optional<TColorSpace> pictureSpace_;  // the active picture's, for the report
    std::shared_ptr<TImageDocument> document_; // the document the operation works on
    std::optional<TImageDocument::TChange> change_;
};
