/*
 * Lets the geometry commands reach the active image, its cut rectangle and the program settings
 * through an interface, so that they need not know the main window's class.
 */
#pragma once
#include "geometry/ui/GeometryHost.h"

#include <QObject>

class TfrmMDIParent;

// The main window as the geometry commands see it.
class TFrameGeometryHost : public QObject, public TGeometryHost {
  public:
    explicit TFrameGeometryHost(TfrmMDIParent& frame);

    TDIBImage* ActiveImage() override;
    TRect ActiveCutRect() override;
    void ClearActiveCutRect() override;
    void OpenNewImage(std::unique_ptr<TDIBImage> image) override;
    std::string NextNewImageName() override;
    void ReplaceActiveImage(std::unique_ptr<TDIBImage> image, const std::string& name) override;
    void ActiveImageChanged() override;
    TProgramConfiguration& Configuration() override;
    QWidget* DialogParent() override;

  private:
    // Borrowed, not owned: the frame has to outlive this host.
    TfrmMDIParent& frame_;
};
