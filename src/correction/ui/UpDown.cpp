/*
 * Two arrow buttons feed Step, which moves a position by one inside a range and emits Clicked when
 * it moved. SetRange and SetPosition clamp as well, so the position stays between minimum and
 * maximum.
 */
#include "correction/ui/UpDown.h"

#include <QBoxLayout>
#include <QToolButton>

#include <algorithm>

TUpDown::TUpDown(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    const bool horizontal = orientation == Qt::Horizontal;
    auto* layout =
        new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    less_ = new QToolButton(this);
    more_ = new QToolButton(this);
    less_->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
    more_->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
    for (QToolButton* b : {less_, more_}) {
        // A held arrow repeats its clicked signal, and NoFocus leaves the keyboard focus where it
        // was.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(horizontal ? QSize(16, 22) : QSize(18, 11));
    }
    layout->addWidget(horizontal ? less_ : more_);
    layout->addWidget(horizontal ? more_ : less_);
    connect(less_, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(more_, &QToolButton::clicked, this, [this] { Step(+1); });
}

void TUpDown::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    // std::clamp needs a maximum not below the minimum, so SetRange(5, 3) becomes the range 5 to
    // 5.
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
}

void TUpDown::SetPosition(int position) {
    position_ = std::clamp(position, minimum_, maximum_);
}

void TUpDown::Step(int delta) {
    const int next = std::clamp(position_ + delta, minimum_, maximum_);
    // At the end of the range a held arrow emits nothing more.
    if (next == position_) return;
    position_ = next;
    emit Clicked(position_);
}
