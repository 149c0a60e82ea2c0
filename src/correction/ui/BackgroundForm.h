#pragma once
#include "base/Configuration.h"
#include "base/UserDialogs.h"

#include <QDialog>

class QLineEdit;
class TUpDown;

// The question the analysis asks when the image has a great background: "Special color
// correction" (Yes), "Usual color correction" (No) or "Cancel" (Cancel, also closing the window).
// It edits BackgroundLevel, the coefficient of background suppression (0.01..9.99).
class TBackgroundForm : public QDialog {
    Q_OBJECT
  public:
    explicit TBackgroundForm(TConfigFields& config, QWidget* parent = nullptr);
    // The button pressed, once the dialog has closed.
    TAnswer Answer() const { return answer_; }

    void edtBackgroundChange();
    void edtBackgroundExit();
    void udBackgroundClick(int position);

  private:
    TConfigFields& config_;
    QLineEdit* edtBackground_;
    TUpDown* udBackground_;
    TAnswer answer_ = TAnswer::Cancel;
};

// Shows the dialog modally; Yes, No or Cancel.
TAnswer RunBackgroundForm(QWidget* parent, TConfigFields& config);
