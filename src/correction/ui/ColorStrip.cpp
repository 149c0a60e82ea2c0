/*
 * Draws the collection's colours as a row of button-like cells and turns mouse presses into cell
 * indexes. Painting and hit testing use the same geometry and position_, so a press finds the cell
 * that was drawn there. The strip neither owns nor changes the collection: it reports through
 * signals, and whoever changes the colours has to call update().
 */
#include "correction/ui/ColorStrip.h"

#include "correction/ColorCollection.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
// The pressed face: 8 x 8 checkerboard of the highlight colour (x and y of the same parity) and
// the button face colour, made once.
const QBrush& PressedFace(const QPalette& palette) {
    static const QBrush brush = [&] {
        QImage pattern(8, 8, QImage::Format_RGB32);
        const QRgb light = palette.color(QPalette::Light).rgb();
        const QRgb face = palette.color(QPalette::Button).rgb();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern.setPixel(x, y, (x % 2) == (y % 2) ? light : face);
        return QBrush(pattern);
    }();
    return brush;
}
} // namespace

TColorStrip::TColorStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("pbPalette");
    // Qt then does not erase the background, so paintEvent must cover the whole widget itself,
    // which its first fill does even without a collection.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TColorStrip::Bind(const TColorCollection* collection) {
    collection_ = collection;
    update();
}

// Just the lower end is checked here; keeping the position within the number of colours is up to
// the caller.
void TColorStrip::SetPosition(int position) {
    position_ = std::max(position, 0);
    update();
}

void TColorStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!collection_) return;
    const TColorStripGeometry g = Geometry();
    const int last = g.LastVisible(collection_->Count(), position_);
    // last is inclusive, and a null entry leaves its place as plain background.
    for (int index = position_; index <= last; ++index) {
        const TRefColor* color = collection_->Colors.Items(index);
        if (!color) continue;
        const bool selected = color->Selected != 0;
        QRect cell(g.CellLeft(index, position_), 0, g.Side, height());
        // A push-button frame, pressed for the selected colour; the face lies 2 pixels inside.
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = cell;
        option.state =
            QStyle::State_Enabled | (selected ? QStyle::State_Sunken : QStyle::State_Raised);
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        // Each step takes 2 pixels from every side: a 25 pixel cell has a 21 pixel face and a 17
        // pixel swatch. The selected swatch moves by 1 to look pressed and still stays inside the
        // face.
        QRect face = cell.adjusted(2, 2, -2, -2);
        if (selected) painter.fillRect(face, PressedFace(palette()));
        QRect swatch = face.adjusted(2, 2, -2, -2);
        if (selected) swatch.translate(1, 1);
        painter.fillRect(swatch, QColor(color->Red, color->Green, color->Blue));
    }
}

void TColorStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = Geometry().IndexAt(int(event->position().x()), position_);
    // The blank part after the last colour also yields an index, so it is compared with the count
    // before a cell is reported.
    if (collection_ && index < collection_->Count()) emit CellPressed(index);
}

// Carries no index because Qt delivers the first press beforehand, and that has already reported
// the cell. It is also emitted over an empty strip, so a listener can react when there are no
// colours.
void TColorStrip::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit DoubleClicked();
}
