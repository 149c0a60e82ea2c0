#pragma once
#include <QWidget>

class QToolButton;

// A pair of arrow buttons that step a position between a minimum and a maximum, like an up-down
// control without an edit of its own. Clicked carries the new position after an arrow click;
// SetPosition from code emits nothing.
class TUpDown : public QWidget {
    Q_OBJECT
  public:
    explicit TUpDown(Qt::Orientation orientation, QWidget* parent = nullptr);

    int Position() const { return position_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    void SetRange(int minimum, int maximum);
    void SetPosition(int position);
    // What an arrow click does: +1 (up or right) or -1 (down or left), kept in the range; emits
    // Clicked when the position changed.
    void Step(int delta);

  signals:
    void Clicked(int position);

  private:
    QToolButton* less_;
    QToolButton* more_;
    int minimum_ = 0, maximum_ = 100, position_ = 0;
};
