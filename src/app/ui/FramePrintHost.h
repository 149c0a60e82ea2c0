/*
 * Gives the print commands their view of the main window through a borrowed reference, so the
 * frame must live at least as long as this host.
 */
#pragma once
#include "print/ui/PrintHost.h"

class TfrmMDIParent;

// The main window as the print commands see it.
class TFramePrintHost final : public TPrintHost {
  public:
    explicit TFramePrintHost(TfrmMDIParent& frame) : frame_(frame) {}
    QWidget* ParentWidget() override;
    TProgramConfiguration& Configuration() override;
    std::vector<TOpenImage> OpenImages(bool activeOnly) override;
    std::string PageFillingFile() override;
    void ShowHelp(int topic) override;

  private:
    TfrmMDIParent& frame_;
};
