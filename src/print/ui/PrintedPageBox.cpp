/*
 * Turns a left-button drag on the print preview into a shift of one image. A press hit-tests the
 * layout and tells the host which image was taken; moves then shift only an outline, and the
 * release hands the host the total offset. Painting is left to the host.
 */
#include "print/ui/PrintedPageBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TPrintedPageBox::TPrintedPageBox(TPrintedPageHost& form, QWidget* parent)
    : QWidget(parent), form_(form) {
    setCursor(Qt::SizeAllCursor);
}

void TPrintedPageBox::paintEvent(QPaintEvent*) {
    form_.PaintPrintedPage(*this);
}

// At width 0 the upper bound would be -1, below the lower bound, which std::clamp does not allow;
// max keeps it at 0.
QPoint TPrintedPageBox::Confined(QPoint p) const {
    // The pointer stays inside the preview while it drags.
    return QPoint(std::clamp(p.x(), 0, std::max(0, width() - 1)),
                  std::clamp(p.y(), 0, std::max(0, height() - 1)));
}

void TPrintedPageBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || tool_.Active()) return;
    const QPoint at = event->position().toPoint();
    const int index = form_.Layout().HitTest(form_.Preview(), at.x(), at.y());
    if (index < 0) return;
    form_.DragStarted(index);
    // Read only after DragStarted, since the drag follows the layout's active entry rather than
    // the index.
    const TPrintedImage* entry = form_.Layout().Active();
    if (!entry) return;
    const TBox b = form_.Layout().PreviewBoxOf(*entry, form_.Preview());
    // The outline lies one pixel inside the image's rectangle at its left and top.
    tool_.Shape = EdgeRect(b.Left + 1, b.Top + 1, b.Left + b.Width, b.Top + b.Height);
    tool_.Offset = QPoint();
    tool_.PenWidth = 2;
    tool_.Begin(this, at.x(), at.y());
}

void TPrintedPageBox::mouseMoveEvent(QMouseEvent* event) {
    if (!tool_.Active()) return;
    const QPoint at = Confined(event->position().toPoint());
    tool_.Move(at.x(), at.y());
}

void TPrintedPageBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!tool_.Active() || event->button() != Qt::LeftButton) return;
    const QPoint at = Confined(event->position().toPoint());
    // The release may lie beyond the last move, so it is applied before the offset is read.
    tool_.Move(at.x(), at.y());
    tool_.End();
    // The image moves by as much as the outline did.
    form_.DragEnded(tool_.Offset.x(), tool_.Offset.y());
}

void TPrintedPageBox::PaintDrag(QPainter& painter) const {
    tool_.Paint(painter);
}
