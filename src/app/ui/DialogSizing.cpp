#include "app/ui/DialogSizing.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>

namespace {
// Watches every widget being shown; only dialogs are touched.
class TDialogSizing : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The show event comes before the window is mapped: the window manager sees the fixed
        // size from the start.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            if (auto* dialog = qobject_cast<QDialog*>(watched);
                dialog && dialog->isWindow() && DialogHasFixedContent(*dialog))
                dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
        return QObject::eventFilter(watched, event);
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
