#pragma once
#include <QWidget>

#include <functional>

// The divider of a split before-and-after view: a thin bar over the picture that the user drags
// sideways. It tells where it was dragged to; its owner places it.
class TSplitDivider : public QWidget {
    Q_OBJECT
  public:
    explicit TSplitDivider(QWidget* parent);

    // Puts the bar's middle at x of the parent, over its full height.
    void Place(int x, int height);
    // The bar was dragged: x is the new middle in the parent's coordinates.
    std::function<void(int x)> OnMoved;

    static constexpr int kWidth = 9;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool dragging_ = false;
};
