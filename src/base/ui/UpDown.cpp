/*
 * Lays out two auto-repeating arrow buttons and keeps one clamped position behind them. Each click
 * goes through Step, the one place that emits Clicked; SetRange and SetPosition move the position
 * silently.
 */
#include "base/ui/UpDown.h"

#include <QBoxLayout>
#include <QToolButton>

#include <algorithm>

TUpDown::TUpDown(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), vertical_(orientation == Qt::Vertical) {
    auto* layout =
        new QBoxLayout(vertical_ ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    less_ = new QToolButton(this);
    more_ = new QToolButton(this);
    less_->setArrowType(vertical_ ? Qt::DownArrow : Qt::LeftArrow);
    more_->setArrowType(vertical_ ? Qt::UpArrow : Qt::RightArrow);
    // The arrows show no text: a screen reader says which way they step.
    less_->setAccessibleName(vertical_ ? tr("Down") : tr("Left"));
    more_->setAccessibleName(vertical_ ? tr("Up") : tr("Right"));
    for (QToolButton* b : {less_, more_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(vertical_ ? QSize(18, 11) : QSize(16, 22));
    }
    layout->addWidget(vertical_ ? more_ : less_);
    layout->addWidget(vertical_ ? less_ : more_);
    // Evaluated at each click, so SetCountsDown also works after construction. Counting down, a
    // vertical control's up arrow gives Step(-1) and its down arrow Step(1); a horizontal one
    // ignores the flag.
    const auto direction = [this] { return vertical_ && countsDown_ ? -1 : 1; };
    connect(less_, &QToolButton::clicked, this, [this, direction] { Step(-direction()); });
    connect(more_, &QToolButton::clicked, this, [this, direction] { Step(direction()); });
}

void TUpDown::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    // std::clamp needs low <= high, so a maximum below the minimum is raised to it: (5, 2) becomes
    // 5..5.
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
}

void TUpDown::SetPosition(int position) {
    position_ = std::clamp(position, minimum_, maximum_);
}

void TUpDown::Step(int delta) {
    const int next = std::clamp(position_ + delta, minimum_, maximum_);
    // An arrow held down at the end of the range keeps clicking, but emits nothing more.
    if (next == position_) return;
    position_ = next;
    emit Clicked(position_);
}
