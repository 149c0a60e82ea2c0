// The panorama editor's mouse on the canvas and its keys.
#include "panorama/ui/PanoramaForm.h"

#include "panorama/ui/TrackSizeBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

// Picks for each bar the border nearer to the point, so that Ctrl with an arrow key then steps
// that edge. Dividing by 2.0 keeps the middle exact for odd sizes: with a width of 5, offset 2 is
// below 2.5 and picks border 1, offset 3 picks border 2.
void TPanoramaForm::ChooseThumbSides(TPoint canvas, const TRect& frame) {
    horzBar_->SetThumbSide(canvas.X - frame.Left >= frame.Width() / 2.0 ? thsBorder2 : thsBorder1);
    vertBar_->SetThumbSide(canvas.Y - frame.Top >= frame.Height() / 2.0 ? thsBorder2 : thsBorder1);
}

void TPanoramaForm::CanvasMouseDown(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    const TPoint canvas = ClientToCanvas(p);
    pressed_ = true;
    pressPoint_ = p;
    if (tool_ == ptHand || tool_ == ptFrameOne) {
        const int index = layout_.HitTest(canvas);
        if (index >= 0) {
            // Recorded before the reorder, since afterwards the hit entry is the front one
            // whatever its old place was.
            notFirst_ = index != 0;
            layout_.MoveToFront(index);
            hit_ = true;
            ChooseThumbSides(canvas, layout_.Entries.front().PlacedFrame());
            ShowActiveOnBars();
        }
    } else if (tool_ == ptFrameAll) {
        // A press outside the common frame leaves the chosen borders as they were.
        const TRect frame = layout_.CommonFrame();
        if (canvas.X >= frame.Left && canvas.X < frame.Right && canvas.Y >= frame.Top &&
            canvas.Y < frame.Bottom)
            ChooseThumbSides(canvas, frame);
    }
    if (tool_ == ptZoomIn) {
        // Going through canvas coordinates and back snaps the band's corner to a whole canvas
        // pixel.
        bandStart_ = bandEnd_ = CanvasToClient(canvas);
        band_ = true;
    } else if (tool_ == ptZoomOut) {
        // The canvas point was computed under the old zoom, so it still names the pressed spot
        // once the zoom has changed.
        SetZoom(PanoramaZoomOut(zoom_));
        CentreOn(canvas);
    } else if (tool_ == ptHand && hit_) {
        // Dragging moves only this outline; the layout itself changes on release.
        outline_ = ClientRect(layout_.Entries.front().PlacedFrame());
        outlineOffset_ = {};
        outlineShown_ = true;
        canvas_->viewport()->update();
    } else if (tool_ == ptFrameOne && hit_ && notFirst_) {
        // An entry that was already in front looks the same after the press, so only one raised
        // from behind is repainted.
        RepaintCanvasRect(layout_.Entries.front().PlacedFrame());
    }
}

void TPanoramaForm::CanvasMouseMove(QMouseEvent* event) {
    if (!pressed_) return;
    const QPoint p = event->position().toPoint();
    if (tool_ == ptZoomIn && band_) {
        bandEnd_ = CanvasToClient(ClientToCanvas(p));
        if (zoom_ > 1) bandEnd_ += QPoint(zoom_, zoom_);
        canvas_->viewport()->update();
    } else if (tool_ == ptHand && hit_) {
        // No image may be placed left of or above the canvas origin.
        const TPoint position = layout_.Entries.front().Position;
        // The offset is in screen pixels and limited only to the left and upwards: an image 60
        // screen pixels from the left edge, dragged 80 to the left, gets -60.
        QPoint offset = p - pressPoint_;
        offset.setX(std::max(offset.x(), -CanvasToScreen(position.X, zoom_)));
        offset.setY(std::max(offset.y(), -CanvasToScreen(position.Y, zoom_)));
        outlineOffset_ = offset;
        canvas_->viewport()->update();
    }
}

void TPanoramaForm::CanvasMouseUp(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    const QPoint p = event->position().toPoint();
    if (tool_ == ptZoomIn && band_) {
        band_ = false;
        const QRect r = QRect(bandStart_, bandEnd_).normalized();
        // The band must exceed this size in at least one direction to count as a drag. QRect
        // includes both corners, so at zoom 4 a band from 8 to 12 is 5 wide, not above 8, and
        // counts as a click; one from 8 to 16 is 9 wide and zooms to the band.
        const int d = zoom_ < 1 ? 2 : 2 * zoom_;
        const TPoint a = ClientToCanvas(r.topLeft()), b = ClientToCanvas(r.bottomRight());
        const TRect band{a.X, a.Y, b.X, b.Y};
        if ((r.width() > d || r.height() > d) && !IsEmptyRect(band)) {
            ZoomToRect(band);
        } else {
            // A click, or a band with no area in canvas pixels: one step in at the point.
            const TPoint centre = ClientToCanvas(p);
            SetZoom(PanoramaZoomIn(zoom_));
            CentreOn(centre);
        }
        canvas_->viewport()->update();
    } else if (tool_ == ptHand && hit_) {
        outlineShown_ = false;
        // The shift is applied in canvas pixels; if both parts come out as 0, the layout and the
        // bars are left alone.
        const int dx = ScreenToCanvas(outlineOffset_.x(), zoom_);
        const int dy = ScreenToCanvas(outlineOffset_.y(), zoom_);
        if (dx != 0 || dy != 0) {
            layout_.MoveBy(0, dx, dy);
            SetScrollRanges();
            RefreshBars();
        }
        canvas_->viewport()->update();
    }
    hit_ = false;
    notFirst_ = false;
}

bool TPanoramaForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TPanoramaForm::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event)) QDialog::keyPressEvent(event);
}

// Returns true for every arrow key, even when nothing can move, so that the key goes no further.
// Other keys return false and take their normal way through QDialog.
bool TPanoramaForm::FormKeyDown(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if (event->modifiers() & Qt::ControlModifier) {
        if (key == Qt::Key_Left) horzBar_->StepDown();
        if (key == Qt::Key_Up) vertBar_->StepDown();
        if (key == Qt::Key_Right) horzBar_->StepUp();
        if (key == Qt::Key_Down) vertBar_->StepUp();
        return true;
    }
    if (tool_ == ptFrameAll || layout_.Entries.empty() || !layout_.Entries.front().Included)
        return true;
    // The step is in canvas pixels: zoom -4 gives 4, zoom 1 or more gives 1.
    const int b = zoom_ < 1 ? -zoom_ : 1;
    // Kept from before the move, so that the area the image leaves is repainted too.
    const TRect old = layout_.Entries.front().PlacedFrame();
    layout_.MoveBy(0,
                   key == Qt::Key_Left    ? -b
                   : key == Qt::Key_Right ? b
                                          : 0,
                   key == Qt::Key_Up     ? -b
                   : key == Qt::Key_Down ? b
                                         : 0);
    RepaintCanvasRect(layout_.Entries.front().PlacedFrame());
    RepaintCanvasRect(old);
    SetScrollRanges();
    RefreshBars();
    return true;
}
