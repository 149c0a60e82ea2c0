#pragma once
#include "regions/ui/DrawTools.h"

#include <QWidget>

class QPainter;
class TPrintForm;

// The printable area on the print dialog's preview: paints the layout and lets the user drag an
// image with a fixed-size outline.
class TPrintedPageBox : public QWidget {
  public:
    TPrintedPageBox(TPrintForm& form, QWidget* parent);
    // Draws the dragged outline, if a drag is on.
    void PaintDrag(QPainter& painter) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPoint Confined(QPoint p) const;

    TPrintForm& form_;
    TConstRectTool tool_;
};
