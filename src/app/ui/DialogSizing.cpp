#include "app/ui/DialogSizing.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScreen>

namespace {
// The dialog has the size its contents ask for: no size was set for it, and the screen had room
// for all of it (a window is first made at most two thirds of the screen).
bool ShownAsAsked(const QDialog& dialog) {
    if (dialog.testAttribute(Qt::WA_Resized)) return false;
    const QScreen* screen = dialog.screen();
    if (!screen) return false;
    const QSize room = screen->availableGeometry().size() * 2 / 3;
    const QSize hint = dialog.sizeHint();
    return hint.width() <= room.width() && hint.height() <= room.height();
}

// Watches every widget being shown; only dialogs are touched.
class TDialogSizing : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The show event comes before the window is mapped: the window manager sees the fixed
        // size from the start.
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !DialogHasFixedContent(*dialog)) return false;
        if (ShownAsAsked(*dialog)) {
            // The size follows the contents when they change. At once, not at the next layout
            // pass: that may come after the mapping.
            dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
            dialog->layout()->activate();
        } else {
            // A size set for it, or the one the screen allowed, is kept as it stands.
            dialog->setFixedSize(dialog->size());
        }
        return false;
    }
};
} // namespace

namespace {
// A widget of the layout, or of a box within it, that grows downwards. Spacers that keep buttons
// together are no contents.
bool GrowsDownwards(const QLayout& layout) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (const QWidget* widget = item->widget()) {
            if (widget->isHidden()) continue;
            if (widget->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag) return true;
            if (widget->layout() && GrowsDownwards(*widget->layout())) return true;
        } else if (const QLayout* inner = item->layout()) {
            if (GrowsDownwards(*inner)) return true;
        }
    }
    return false;
}
} // namespace

bool DialogHasFixedContent(const QDialog& dialog) {
    // A line edit or a row of buttons may widen, which needs no resizing by hand; what grows
    // downwards (a list, a page, a picture) does.
    return dialog.layout() && !GrowsDownwards(*dialog.layout());
}

void FitDialogsToTheirContents() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(new TDialogSizing(qApp));
}
