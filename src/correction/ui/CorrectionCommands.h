#pragma once
#include "correction/CorrectionOperations.h"

#include <QObject>
#include <memory>

class QWidget;
class TRefRegionList;

// What the correction commands need of the main window and its active image window.
class TCorrectionHost {
  public:
    virtual ~TCorrectionHost() = default;
    // The active image window's image, regions and areas; null when no image window is active.
    virtual TDIBImage* ActiveImage() = 0;
    virtual TRefRegionList* ActiveRegions() = 0;
    virtual TRefRegionList* ActiveAreas() = 0;
    virtual void OpenNewImage(std::unique_ptr<TDIBImage> image) = 0;
    // Marks the active window's image as modified and repaints it.
    virtual void ImageChangedInPlace() = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual int CurrentTool() = 0;
    virtual void SelectTool(int kind) = 0;
    // The window the panel's controls live in (found by their names), parent of the dialogs.
    virtual QWidget* PanelRoot() = 0;
    // "Cut fragment" of the active window (Start with the cut tool current).
    virtual void CutFragment() {}
    // The background dialog; it may change BackgroundLevel. Until the frame connects one, a
    // question box with the three buttons stands in.
    virtual TBackgroundChoice AskBackground(int channel);
    // Start or Repeat has returned: what the operation left unfinished can go. (SetBusy(false)
    // also comes while a question waits in the middle of an operation.)
    virtual void OperationEnded() {}
};

// The correction's commands: Start and Repeat with the remembered results, and the operation's
// part of the lower panel (the groups each operation shows, the integer and gamma edits, "Auto",
// the colour mode and "Create a new window"). The frame creates one and routes btStart and
// btRepeat to the Click handlers.
class TCorrectionCommands : public QObject, private TOperationHost {
  public:
    TCorrectionCommands(TProgramConfiguration& config, TCorrectionHost& host);

    void btStartClick() {
        TEnding ending{host_};
        operations_.StartProcessing();
    }
    void btRepeatClick() {
        TEnding ending{host_};
        operations_.RepeatProcessing();
    }
    // Image operation 6 and the menu command that starts it.
    void SetGrayConversion(TGrayConversion conversion) {
        operations_.GrayConversion = std::move(conversion);
    }
    bool RunOperation(int operation) {
        TEnding ending{host_};
        return operations_.RunOperation(operation);
    }

    // Connects the panel's controls and shows the configuration in them.
    void ConnectPanel();
    // Shows the groups of the operation and selects its tool.
    void ArrangePanel(int operation);

    TCorrectionOperations& Operations() { return operations_; }
    // "Photo" in the parameters window: the gamma becomes 1.0 and the edit shows it.
    void ResetGamma();

  private:
    // Tells the host that the operation has ended, on every way out.
    struct TEnding {
        TCorrectionHost& Host;
        ~TEnding() { Host.OperationEnded(); }
    };
    // TOperationHost
    void SetBusy(bool busy) override { host_.SetBusy(busy); }
    TBackgroundChoice AskBackground(int channel) override { return host_.AskBackground(channel); }
    TDIBImage* ActiveImage() override { return host_.ActiveImage(); }
    TReferenceInput ActiveReferences() override;
    void OpenNewImage(std::unique_ptr<TDIBImage> image) override {
        host_.OpenNewImage(std::move(image));
    }
    void ImageChangedInPlace() override { host_.ImageChangedInPlace(); }
    void GammaApplied() override;
    void SetWaitCursor(bool on) override;
    int CurrentTool() override { return host_.CurrentTool(); }
    void CutFragment() override { host_.CutFragment(); }

    template <class T> T* Control(const char* name) const;
    void ShowGamma();

    TProgramConfiguration& config_;
    TCorrectionHost& host_;
    TCorrectionOperations operations_;
};
