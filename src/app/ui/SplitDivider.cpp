/*
 * Draws the bar and follows the mouse, but does not move itself: a drag reports the wanted
 * position through OnMoved, and the bar moves when Place is called.
 */
#include "app/ui/SplitDivider.h"

#include <QMouseEvent>
#include <QPainter>

TSplitDivider::TSplitDivider(QWidget* parent) : QWidget(parent) {
    setObjectName("SplitDivider");
    setCursor(Qt::SplitHCursor);
    setToolTip("Drag to move the line between the picture before and after the change");
}

void TSplitDivider::Place(int x, int height) {
    // With a width of 9, x = 100 covers 96 to 104, so 100 is the exact middle.
    setGeometry(x - kWidth / 2, 0, kWidth, height);
    raise();
}

void TSplitDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int middle = kWidth / 2;
    // A white line edged in black shows on light and dark pictures alike, with a grip half way.
    painter.fillRect(middle - 2, 0, 5, height(), Qt::black);
    // White on columns 3 to 5 over black on 2 to 6 leaves a one-pixel black edge on each side.
    painter.fillRect(middle - 1, 0, 3, height(), Qt::white);
    const int grip = height() / 2;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(0, grip - 14, kWidth - 1, 28);
}

void TSplitDivider::mousePressEvent(QMouseEvent* event) {
    dragging_ = event->button() == Qt::LeftButton;
}

void TSplitDivider::mouseMoveEvent(QMouseEvent* event) {
    // Mouse positions are relative to the bar, which itself moves, hence the mapping to the
    // parent.
    if (dragging_ && OnMoved) OnMoved(mapToParent(event->position().toPoint()).x());
}

void TSplitDivider::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && OnMoved) OnMoved(mapToParent(event->position().toPoint()).x());
    dragging_ = false;
}
