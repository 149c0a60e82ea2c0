#pragma once
#include "correction/ui/CorrectionCommands.h"
#include "document/Workspace.h"

#include <optional>

class TfrmMDIParent;

// The frame as the correction commands see it. An operation in place works on the active
// document's change: a step of its history when it finishes, the old pixels back when it does
// not.
class TCorrectionHostAdapter : public TCorrectionHost {
  public:
    explicit TCorrectionHostAdapter(TfrmMDIParent& frame) : frame_(frame) {}
    TDIBImage* ActiveImage() override;
    TRefRegionList* ActiveRegions() override;
    TRefRegionList* ActiveAreas() override;
    void OpenNewImage(std::unique_ptr<TDIBImage> image) override;
    void ImageChangedInPlace() override;
    void SetBusy(bool busy) override;
    int CurrentTool() override;
    void SelectTool(int kind) override;
    QWidget* PanelRoot() override;
    void CutFragment() override;
    // The background dialog, with the coefficient it edits in the configuration.
    TBackgroundChoice AskBackground(int channel) override;
    void OperationEnded() override;

  private:
    TfrmMDIParent& frame_;
    std::unique_ptr<TWorkspace::TBusyScope> busy_;
    std::shared_ptr<TImageDocument> document_; // the document the operation works on
    std::optional<TImageDocument::TChange> change_;
};
