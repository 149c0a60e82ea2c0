#pragma once
#include <QWidget>

class QToolButton;

// An up-down control beside an edit box: two arrow buttons moving a position between a minimum
// and a maximum. Vertical controls may count downwards (the up arrow lowers the position).
class TPrintUpDown : public QWidget {
    Q_OBJECT
  public:
    TPrintUpDown(const QString& name, Qt::Orientation orientation, bool countsDown, QWidget* parent);

    int Position() const { return position_; }
    void SetPosition(int position); // clamped; emits nothing
    void SetRange(int minimum, int maximum);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    // Presses the arrow that raises (true) or lowers the position, as a click would.
    void Step(bool raise);

  signals:
    // The user moved the control to position.
    void Clicked(int position);

  private:
    QToolButton* first_ = nullptr;  // up or left
    QToolButton* second_ = nullptr; // down or right
    bool countsDown_ = false;
    int position_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
};
