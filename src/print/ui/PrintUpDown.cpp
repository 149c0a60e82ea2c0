/*
 * Builds a pair of arrow buttons that move a bounded integer one step at a time. Both buttons go
 * through Step, which alone emits the signal, and only for a real change; setting the position or
 * range from code stays silent, so a listener may write back without causing a loop.
 */
#include "print/ui/PrintUpDown.h"

#include <QBoxLayout>
#include <QToolButton>
#include <algorithm>

TPrintUpDown::TPrintUpDown(const QString& name, Qt::Orientation orientation, bool countsDown, QWidget* parent)
    : QWidget(parent), countsDown_(countsDown) {
    setObjectName(name);
    QBoxLayout* box = orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                                                  : new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    const bool vertical = orientation == Qt::Vertical;
    first_ = new QToolButton(this);
    second_ = new QToolButton(this);
    first_->setArrowType(vertical ? Qt::UpArrow : Qt::LeftArrow);
    second_->setArrowType(vertical ? Qt::DownArrow : Qt::RightArrow);
    for (QToolButton* b : {first_, second_}) {
        // Holding a button down repeats its clicked signal, and so the step; without focus the
        // buttons leave the keyboard with the edit box.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(vertical ? QSize(18, 12) : QSize(12, 22));
        box->addWidget(b);
    }
    // Up and right raise the position, unless the control counts downwards.
    connect(first_, &QToolButton::clicked, this,
            [this, vertical] { Step(vertical ? !countsDown_ : false); });
    connect(second_, &QToolButton::clicked, this,
            [this, vertical] { Step(vertical ? countsDown_ : true); });
}

void TPrintUpDown::SetPosition(int position) {
    position_ = std::clamp(position, minimum_, std::max(minimum_, maximum_));
}

// A maximum below the minimum is raised to it, so (5, 2) becomes 5 to 5. The position is then
// clamped again to fit the new range.
void TPrintUpDown::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    SetPosition(position_);
}

void TPrintUpDown::Step(bool raise) {
    const int next = std::clamp(position_ + (raise ? 1 : -1), minimum_, maximum_);
    // At a limit the clamp undoes the step: raising 100 with a maximum of 100 emits nothing.
    if (next == position_) return;
    position_ = next;
    emit Clicked(position_);
}
