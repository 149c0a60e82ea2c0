/*
 * Runs a mouse drag as a shape drawn over a widget's own painting. Begin, Move and End keep the
 * start and current points and request repaints through overridable steps, while the subclasses
 * supply the outline for a given point. The widget pointer doubles as the sign that a drag is on:
 * without it moves are ignored and nothing is painted.
 */
#include "regions/ui/DrawTools.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

void TDrawTool::Begin(QWidget* canvas, int x, int y) {
    if (canvas_) InvalidateShape(current_);
    canvas_ = canvas;
    start_ = current_ = QPoint(x, y);
    // Runs last because the repaint request needs the widget and the start point already set.
    Start();
}

void TDrawTool::Move(int x, int y) {
    if (!canvas_) return;
    // Track must see the old current point, so that both the outline being left and the new one
    // are repainted.
    Track(x, y);
    current_ = QPoint(x, y);
}

QRect TDrawTool::End() {
    if (canvas_) {
        // Finish needs the widget to request the repaint; the pointer is cleared before that
        // repaint arrives, so the outline is not drawn again.
        Finish();
        canvas_ = nullptr;
    }
    return EdgeRect(std::min(start_.x(), current_.x()), std::min(start_.y(), current_.y()),
                    std::max(start_.x(), current_.x()), std::max(start_.y(), current_.y()));
}

void TDrawTool::Start() {
    InvalidateShape(current_);
}

void TDrawTool::Track(int x, int y) {
    InvalidateShape(current_);
    InvalidateShape(QPoint(x, y));
}

void TDrawTool::Finish() {
    InvalidateShape(current_);
}

void TDrawTool::InvalidateShape(QPoint current) const {
    if (!canvas_) return;
    // One pixel more than the pen on each side, so that no edge of the old outline is left behind.
    const int margin = PenWidth + 1;
    canvas_->update(ShapeAt(current).normalized().adjusted(-margin, -margin, margin, margin));
}

void TDrawTool::Paint(QPainter& painter) const {
    if (!canvas_) return;
    const QRect shape = ShapeAt(current_).normalized();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    DrawFrame(painter, shape, PenWidth);
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    DrawFrame(painter, shape, PenWidth);
    painter.restore();
}

// Works for a drag in any direction: from (10, 10) to (4, 20) gives left 4, top 10, width 6,
// height 10.
QRect TRectTool::ShapeAt(QPoint current) const {
    const QPoint s = StartPoint();
    return EdgeRect(std::min(s.x(), current.x()), std::min(s.y(), current.y()),
                    std::max(s.x(), current.x()), std::max(s.y(), current.y()));
}

QRect TConstRectTool::ShapeAt(QPoint current) const {
    return Shape.translated(current - StartPoint());
}

void TConstRectTool::Finish() {
    // The base step must come first: it computes the outline from Shape plus the distance moved,
    // and would count that distance twice once Shape is translated.
    TDrawTool::Finish();
    Offset = CurrentPoint() - StartPoint();
    Shape.translate(Offset);
}

void DrawFrame(QPainter& painter, const QRect& edges, int width) {
    // An outline of 1-pixel lines, ring by ring inwards; lines (not drawRect) keep the pixels
    // exact at every pen style.
    for (int ring = 0; ring < width; ++ring) {
        const int l = edges.left() + ring, t = edges.top() + ring;
        const int r = edges.left() + edges.width() - 1 - ring;
        const int b = edges.top() + edges.height() - 1 - ring;
        // Stops when the rings meet in the middle: a 5 by 5 frame has rings 0 and 1, a single
        // pixel at ring 2, and nothing after that.
        if (r < l || b < t) break;
        if (r == l || b == t) {
            painter.drawLine(l, t, r, b);
            continue;
        }
        // The sides run clockwise, each starting one pixel past the corner where the one before it
        // ended.
        painter.drawLine(l, t, r, t);
        painter.drawLine(r, t + 1, r, b);
        painter.drawLine(r - 1, b, l, b);
        painter.drawLine(l, b - 1, l, t + 1);
    }
}
