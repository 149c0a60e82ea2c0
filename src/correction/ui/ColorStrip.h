#pragma once
#include "correction/ColorStripGeometry.h"

#include <QPixmap>
#include <QWidget>

class TColorCollection;

// The strip of colour cells of the collection: square cells as high as the strip, drawn from the
// scroll position on; the selected colour's cell is a pressed button with a checkerboard face.
class TColorStrip : public QWidget {
    Q_OBJECT
  public:
    explicit TColorStrip(QWidget* parent = nullptr);

    // The collection drawn; null draws an empty strip.
    void Bind(const TColorCollection* collection);
    TColorStripGeometry Geometry() const { return TColorStripGeometry::ForSize(width(), height()); }
    int Position() const { return position_; }
    void SetPosition(int position);

  signals:
    // A left press on the cell of a colour (index < count).
    void CellPressed(int index);
    void DoubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    const TColorCollection* collection_ = nullptr;
    int position_ = 0;
};
