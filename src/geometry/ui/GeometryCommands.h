#pragma once
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class TDIBImage;
class TWorkspace;

// The geometry commands of the main window: rotation, resizing, cutting, gray conversion,
// resolution and image information. The frame creates one over its workspace and routes its
// actions and buttons to these handlers; each does nothing without an active image window. A
// result put in place of the active image, and every change in place, is a step of its history.
class TGeometryCommands : public QObject {
  public:
    TGeometryCommands(TWorkspace& workspace, QObject* parent = nullptr);

    // direction 0: 90 degrees clockwise, 1: 180, 2: 270 clockwise.
    void RotateCommand(int direction);
    void mnRotate90Click() { RotateCommand(0); }
    void mnRotate180Click() { RotateCommand(1); }
    void mnRotate270Click() { RotateCommand(2); }
    void mnImageResizeClick();
    // The cut rectangle of the active window becomes an image; Start runs it while the
    // cut-fragment tool is current. True when the tool's work is over: the fragment was cut, or
    // there was no rectangle to cut (which it says); false when the cut failed or was cancelled.
    bool CutFragmentCommand();
    // The gray conversion, with the image operations' ending: in place or into a new window as
    // "Create a new window" says.
    void mnConvertToGrayClick();
    void mnResolutionClick();
    void tbInformationClick();

  private:
    using Operation = std::function<uint8_t(const TDIBImage&, std::unique_ptr<TDIBImage>&)>;
    // Runs a pixel operation with progress and hands its result to a window; false when it did
    // not finish (after "Out of memory." where that was the reason).
    bool RunOperation(const char* caption, const char* step, const Operation& operation,
                      bool keepCorrected);
    // Opens the result in a new window or puts it in place of the active image as a step.
    void Deliver(std::unique_ptr<TDIBImage> result, const char* step);

    TWorkspace& workspace_;
};
