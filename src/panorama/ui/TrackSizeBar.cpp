/*
 * Shows two borders on a ruler and turns pointer drags and arrow-button clicks into border
 * changes. The model holds the values and works out the geometry; the widget hands it sizes and
 * mouse positions, then paints and places the buttons from its results. A change of size,
 * orientation, start or range goes through LayOut, while a change of border or thumb side only
 * repaints. The setters call no handler, so an owner can set the borders without being called
 * back; steps and drags end in FireChosen, after the model has changed.
 */
#include "panorama/ui/TrackSizeBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

TTrackSizeBar::TTrackSizeBar(QWidget* parent, TOrientation orientation) : QWidget(parent) {
    // The scroll bar's arrow width and height, shared by every bar.
    cy_ = std::max(12, QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The arrows are given a square size, at least 12 pixels even if the style's scroll bars are
    // thinner.
    cx_ = cy_;
    model_.Orientation = orientation;
    previous_ = new QToolButton(this);
    next_ = new QToolButton(this);
    for (QToolButton* b : {previous_, next_}) {
        // Holding a button down repeats its click, so the border keeps stepping.
        b->setAutoRepeat(true);
        // A click on an arrow must not take the keyboard focus from the widget that has it.
        b->setFocusPolicy(Qt::NoFocus);
    }
    previous_->setObjectName("UpDownPrevious");
    next_->setObjectName("UpDownNext");
    connect(previous_, &QToolButton::clicked, this, [this] { UpDownClick(false); });
    connect(next_, &QToolButton::clicked, this, [this] { UpDownClick(true); });
    // Comes last because it sets up and places both buttons, which must exist by then.
    SetOrientation(orientation);
}

void TTrackSizeBar::SetOrientation(TOrientation orientation) {
    model_.Orientation = orientation;
    const bool h = orientation == tsbHorizontal;
    previous_->setArrowType(h ? Qt::LeftArrow : Qt::DownArrow);
    next_->setArrowType(h ? Qt::RightArrow : Qt::UpArrow);
    // The arrows show no text: a screen reader says which way they step.
    previous_->setAccessibleName(h ? tr("Left") : tr("Down"));
    next_->setAccessibleName(h ? tr("Right") : tr("Up"));
    // A fixed size sets both the minimum and the maximum, so the limits of the long axis are
    // lifted again; otherwise a bar that changes orientation would stay as narrow there as it was
    // before.
    if (h)
        setFixedHeight(cy_ + 4), setMinimumWidth(0), setMaximumWidth(QWIDGETSIZE_MAX);
    else
        setFixedWidth(cy_ + 4), setMinimumHeight(0), setMaximumHeight(QWIDGETSIZE_MAX);
    LayOut();
}

void TTrackSizeBar::SetStartPosition(int value) {
    model_.StartPosition = value;
    LayOut();
}

void TTrackSizeBar::SetRange(int value) {
    model_.Range = value;
    LayOut();
}

void TTrackSizeBar::SetBorder1(int value) {
    model_.SetBorder1(value);
    update();
}

void TTrackSizeBar::SetBorder2(int value) {
    model_.SetBorder2(value);
    update();
}

void TTrackSizeBar::SetThumbSide(TThumbSide side) {
    model_.ThumbSide = side;
    update();
}

// The side is read at the moment of the call, and an unset handler is skipped. The handler can
// already read the new border value.
void TTrackSizeBar::FireChosen() {
    const std::function<void()>& event =
        model_.ThumbSide == thsBorder1 ? OnChangingBorder1 : OnChangingBorder2;
    if (event) event();
}

// With the chosen border at 50 and an increment of 5, the model is asked for 45. The event fires
// even if the border ends up where it was.
void TTrackSizeBar::StepDown() {
    model_.SetChosenBorder(model_.ChosenBorder() - model_.Increment);
    update();
    FireChosen();
}

void TTrackSizeBar::StepUp() {
    model_.SetChosenBorder(model_.ChosenBorder() + model_.Increment);
    update();
    FireChosen();
}

// On a vertical bar next_ is the upper button, so its click (true) becomes StepDown and a click on
// previous_ (false) becomes StepUp.
void TTrackSizeBar::UpDownClick(bool next) {
    // A vertical bar's upper button moves the border up, towards smaller values.
    const bool increase = model_.Orientation == tsbHorizontal ? next : !next;
    if (increase)
        StepUp();
    else
        StepDown();
}

bool TTrackSizeBar::PointInUpDown(QPoint screen) const {
    // The model's rectangle is in widget coordinates, so the global point is converted first. The
    // right and bottom edges lie outside.
    const QPoint p = mapFromGlobal(screen);
    const TRect& r = model_.UpDown();
    return p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
}

QSize TTrackSizeBar::sizeHint() const {
    return model_.Orientation == tsbHorizontal ? QSize(200, cy_ + 4) : QSize(cy_ + 4, 200);
}

void TTrackSizeBar::LayOut() {
    const bool h = model_.Orientation == tsbHorizontal;
    // The model gets only the length along the bar's axis, and its UpDown rectangle is valid for
    // the new size after this call.
    model_.Layout(h ? width() : height(), cx_, cy_);
    const TRect& u = model_.UpDown();
    if (h) {
        const int half = (u.Right - u.Left) / 2;
        previous_->setGeometry(u.Left, u.Top, half, u.Bottom - u.Top);
        // The second button takes the odd pixel: a pair 17 wide is split into 8 and 9, with no
        // gap.
        next_->setGeometry(u.Left + half, u.Top, u.Right - u.Left - half, u.Bottom - u.Top);
    } else {
        const int half = (u.Bottom - u.Top) / 2;
        // The buttons swap places here: next_, the up arrow, goes on top.
        next_->setGeometry(u.Left, u.Top, u.Right - u.Left, half);
        previous_->setGeometry(u.Left, u.Top + half, u.Right - u.Left, u.Bottom - u.Top - half);
    }
    update();
}

void TTrackSizeBar::resizeEvent(QResizeEvent*) {
    LayOut();
}

void TTrackSizeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button), shadow = pal.color(QPalette::Dark);
    painter.fillRect(rect(), face);
    const bool h = model_.Orientation == tsbHorizontal;
    if (h) {
        painter.setPen(face);
        painter.drawLine(height() - 2, height() - 1, 0, height() - 1);
        painter.setPen(Qt::white);
        painter.drawLine(0, 0, 0, height() - 1);
    } else {
        painter.setPen(face);
        painter.drawLine(0, 0, width() - 1, 0);
    }

    const TRect& t = model_.Track();
    // A bar too short for a track shows only its background.
    if (t.Right <= t.Left || t.Bottom <= t.Top) return;
    // A sunken frame just outside the track.
    painter.setPen(shadow);
    painter.drawLine(t.Left - 1, t.Top - 1, t.Right, t.Top - 1);
    painter.drawLine(t.Left - 1, t.Top - 1, t.Left - 1, t.Bottom);
    painter.setPen(Qt::white);
    painter.drawLine(t.Left - 1, t.Bottom, t.Right, t.Bottom);
    painter.drawLine(t.Right, t.Top - 1, t.Right, t.Bottom);

    // Shaded outside the borders, white between them.
    const int p1 = model_.WhiteStart(), p2 = model_.WhiteEnd();
    // QRect includes both of its corners, hence each -1. With borders drawn at 30 and 80 the white
    // part covers 30 to 79 and the shading resumes at 80; a part of no length gives an empty
    // rectangle and paints nothing.
    if (h) {
        const int top = t.Top + 2, bottom = t.Bottom;
        painter.fillRect(QRect(QPoint(t.Left, top), QPoint(p1 - 1, bottom - 1)), shadow);
        painter.fillRect(QRect(QPoint(p1, top), QPoint(p2 - 1, bottom - 1)), Qt::white);
        painter.fillRect(QRect(QPoint(p2, top), QPoint(t.Right - 1, bottom - 1)), shadow);
    } else {
        const int left = t.Left + 1, right = t.Right;
        painter.fillRect(QRect(QPoint(left, t.Top), QPoint(right - 1, p1 - 1)), shadow);
        painter.fillRect(QRect(QPoint(left, p1), QPoint(right - 1, p2 - 1)), Qt::white);
        painter.fillRect(QRect(QPoint(left, p2), QPoint(right - 1, t.Bottom - 1)), shadow);
    }

    if (!model_.PointerVisible()) return;
    const int q = model_.PointerPosition();
    QPolygon arrow;
    if (h) {
        // The pointer is a five-sided shape centred on q with its tip towards the bottom edge: for
        // q 50 and tip 18 it spans 46 to 54 across and 9 to 18 down.
        const int tip = t.Bottom - 2;
        arrow << QPoint(q, tip) << QPoint(q - 4, tip - 4) << QPoint(q - 4, tip - 9)
              << QPoint(q + 4, tip - 9) << QPoint(q + 4, tip - 4);
    } else {
        const int tip = t.Right - 2;
        arrow << QPoint(tip, q) << QPoint(tip - 4, q - 4) << QPoint(tip - 9, q - 4)
              << QPoint(tip - 9, q + 4) << QPoint(tip - 4, q + 4);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(face);
    painter.setPen(Qt::black);
    painter.drawPolygon(arrow);
    painter.setPen(Qt::white);
    painter.drawLine(arrow[1] + QPoint(1, 0), arrow[2] + QPoint(1, 1));
}

void TTrackSizeBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    // Only a press on the pointer starts a drag; elsewhere on the track it does nothing.
    if (model_.HitsPointer(p.x(), p.y())) model_.BeginDrag(Along(p));
}

void TTrackSizeBar::mouseMoveEvent(QMouseEvent* event) {
    if (!model_.Dragging()) return;
    model_.DragTo(Along(event->position().toPoint()));
    update();
    // The handler runs on each move of the drag, so the owner can follow it live.
    FireChosen();
}

void TTrackSizeBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !model_.Dragging()) return;
    // The drag ends before the last event, so the handler finds the model no longer dragging.
    model_.EndDrag();
    FireChosen();
}
