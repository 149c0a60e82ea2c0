#pragma once
#include <QWidget>

class QToolButton;

// An up-down control: a pair of arrow buttons that step a position between a minimum and a
// maximum, beside an edit of its own or on its own. Up and right raise the position, unless a
// vertical control counts downwards (then the up arrow lowers it). Clicked carries the new
// position after an arrow click; SetPosition from code emits nothing.
class TUpDown : public QWidget {
    Q_OBJECT
  public:
    explicit TUpDown(Qt::Orientation orientation, QWidget* parent = nullptr);

    int Position() const { return position_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    void SetRange(int minimum, int maximum);
    void SetPosition(int position); // kept in the range
    // A vertical control whose up arrow lowers the position.
    void SetCountsDown(bool countsDown) { countsDown_ = countsDown; }
    // What an arrow click does: +1 raises the position, -1 lowers it, kept in the range; emits
    // Clicked when the position changed.
    void Step(int delta);

  signals:
    void Clicked(int position);

  private:
    QToolButton* less_;
    QToolButton* more_;
    bool vertical_;
    bool countsDown_ = false;
    int minimum_ = 0, maximum_ = 100, position_ = 0;
};
