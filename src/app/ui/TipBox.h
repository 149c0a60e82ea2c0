#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
struct TProgramConfiguration;

// "Techniques of color correction", shown at start-up: one of fifteen techniques with the offer
// to play its example. Yes accepts, No and the close box reject. Whenever it closes, TipNumber
// moves on to the technique after the one shown, so the next start shows the next one.
class TTipBox : public QDialog {
  public:
    explicit TTipBox(TProgramConfiguration& config, QWidget* parent = nullptr);

    int Shown() const { return shown_; }
    void done(int result) override;

  private:
    void ShowTechnique(int n);
    void btNextClick();

    TProgramConfiguration& config_;
    QLabel* lbTipNumber_;
    QLabel* lbTip_;
    QCheckBox* chbDisplay_;
    int shown_ = 1;
};
