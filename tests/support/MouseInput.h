#pragma once
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// One mouse input as the window system delivers it: to the widget, at a point of its own, with
// its time stamp.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons held, unsigned long timestamp = 0) {
    const QPointF global = widget->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, button, held, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &event);
}
