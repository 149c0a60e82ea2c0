#include "base/ui/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>

namespace {

// A caption as it reads: accelerator marks dropped ("&&" is a real ampersand), a trailing colon
// and the dots of "Open..." kept out of the name.
QString Readable(QString text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += text[i];
    }
    out = out.simplified();
    while (out.endsWith(':') || out.endsWith("...") || out.endsWith(QChar(0x2026)))
        out.chop(out.endsWith("...") ? 3 : 1);
    return out.trimmed();
}

// The label whose buddy the widget is, within the widget's window.
QString BuddyLabelText(const QWidget* widget) {
    const QWidget* window = widget->window();
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == widget) return Readable(label->text());
    return {};
}

// The label just before the widget in the layout that holds it ("Gamma" above its edit).
QString PrecedingLabelText(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    if (!parent || !parent->layout()) return {};
    const std::function<QString(QLayout*)> search = [&](QLayout* layout) -> QString {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget() == widget) {
                for (int j = i - 1; j >= 0; --j) {
                    QWidget* before = layout->itemAt(j)->widget();
                    if (auto* label = qobject_cast<QLabel*>(before)) return Readable(label->text());
                    if (before) break;
                }
                return {};
            }
            if (item->layout()) {
                const QString found = search(item->layout());
                if (!found.isNull()) return found;
            }
        }
        return QString();
    };
    return search(parent->layout());
}

// The title of the group box around the widget, when the box holds no other control of its
// kind (a box with several edits names none of them).
QString GroupTitle(const QWidget* widget) {
    for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
        if (auto* box = qobject_cast<const QGroupBox*>(p)) {
            int inputs = 0;
            for (const QWidget* child : box->findChildren<QWidget*>())
                if (qobject_cast<const QAbstractSpinBox*>(child) ||
                    qobject_cast<const QComboBox*>(child) ||
                    (qobject_cast<const QLineEdit*>(child) &&
                     !qobject_cast<const QAbstractSpinBox*>(child->parentWidget())))
                    ++inputs;
            return inputs == 1 ? Readable(box->title()) : QString();
        }
        if (p->isWindow()) break;
    }
    return {};
}

bool IsEdit(const QWidget* widget) {
    return qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget);
}

void Derive(QWidget* widget) {
    if (widget->accessibleName().isEmpty()) {
        const QString name = DerivedAccessibleName(widget);
        if (!name.isEmpty()) widget->setAccessibleName(name);
    }
    if (widget->accessibleDescription().isEmpty()) {
        QString description = widget->toolTip().isEmpty() ? widget->statusTip() : widget->toolTip();
        description = Readable(description);
        if (!description.isEmpty() && description != widget->accessibleName())
            widget->setAccessibleDescription(description);
    }
}

class TAccessibleNamer : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // A window names its controls when it shows, children shown with it included, so a
            // label's buddy is known by then.
            if (widget->isWindow()) {
                for (QWidget* child : widget->findChildren<QWidget*>())
                    if (qobject_cast<QAbstractButton*>(child) || IsEdit(child)) Derive(child);
            } else if (qobject_cast<QAbstractButton*>(widget) || IsEdit(widget)) {
                Derive(widget);
            }
        }
        return false;
    }
};

} // namespace

QString DerivedAccessibleName(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        const QString text = Readable(button->text());
        if (!text.isEmpty()) return text;
    } else if (IsEdit(widget)) {
        // The edit inside a spin box is named by the spin box.
        if (qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) ||
            qobject_cast<const QComboBox*>(widget->parentWidget()))
            return DerivedAccessibleName(widget->parentWidget());
        for (const QString& found :
             {BuddyLabelText(widget), PrecedingLabelText(widget), GroupTitle(widget)})
            if (!found.isEmpty()) return found;
        if (auto* edit = qobject_cast<const QLineEdit*>(widget))
            if (!edit->placeholderText().isEmpty()) return Readable(edit->placeholderText());
    }
    // A tip's first line is its name; the rest describes.
    const QString tip = Readable(widget->toolTip().section('\n', 0, 0));
    if (!tip.isEmpty()) return tip;
    return Readable(widget->statusTip().section('\n', 0, 0));
}

void InstallAccessibleNames() {
    static QPointer<TAccessibleNamer> namer;
    if (namer || !qApp) return;
    namer = new TAccessibleNamer(qApp);
    qApp->installEventFilter(namer);
}
