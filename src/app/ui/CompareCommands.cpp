/*
 * Puts an earlier picture over an image window's own, either while a button or key is held or as a
 * lasting split view. Both modes get that picture from PictureBefore and hand it to the window
 * with SetComparison, whose flag is true for the split. Restore puts a window back to what the
 * split mode asks for, so ending a hold returns to the split where one was on.
 */
#include "app/ui/CompareCommands.h"

#include "app/ui/ImageWindow.h"
#include "document/ImageDocument.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

// The source is held weakly: once its document is gone, lock() gives null and a result without
// changes of its own has nothing to compare with.
std::shared_ptr<const TDIBImage> PictureBefore(const TImageDocument& document) {
    if (std::shared_ptr<const TDIBImage> before = document.BeforeLastChange()) return before;
    if (std::shared_ptr<TImageDocument> source = document.Source.lock()) return source->Snapshot();
    return nullptr;
}

namespace {
const char* const kNothingBefore =
    "This image has no earlier state to compare with: it has not been changed since it was "
    "opened.";
} // namespace

TCompareCommands::TCompareCommands(std::function<TfrmMDIChild*()> active,
                                   std::function<void(const QString&)> say, QObject* parent)
    : QObject(parent), active_(std::move(active)), say_(std::move(say)) {}

void TCompareCommands::HoldBefore(bool down) {
    if (!down) {
        // A release is handled even while the program is busy, or a hold begun earlier would stay
        // on screen. The pointer is null if the window was destroyed meanwhile.
        if (TfrmMDIChild* window = holding_) Restore(window);
        holding_ = nullptr;
        return;
    }
    TfrmMDIChild* window = active_();
    // A second press during a hold, say the key while the button is down, is ignored, so the first
    // window stays the one to restore.
    if (!window || holding_ || (IsBusy && IsBusy())) return;
    std::shared_ptr<const TDIBImage> before = PictureBefore(window->Document());
    if (!before) {
        say_(kNothingBefore);
        return;
    }
    holding_ = window;
    window->SetComparison(std::move(before), false);
}

void TCompareCommands::SetSplit(bool on) {
    split_ = on;
    if (!on) {
        if (TfrmMDIChild* window = split_window_) Restore(window);
        split_window_ = nullptr;
        disconnect(follow_);
        return;
    }
    ActiveWindowChanged();
}

void TCompareCommands::ActiveWindowChanged() {
    TfrmMDIChild* window = active_();
    if (split_window_ == window && window) return;
    // The window left behind gets its own picture back before the connection moves on, so at most
    // one window shows the split.
    if (TfrmMDIChild* previous = split_window_) previous->SetComparison(nullptr, false);
    disconnect(follow_);
    split_window_ = nullptr;
    if (!split_ || !window) return;
    split_window_ = window;
    // After every change of the picture the split shows the new before and after.
    follow_ = connect(window, &TfrmMDIChild::documentChanged, this, [this, window] {
        // During a hold the picture before stays up; the release calls Restore, which fetches the
        // pair afresh.
        if (!holding_) Restore(window);
    });
    Restore(window);
    if (!window->Split())
        say_(PictureBefore(window->Document())
                 ? "The picture before the last change has another size: no "
                   "split view."
                 : kNothingBefore);
}

void TCompareCommands::Restore(TfrmMDIChild* window) {
    if (split_ && window == split_window_)
        window->SetComparison(PictureBefore(window->Document()), true);
    else
        window->SetComparison(nullptr, false);
}

bool TCompareCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Backslash with Shift, Ctrl or Alt is passed on; only the keypad flag is tolerated.
    if (key->key() != Qt::Key_Backslash || key->modifiers() & ~Qt::KeypadModifier)
        return QObject::eventFilter(watched, event);
    // Typing a backslash into an edit stays typing.
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
        qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
        (qobject_cast<QComboBox*>(focus) && qobject_cast<QComboBox*>(focus)->isEditable()))
        return QObject::eventFilter(watched, event);
    // Only in the frame, and each key stroke once: the filter sees it again for every parent it
    // propagates to, but it first goes to the focus widget (or the window without one).
    QWidget* window = QApplication::activeWindow();
    if (!window || window != parent() || watched != (focus ? focus : window))
        return QObject::eventFilter(watched, event);
    // A key held down repeats as release and press pairs, which would make the picture flicker.
    // They are swallowed without effect.
    if (!key->isAutoRepeat()) HoldBefore(event->type() == QEvent::KeyPress);
    return true;
}
