#pragma once
#include "base/ProgressTiming.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// The one progress window: percentage, elapsed and estimated time, Cancel. Shown after the
// configured delay so that short operations never show it.
class TProgressForm : public QDialog {
    Q_OBJECT
  public:
    TProgressForm();

    // Arms the window for a run (hidden until the first update asks for it).
    void Arm(const QString& caption, bool cancellable, int delaySeconds);
    // One update; lets the window system deliver pending events; false once Cancel was pressed.
    bool Step(float fraction);
    void Disarm();
    bool Cancelled() const { return timing_.Cancelled(); }

    QLabel* lbEstimatedTime;
    QLabel* lbElapsedTime;
    QLabel* lbPercent;
    QProgressBar* pbProgress;
    QPushButton* btCancel;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void ResetProgress();
    void btCancelClick();

    TProgressTiming timing_;
    QElapsedTimer clock_;
};
