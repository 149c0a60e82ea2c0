#pragma once
#include "document/ColourSettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// "Colour settings": the screen's profile file and whether pictures are converted to sRGB when
// they open.
class TColourSettingsForm : public QDialog {
  public:
    TColourSettingsForm(const TColourSettings& settings, QWidget* parent = nullptr);
    TColourSettings Settings() const;

  private:
    QLineEdit* edtScreenProfile_;
    QCheckBox* chbConvertOnOpen_;
};
