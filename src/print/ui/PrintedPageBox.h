#pragma once
#include "print/PrintLayoutModel.h"
#include "regions/ui/DrawTools.h"

#include <QWidget>

class QPainter;

// What the box shows and tells: the print dialog's layout and preview, its painting, and the
// ends of a drag.
class TPrintedPageHost {
  public:
    virtual ~TPrintedPageHost() = default;
    virtual const TPrintLayout& Layout() const = 0;
    virtual const TPreviewGeometry& Preview() const = 0;
    virtual void PaintPrintedPage(QWidget& box) = 0;
    virtual void DragStarted(int index) = 0;
    virtual void DragEnded(int dx, int dy) = 0;
};

// The printable area on the print dialog's preview: paints the layout and lets the user drag an
// image with a fixed-size outline.
class TPrintedPageBox : public QWidget {
  public:
    TPrintedPageBox(TPrintedPageHost& form, QWidget* parent);
    // Draws the dragged outline, if a drag is on.
    void PaintDrag(QPainter& painter) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPoint Confined(QPoint p) const;

    TPrintedPageHost& form_;
    TConstRectTool tool_;
};
