#pragma once
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMdiArea;
class TDIBImage;
class TImageDocument;
class TfrmMDIChild;

// The picture an image is compared with: as it was before its last change (the step Undo would
// take back), else for a result opened in a new window the picture of the window it was made
// from; null when there is neither.
std::shared_ptr<const TDIBImage> PictureBefore(const TImageDocument& document);

// Before and after for the active image window: holding the tool-bar button or the backslash key
// shows the picture before the last change in place until released; the split view shows it
// left of a divider the user drags, and follows the active window.
class TCompareCommands : public QObject {
    Q_OBJECT
  public:
    // active: the image window in front (null without one); say: a short note for the status bar.
    TCompareCommands(std::function<TfrmMDIChild*()> active, std::function<void(const QString&)> say,
                     QObject* parent);

    // The button or key went down (true) or up (false).
    void HoldBefore(bool down);
    bool Holding() const { return holding_ != nullptr; }
    // While it answers true (the program is busy) holding shows nothing.
    std::function<bool()> IsBusy;
    void SetSplit(bool on);
    bool SplitOn() const { return split_; }
    // The active window changed: the split view moves with it.
    void ActiveWindowChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Shows on the window what the mode asks for: the split view, or its own picture.
    void Restore(TfrmMDIChild* window);

    std::function<TfrmMDIChild*()> active_;
    std::function<void(const QString&)> say_;
    QPointer<TfrmMDIChild> holding_; // the window showing its picture before, while held
    QPointer<TfrmMDIChild> split_window_;
    QMetaObject::Connection follow_;
    bool split_ = false;
};
