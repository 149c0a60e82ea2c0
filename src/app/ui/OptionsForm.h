#pragma once
#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class TUpDown;
struct TProgramConfiguration;

// "Program Options": four switches and the delay of the progress window. The delay is stored the
// moment it is typed (also when the dialog is then cancelled); OK stores the switches.
class TOptionsForm : public QDialog {
  public:
    explicit TOptionsForm(TProgramConfiguration& config, QWidget* parent = nullptr);

    // Shows help on a topic number; the frame supplies it.
    std::function<void(int topic)> OnHelp;
    // The wheel alone zooms image windows (a setting of the frame's, not of the configuration):
    // shown from the value the caller sets before showing the form, and set by OK.
    void SetWheelZooms(bool zooms);
    bool WheelZooms() const { return wheelZooms_; }

  private:
    void edtProgressDelayChange();
    void edtProgressDelayExit();
    void btOKClick();

    TProgramConfiguration& config_;
    QCheckBox* chbPromtToSave_;
    QCheckBox* chbSaveCollection_;
    QCheckBox* chbAdjustSize_;
    QCheckBox* chbDisplayTips_;
    QCheckBox* chbWheelZooms_;
    bool wheelZooms_ = false;
    QLineEdit* edtProgressDelay_;
    TUpDown* udProgressDelay_;
};
