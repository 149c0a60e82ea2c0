// What the examples see of the frame: its window, the image windows, the lower panel and the
// anchored controls, and the few things they ask of it.
#include "app/ui/FileCommands.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/ui/CommandTable.h"
#include "correction/ui/ColCorParam.h"
#include "examples/ui/ExampleCommands.h"
#include "examples/ui/ExampleStage.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <utility>

// Gives the example player its view of the main frame. The stage keeps only a reference to the
// frame and asks it anew on each call, so the frame must outlive the stage. Image windows are
// handed out as records of a frame, a viewport, a number and a few callbacks, so the player works
// without the image window class itself.
class TFrameStage : public TExampleStage {
  public:
    explicit TFrameStage(TfrmMDIParent& frame) : frame_(frame) {}

    QMainWindow& Window() override { return frame_; }
    QMdiArea& ImageArea() override { return *frame_.MdiArea(); }
    QWidget* LowerPanel() override { return frame_.LowerPanel(); }
    QWidget* AnchorControl(int code) override { return frame_.AnchorControl(code); }

    std::vector<TStageImage> ImageWindows() override {
        std::vector<TStageImage> windows;
        for (TfrmMDIChild* child : frame_.ImageWindows()) {
            // The image widget sits inside an MDI subwindow, which is its parent widget. A child
            // whose parent is something else has no frame to show and is left out of the list.
            auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
            if (!sub) continue;
            // The callbacks may be called after the user has closed the window. The guarded
            // pointer turns null when the widget is destroyed; a point then comes back unchanged,
            // (10, 20) staying (10, 20), and EnsureVisible does nothing.
            QPointer<TfrmMDIChild> guarded = child;
            TStageImage image;
            image.Frame = sub;
            image.Viewport = child->viewport();
            image.Number = child->Document().WindowNumber;
            image.ImageToScreen = [guarded](QPoint p) {
                return guarded ? guarded->ImageToScreen(p) : p;
            };
            image.ClientToImage = [guarded](QPoint p) {
                return guarded ? guarded->ClientToImage(p) : p;
            };
            image.EnsureVisible = [guarded](const TRect& area) {
                if (guarded) guarded->EnsureVisible(area);
            };
            windows.push_back(std::move(image));
        }
        return windows;
    }

    QMdiSubWindow* ActiveImageWindow() override {
        TfrmMDIChild* child = frame_.ActiveImageWindow();
        return child ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr;
    }

    bool CloseAllImages() override { return frame_.CloseAllImages(); }

    bool OpenExampleImage(const std::string& path) override {
        // The example's pictures are not the user's: they stay out of Open Recent.
        TFileCommands& files = frame_.FileCommands();
        // The handler is taken out for the length of this one call and must go back whether or not
        // the image opened. WireViews installs it just once, so without the restore later files of
        // the user would no longer reach Open Recent.
        const auto used = std::exchange(files.OnFileUsed, nullptr);
        const bool opened = files.OpenImageFile(path);
        files.OnFileUsed = used;
        return opened;
    }

    void ApplyConfiguration() override {
        frame_.ApplyConfiguration();
        // The frame may have no colour correction window at the moment; then there is nothing to
        // reload there.
        if (TColCorParam* parameters = frame_.ColCorParam()) parameters->LoadFromConfiguration();
    }

    TCollectionCommands& Collection() override { return frame_.CollectionCommands(); }
    bool QuestionOpen() override { return frame_.IsBusy(); }
    void RefreshCommands() override { frame_.UpdateCommands(); }

  private:
    TfrmMDIParent& frame_;
};

std::unique_ptr<TExampleStage> TfrmMDIParent::MakeExampleStage() {
    return std::make_unique<TFrameStage>(*this);
}

void TfrmMDIParent::WireExamples() {
    examples_->WatchInput();
    // A help page's "example:N" link plays that example.
    SetHelpExamplePlayer([examples = examples_](int n) {
        // The link's number is appended as it stands: 7 asks for "Example7".
        examples->PlayExampleByName("Example" + std::to_string(n));
    });
}
