#pragma once
#include "panorama/ui/PanoramaForm.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class TWorkspace;

// "&Panorama...": the editor over every open image (the active one first), then the
// composition into a new window. The editor and the composition work on snapshots of the
// images, so nothing a window does meanwhile reaches them.
class TPanoramaCommands : public QObject {
  public:
    TPanoramaCommands(TWorkspace& workspace, QObject* parent);

    void mnPanoramaClick();
    // Runs the modal editor; true when the user pressed Start. Tests replace it with the
    // user's actions.
    std::function<bool(TPanoramaForm&)> RunEditor;

  private:
    TWorkspace& workspace_;
};
