#pragma once
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>

// Places the four corners of a quadrilateral on a picture with four clicks: top left, top right,
// bottom right, bottom left. It lies over an image view and takes its clicks; the corners placed
// so far are drawn with the sides between them, and a line follows the mouse to the next. Backspace
// takes the last corner back, Escape cancels, Enter stops clicking to type the corners instead.
//
// The picker knows the picture only through two conversions: a point of the view to a picture
// pixel (kept on the picture), and a picture point back to the view.
class TCornerPicker : public QWidget {
  public:
    using TToPicture = std::function<QPoint(QPoint viewPoint)>;
    using TToView = std::function<QPoint(QPoint picturePoint)>;

    TCornerPicker(QWidget* view, TToPicture toPicture, TToView toView);

    // "top left", "top right", "bottom right", "bottom left".
    static const char* CornerName(int corner);
    int Placed() const { return placed_; }
    const std::array<QPoint, 4>& Corners() const { return corners_; }

    // After each click with the number of corners placed (1..4); at 4 the picker is done.
    std::function<void(int placed)> OnPlaced;
    // Escape: nothing is kept.
    std::function<void()> OnCancelled;
    // Enter before the fourth corner: the corners are to be typed instead.
    std::function<void()> OnTypeInstead;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TToPicture toPicture_;
    TToView toView_;
    std::array<QPoint, 4> corners_{};
    int placed_ = 0;
    QPoint mouse_{-1, -1};
};
