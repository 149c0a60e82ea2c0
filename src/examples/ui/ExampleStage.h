#pragma once
#include "base/Rect.h"

#include <QPoint>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QWidget;
class TCollectionCommands;

// One image window as the examples see it: its frame in the image area, its number and the
// mapping between its image and the screen.
struct TStageImage {
    QPointer<QMdiSubWindow> Frame;
    QWidget* Viewport = nullptr; // where the image is drawn and the mouse tools act
    int Number = 0;              // the window's number, as example commands name it
    std::function<QPoint(QPoint image)> ImageToScreen;
    std::function<QPoint(QPoint client)> ClientToImage;
    // Scrolls so that the image rectangle can be seen.
    std::function<void(const TRect& image)> EnsureVisible;
};

// The program's window as the recorder and the player need it, besides the workspace. It names
// widgets: the recorder watches the mouse input they get and the player delivers input to them.
class TExampleStage {
  public:
    virtual ~TExampleStage() = default;
    // The main window: its geometry, state, caption and menu bar.
    virtual QMainWindow& Window() = 0;
    // The area the image windows lie in.
    virtual QMdiArea& ImageArea() = 0;
    // The lower panel (its top is where the master stands above); null before it is built.
    virtual QWidget* LowerPanel() = 0;
    // The control of an anchor code (9..43); null for none.
    virtual QWidget* AnchorControl(int code) = 0;
    // The image windows in window order, and the one in front (null for none).
    virtual std::vector<TStageImage> ImageWindows() = 0;
    virtual QMdiSubWindow* ActiveImageWindow() = 0;
    // Closes every image as closing does (with the question to save); false when one stays.
    virtual bool CloseAllImages() = 0;
    // Opens an example's picture; it stays out of Open Recent.
    virtual bool OpenExampleImage(const std::string& path) = 0;
    // The controls and the parameters window take the configuration (after an example's
    // settings were read, and when the user's come back).
    virtual void ApplyConfiguration() = 0;
    // The collection in use, which an example replaces while it plays.
    virtual TCollectionCommands& Collection() = 0;
    // A question or a long job holds the program: no input is recorded as the user's.
    virtual bool QuestionOpen() = 0;
    // The enabled states follow the recording and the playing.
    virtual void RefreshCommands() = 0;
};
