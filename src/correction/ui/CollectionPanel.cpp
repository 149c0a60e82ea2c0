/*
 * Builds the collection's controls once, in the constructor, and connects nothing but the strip's
 * popup menu. The scroll bar and the colour strip share one fixed-size holder: the arrow widths
 * are measured first, the holder is sized from them, and the strip is then laid between the
 * arrows. The menu items and the other controls get no handlers here; they are reached through the
 * accessors.
 */
#include "correction/ui/CollectionPanel.h"

#include "base/ui/UpDown.h"
#include "correction/ui/ColorStrip.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {
constexpr int kStripWidth = 126, kStripHeight = 25;

// The widths of a horizontal scroll bar's two arrow buttons in the current style.
std::pair<int, int> ArrowWidths(QScrollBar* bar, int width) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    // The range 0..1 describes a bar that has somewhere to scroll, whatever range the real bar has
    // at this moment.
    option.minimum = 0;
    option.maximum = 1;
    option.rect = QRect(0, 0, width, kStripHeight);
    option.subControls = QStyle::SC_All;
    QStyle* style = bar->style();
    const QRect sub =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar);
    const QRect add =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
    // QRect::right() is the last pixel inside, hence the + 1: a left arrow over pixels 0..15 gives
    // 16. With a width of 158 and a right arrow starting at 142, the other side gives 158 - 142 =
    // 16. A style that has no such arrow, or puts it in the other half, gets 16 for that side.
    const int left = sub.isValid() && sub.left() < width / 2 ? sub.right() + 1 : 16;
    const int right = add.isValid() && add.left() > width / 2 ? width - add.left() : 16;
    return {left, right};
}
} // namespace

TCollectionPanel::TCollectionPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("grboxCollection");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    // The scroll bar with the strip over its middle: only its arrows stay visible.
    auto* bar = new QWidget;
    sbPalette_ = new QScrollBar(Qt::Horizontal, bar);
    sbPalette_->setObjectName("sbPalette");
    sbPalette_->setToolTip("Scroll colors");
    // The trial width allows 16 pixels for each arrow; the holder's real width then follows from
    // the measured ones.
    const auto [left, right] = ArrowWidths(sbPalette_, kStripWidth + 32);
    bar->setFixedSize(left + kStripWidth + right, kStripHeight);
    sbPalette_->setGeometry(0, 0, bar->width(), kStripHeight);
    strip_ = new TColorStrip(bar);
    strip_->setGeometry(left, 0, kStripWidth, kStripHeight);
    // The strip and the scroll bar are siblings that overlap, so the strip has to be on top to be
    // seen and to get the clicks.
    strip_->raise();
    grid->addWidget(bar, 0, 0, 1, 2);

    udMoveColor_ = new TUpDown(Qt::Horizontal);
    udMoveColor_->setObjectName("udMoveColor");
    udMoveColor_->setToolTip("Move color");
    grid->addWidget(udMoveColor_, 0, 2, Qt::AlignVCenter);

    // Both labels keep one width whatever they show, so that nothing beside them moves when
    // another colour is selected: the levels at their widest, the comment at its usual length.
    lbColor_ = new QLabel;
    lbColor_->setObjectName("lbColor");
    lbColor_->setFixedWidth(lbColor_->fontMetrics().horizontalAdvance("R:255, G:255, B:255") + 6);
    lbComment_ = new QLabel;
    lbComment_->setObjectName("lbComment");
    lbComment_->setFixedWidth(lbComment_->fontMetrics().averageCharWidth() * 22);
    grid->addWidget(lbColor_, 1, 0);
    grid->addWidget(lbComment_, 1, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    popup_ = new QMenu(this);
    popup_->setObjectName("pmCollection");
    mnAdd_ = popup_->addAction("Add");
    mnAdd_->setObjectName("mnAddCollection");
    mnEdit_ = popup_->addAction("Edit");
    mnEdit_->setObjectName("mnEditCollection");
    mnDelete_ = popup_->addAction("Delete");
    mnDelete_->setObjectName("mnDeleteCollection");
    // With this policy the strip emits customContextMenuRequested in its own coordinates, which is
    // why the handler maps the point to the screen.
    strip_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(strip_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(strip_->mapToGlobal(at)); });
}
