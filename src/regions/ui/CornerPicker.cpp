/*
 * Collects four points by clicks on a child widget that covers the view. Corners are kept in
 * picture pixels and converted to view points at each paint, so the marks are placed by the view's
 * current conversion. The count of placed corners is also the index of the next free slot, and
 * slots from there on hold nothing valid. A callback may delete the picker, so the handlers touch
 * no member after calling one.
 */
#include "regions/ui/CornerPicker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TCornerPicker::TCornerPicker(QWidget* view, TToPicture toPicture, TToView toView)
    : QWidget(view), toPicture_(std::move(toPicture)), toView_(std::move(toView)) {
    setObjectName("CornerPicker");
    // Without tracking, moves arrive only while a button is held, and the line to the next corner
    // would not follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setGeometry(view->rect());
    view->installEventFilter(this);
    show();
    raise();
    setFocus();
}

const char* TCornerPicker::CornerName(int corner) {
    // The mask keeps the index within 0 to 3, so 4 wraps round to "top left".
    static const char* const names[4] = {"top left", "top right", "bottom right", "bottom left"};
    return names[corner & 3];
}

bool TCornerPicker::eventFilter(QObject* watched, QEvent* event) {
    // The view resizes under the picker: cover it still.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void TCornerPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    std::array<QPoint, 4> at{};
    for (int i = 0; i < placed_; ++i)
        at[size_t(i)] = toView_(corners_[size_t(i)]);
    // A dashed black line over a wider yellow one stays visible on both light and dark pictures.
    auto line = [&p](QPoint a, QPoint b) {
        p.setPen(QPen(QColor(255, 200, 0), 3));
        p.drawLine(a, b);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawLine(a, b);
    };
    for (int i = 1; i < placed_; ++i)
        line(at[size_t(i - 1)], at[size_t(i)]);
    if (placed_ == 4) line(at[3], at[0]);
    // The mouse position starts at (-1, -1), outside the widget, so no line is drawn to it before
    // the first move.
    if (placed_ > 0 && placed_ < 4 && rect().contains(mouse_)) {
        line(at[size_t(placed_ - 1)], mouse_);
        // With three corners placed, the next click also closes the shape, so both remaining sides
        // are shown.
        if (placed_ == 3) line(mouse_, at[0]);
    }
    // Each corner placed: a ring with its number.
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    for (int i = 0; i < placed_; ++i) {
        const QPoint c = at[size_t(i)];
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 6, 6);
        p.setPen(QPen(QColor(255, 200, 0), 2));
        p.drawEllipse(c, 6, 6);
        const QRect label(c + QPoint(8, -20), QSize(14, 16));
        p.fillRect(label, QColor(255, 200, 0));
        p.setPen(Qt::black);
        p.drawText(label, Qt::AlignCenter, QString::number(i + 1));
    }
}

void TCornerPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || placed_ >= 4) return;
    corners_[size_t(placed_++)] = toPicture_(event->position().toPoint());
    update();
    if (OnPlaced) OnPlaced(placed_); // may delete the picker
}

void TCornerPicker::mouseMoveEvent(QMouseEvent* event) {
    mouse_ = event->position().toPoint();
    if (placed_ > 0) update();
}

void TCornerPicker::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        if (OnCancelled) OnCancelled(); // may delete the picker
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (OnTypeInstead) OnTypeInstead();
        return;
    // Once the fourth corner is placed the picker is done, and Backspace no longer changes the
    // result.
    case Qt::Key_Backspace:
        // The last corner is taken back.
        if (placed_ > 0 && placed_ < 4) {
            --placed_;
            update();
            if (OnPlaced) OnPlaced(placed_);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
