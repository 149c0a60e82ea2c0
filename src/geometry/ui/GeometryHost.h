#pragma once
#include "base/Rect.h"

#include <memory>
#include <string>

class QWidget;
class TDIBImage;
struct TProgramConfiguration;

// What the geometry commands need of the main window. "Active" is the image window in front;
// the frame implements this over its image windows.
class TGeometryHost {
  public:
    virtual ~TGeometryHost() = default;
    // The active image window's image; null when no image window is active.
    virtual TDIBImage* ActiveImage() = 0;
    // The active window's cut rectangle in picture coordinates (empty when none is drawn).
    virtual TRect ActiveCutRect() = 0;
    // Empties the active window's cut rectangle and repaints the window.
    virtual void ClearActiveCutRect() = 0;
    // Opens a new image window named by the next "New %d" name; takes the image over.
    virtual void OpenNewImage(std::unique_ptr<TDIBImage> image) = 0;
    virtual std::string NextNewImageName() = 0;
    // The active window takes a new image and name (it counts as unsaved).
    virtual void ReplaceActiveImage(std::unique_ptr<TDIBImage> image, const std::string& name) = 0;
    // The active window's pixels changed in place: mark it modified and repaint it.
    virtual void ActiveImageChanged() = 0;
    virtual TProgramConfiguration& Configuration() = 0;
    // The parent of the commands' dialogs.
    virtual QWidget* DialogParent() = 0;
};
