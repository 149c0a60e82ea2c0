#pragma once
#include "scan/Scanner.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;

// Picks the scanner and its document source for "&Acquire...".
class TSelectSourceDialog : public QDialog {
    Q_OBJECT
  public:
    using SourceLister = std::function<std::vector<std::string>(const std::string& device)>;

    // Lists `devices` with `current` preselected (the first device when it is not among them);
    // the document sources of the selected device come from `listSources`.
    TSelectSourceDialog(const std::vector<TScanDevice>& devices, const TScanSource& current,
                        QWidget* parent = nullptr, SourceLister listSources = ListDocumentSources);

    // The selected device with the chosen source ("" for the device's own).
    TScanSource Choice() const;

  private:
    void lstDevicesChange();

    std::vector<TScanDevice> devices_;
    SourceLister listSources_;
    std::string wantedSource_;
    QListWidget* lstDevices;
    QComboBox* cmbSource;
};

// "S&elect Source...": lists the scanners, shows the dialog and keeps the choice for the run
// (SetSelectedScanSource). Shows the message when SANE is missing or finds no scanner. True when
// a choice was made.
bool SelectScanSource(QWidget* parent);
