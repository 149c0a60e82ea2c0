#pragma once
#include <QPoint>
#include <QRect>

class QPainter;
class QWidget;

// A shape that follows the mouse while a button is held: the rubber band of the image windows and
// the page layout's dragged picture outline. The tool keeps the shape; the widget draws it at the
// end of its own paint with Paint, so nothing is drawn onto the screen behind the widget's back.
// Start, Track and Finish request the repaints that show, move and remove the shape; drawing it
// a second time (the repaint after Finish) leaves the widget as it was. The outline is black
// under white dashes, so it shows on dark, light and mid-gray pictures alike.
class TDrawTool {
  public:
    virtual ~TDrawTool() = default;

    // Starts a drag on the widget at (x, y) in its coordinates: start point = current point.
    void Begin(QWidget* canvas, int x, int y);
    // The mouse moved to (x, y).
    void Move(int x, int y);
    // Ends the drag and returns the rectangle from the start point to the current point,
    // normalised (right and bottom are the larger coordinates, exclusive as for every rectangle).
    QRect End();
    // Draws the shape if a drag runs; called by the canvas at the end of its paint.
    void Paint(QPainter& painter) const;

    bool Active() const { return canvas_ != nullptr; }
    QPoint StartPoint() const { return start_; }
    QPoint CurrentPoint() const { return current_; }
    // The pen width to draw with (1 at creation).
    int PenWidth = 1;

  protected:
    virtual void Start();
    virtual void Track(int x, int y);
    virtual void Finish();
    // The outline drawn while the current point is `current`: left, top, right, bottom with right
    // and bottom exclusive.
    virtual QRect ShapeAt(QPoint current) const = 0;
    // Requests the repaint of the outline drawn for the current point `current`.
    void InvalidateShape(QPoint current) const;

  private:
    QWidget* canvas_ = nullptr;
    QPoint start_, current_;
};

// The rubber band: the rectangle from the start point to the current point.
class TRectTool : public TDrawTool {
  protected:
    QRect ShapeAt(QPoint current) const override;
};

// Drags a fixed rectangle without changing its size. Set Shape before Begin; after End, Shape is
// the moved rectangle and Offset how far it moved.
class TConstRectTool : public TDrawTool {
  public:
    QRect Shape;
    QPoint Offset;

  protected:
    void Finish() override;
    QRect ShapeAt(QPoint current) const override;
};

// A frame whose outline covers the pixels from (left, top) to (right - 1, bottom - 1), `width`
// pixels thick inwards. Drawn with the painter's current pen colour and style.
void DrawFrame(QPainter& painter, const QRect& edges, int width);
// Edges as a QRect: left, top, right, bottom with right and bottom exclusive.
inline QRect EdgeRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}
