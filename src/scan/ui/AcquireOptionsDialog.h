#pragma once
#include "scan/Scanner.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// The options shown before a scan: resolution, colour mode and scan area, limited to what the
// device reports.
class TAcquireOptionsDialog : public QDialog {
    Q_OBJECT
  public:
    TAcquireOptionsDialog(const std::string& device, const TScanCapabilities& caps,
                          const TScanOptions& options, QWidget* parent = nullptr);

    // The options as chosen, fitted to the device.
    TScanOptions Options() const;

    QComboBox* cmbResolution = nullptr; // a device with a list of resolutions
    QSpinBox* edtResolution = nullptr;  // a device with a range
    QComboBox* cmbMode = nullptr;
    QCheckBox* chbWholeArea = nullptr;
    QDoubleSpinBox *edtAreaLeft = nullptr, *edtAreaTop = nullptr, *edtAreaWidth = nullptr,
                   *edtAreaHeight = nullptr;

  private:
    TScanCapabilities caps_;
};

// Before "&Acquire..." scans: reads what the device of `source` offers (off the interface
// thread, see RunAside), shows the dialog with the options remembered for that device, and
// remembers the choice in `optionsFile`. On "Scan" fills `device` (the device the options belong
// to, the first one SANE lists when `source` names none) and `options` and returns true; false
// after Cancel or after the one message saying why the device cannot be used. `runDialog` stands
// in for the modal dialog (tests); empty: exec().
bool AskAcquireOptions(QWidget* parent, const TScanSource& source, const std::string& optionsFile,
                       std::string& device, TScanOptions& options,
                       const std::function<bool(TAcquireOptionsDialog&)>& runDialog = {});
