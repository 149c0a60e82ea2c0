#pragma once
#include "correction/ui/CorrectionCommands.h"

class TfrmMDIParent;

// The frame as the correction commands see it.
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

  private:
    TfrmMDIParent& frame_;
};
