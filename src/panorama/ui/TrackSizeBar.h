#pragma once
#include "panorama/TrackSizeBarModel.h"

#include <QWidget>
#include <functional>

class QToolButton;

// A ruler with two movable borders on one axis, drawn by itself, with a small up-down pair at
// its end. The pointer, the up-down pair and StepUp/StepDown move the border ThumbSide chooses;
// every change the user makes fires that border's event.
class TTrackSizeBar : public QWidget {
  public:
    explicit TTrackSizeBar(QWidget* parent = nullptr, TOrientation orientation = tsbHorizontal);

    TOrientation Orientation() const { return model_.Orientation; }
    void SetOrientation(TOrientation orientation);
    int StartPosition() const { return model_.StartPosition; }
    void SetStartPosition(int value);
    int Range() const { return model_.Range; }
    void SetRange(int value);
    int Border1() const { return model_.Border1(); }
    void SetBorder1(int value);
    int Border2() const { return model_.Border2(); }
    void SetBorder2(int value);
    int Increment() const { return model_.Increment; }
    void SetIncrement(int value) { model_.Increment = value; }
    TThumbSide ThumbSide() const { return model_.ThumbSide; }
    void SetThumbSide(TThumbSide side);

    std::function<void()> OnChangingBorder1;
    std::function<void()> OnChangingBorder2;

    // Moves the chosen border by -Increment or +Increment and fires its event.
    void StepDown();
    void StepUp();
    // Whether the global screen point lies on the up-down pair.
    bool PointInUpDown(QPoint screen) const;

    const TTrackSizeBarModel& Model() const { return model_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void LayOut();
    void FireChosen();
    void UpDownClick(bool next);
    int Along(QPoint p) const { return model_.Orientation == tsbHorizontal ? p.x() : p.y(); }

    TTrackSizeBarModel model_;
    QToolButton* previous_ = nullptr; // left or down
    QToolButton* next_ = nullptr;     // right or up
    int cx_ = 17;
    int cy_ = 17;
};
