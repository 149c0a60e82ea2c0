#pragma once
#include "panorama/ui/PanoramaForm.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// What the panorama command needs of the main window.
class TPanoramaHost {
  public:
    virtual ~TPanoramaHost() = default;
    // The images of every image window, the active one first, named by their file names
    // without folder.
    virtual std::vector<TPanoramaSource> PanoramaSources() = 0;
    // Opens a composed image in a new window.
    virtual void OpenComposedImage(std::unique_ptr<TDIBImage> image) = 0;
    virtual QWidget* DialogParent() = 0;
    virtual void ShowHelp(int topic) = 0;
};

// "&Panorama...": the editor, then the composition into a new window.
class TPanoramaCommands : public QObject {
  public:
    TPanoramaCommands(TPanoramaHost& host, QObject* parent);

    void mnPanoramaClick();
    // Runs the modal editor; true when the user pressed Start. Tests replace it with the
    // user's actions.
    std::function<bool(TPanoramaForm&)> RunEditor;

  private:
    TPanoramaHost& host_;
};
