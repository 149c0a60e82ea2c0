#pragma once
#include <QObject>

#include <functional>
#include <string>

class TAcquireOptionsDialog;

class TfrmMDIChild;
class TfrmMDIParent;

// The file commands of the main window: open and save images, the clipboard, the scanner. The
// frame creates one and routes its actions and buttons to the Click handlers.
class TFileCommands : public QObject {
  public:
    explicit TFileCommands(TfrmMDIParent& frame);

    // Opens the file in a new image window; false (after one message) when it cannot be read.
    bool OpenImageFile(const std::string& fileName);
    // Writes the window's image by the file name's extension; the window takes the name.
    bool SaveImageFile(TfrmMDIChild* window, const std::string& fileName);
    // The save dialog, then the save; true when the image was saved.
    bool SaveImageAs(TfrmMDIChild* window);
    void CopyImage();
    void PasteImage();

    void mnOpenClick();
    void mnSaveAsClick();
    // "&Acquire..." and "S&elect Source...".
    void mnAcquireClick();
    void mnSelectSourceClick();
    // A file was opened or saved under this full name (for Open Recent).
    std::function<void(const std::string&)> OnFileUsed;
    // Stands in for the modal options dialog shown before a scan (tests); empty: exec().
    std::function<bool(TAcquireOptionsDialog&)> RunAcquireOptions;

  private:
    TfrmMDIParent& frame_;
};
