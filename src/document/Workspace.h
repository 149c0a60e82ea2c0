#pragma once
#include "document/ImageDocument.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;
struct TProgramConfiguration;

// What every command class gets from the frame: the open documents, opening a new one, the
// configuration, the dialog parent, help, and the busy state.
class TWorkspace {
  public:
    // The busy state for its lifetime: the frame and the parameters window take no input, no
    // window and not the program close, and no command starts. Whatever runs with progress,
    // pumps events or waits for the user holds one. Scopes nest.
    class TBusyScope {
      public:
        explicit TBusyScope(TWorkspace& workspace);
        ~TBusyScope();
        TBusyScope(const TBusyScope&) = delete;
        TBusyScope& operator=(const TBusyScope&) = delete;

      private:
        TWorkspace& workspace_;
    };

    virtual ~TWorkspace() = default;

    // The document of the image window in front; null when there is none.
    virtual std::shared_ptr<TImageDocument> ActiveDocument() = 0;
    // Every open document in the order of the windows.
    virtual std::vector<std::shared_ptr<TImageDocument>> Documents() = 0;
    // Opens the image in a new window named by the next "New %d" name.
    virtual std::shared_ptr<TImageDocument> OpenNewDocument(std::unique_ptr<TDIBImage> image) = 0;
    // The next "New %d" name, for a result put in place of the active image.
    virtual std::string NextNewImageName() = 0;
    virtual TProgramConfiguration& Configuration() = 0;
    // The parent of the commands' dialogs.
    virtual QWidget* DialogParent() = 0;
    // The help page of a topic number.
    virtual void ShowHelp(int topic) = 0;
    // The mouse tool of every image window (a TToolKind), and making one current: its buttons
    // show it pressed and the windows take its cursor.
    virtual int CurrentTool() = 0;
    virtual void SelectTool(int kind) = 0;

    [[nodiscard]] TBusyScope Busy() { return TBusyScope(*this); }
    bool IsBusy() const { return busyDepth_ > 0; }

  protected:
    // The busy state began (true) or ended (false).
    virtual void BusyChanged(bool busy) = 0;

  private:
    int busyDepth_ = 0;
};

// The documents with the active one first and the rest in window order; empty without an
// active document.
std::vector<std::shared_ptr<TImageDocument>> ActiveFirst(TWorkspace& workspace);
