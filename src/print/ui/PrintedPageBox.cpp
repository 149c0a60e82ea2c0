#include "print/ui/PrintedPageBox.h"

#include "print/ui/PrintForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TPrintedPageBox::TPrintedPageBox(TPrintForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setCursor(Qt::SizeAllCursor);
}

void TPrintedPageBox::paintEvent(QPaintEvent*) {
    form_.PaintPrintedPage(*this);
}

QPoint TPrintedPageBox::Confined(QPoint p) const {
    // The pointer stays inside the preview while it drags.
    return QPoint(std::clamp(p.x(), 0, std::max(0, width() - 1)),
                  std::clamp(p.y(), 0, std::max(0, height() - 1)));
}

void TPrintedPageBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dragging_) return;
    const QPoint at = event->position().toPoint();
    const int index = form_.Layout().HitTest(form_.Preview(), at.x(), at.y());
    if (index < 0) return;
    form_.DragStarted(index);
    const TPrintedImage* entry = form_.Layout().Active();
    if (!entry) return;
    const TBox b = form_.Layout().PreviewBoxOf(*entry, form_.Preview());
    // The outline lies one pixel inside the image's rectangle at its left and top.
    shape_ = QRect(QPoint(b.Left + 1, b.Top + 1), QPoint(b.Left + b.Width, b.Top + b.Height));
    start_ = current_ = at;
    dragging_ = true;
    update();
}

void TPrintedPageBox::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    current_ = Confined(event->position().toPoint());
    update();
}

void TPrintedPageBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    current_ = Confined(event->position().toPoint());
    dragging_ = false;
    const QPoint offset = current_ - start_;
    form_.DragEnded(offset.x(), offset.y());
    update();
}

void TPrintedPageBox::PaintDrag(QPainter& painter) const {
    if (!dragging_) return;
    painter.setPen(QPen(Qt::black, 2, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(shape_.translated(current_ - start_));
}
