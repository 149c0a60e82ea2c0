/*
 * Lets the user pick a scanner and one of its document sources, and keeps the choice for later
 * scans. SelectScanSource lists the devices aside from the interface thread and opens the dialog
 * only if there are some. In the dialog, each change of the selected row refills the source box,
 * and Choice reads both widgets back. List rows double as indexes into the device vector, so the
 * two must keep the same order.
 */
#include "scan/ui/SelectSourceDialog.h"

#include "base/UserDialogs.h"
#include "scan/ui/RunAside.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Sits at index 0 of the source box and stands for an empty source; Choice recognises it by
// position, not by text.
const char* const kDefaultSource = "Default";
} // namespace

TSelectSourceDialog::TSelectSourceDialog(const std::vector<TScanDevice>& devices,
                                         const TScanSource& current, QWidget* parent,
                                         SourceLister listSources)
    : QDialog(parent), devices_(devices), listSources_(std::move(listSources)) {
    setObjectName("SelectSourceDialog");
    setWindowTitle("Select Source");

    lstDevices = new QListWidget(this);
    lstDevices->setObjectName("lstDevices");
    // Stays at the first row when the current device is not listed; the wanted source then stays
    // empty too.
    int selected = 0;
    for (size_t i = 0; i < devices_.size(); ++i) {
        const TScanDevice& d = devices_[i];
        lstDevices->addItem(QString::fromStdString(d.Label + " (" + d.Name + ")"));
        if (d.Name == current.Device) {
            selected = int(i);
            wantedSource_ = current.Source;
        }
    }
    cmbSource = new QComboBox(this);
    cmbSource->setObjectName("cmbSource");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("btOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("btCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lstDevices, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* form = new QFormLayout;
    form->addRow("Document source:", cmbSource);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Scanners:", this));
    layout->addWidget(lstDevices);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Connected only after the rows and the source box exist; selecting the row below then
    // triggers the first fill of the sources.
    connect(lstDevices, &QListWidget::currentRowChanged, this,
            &TSelectSourceDialog::lstDevicesChange);
    if (!devices_.empty()) lstDevices->setCurrentRow(selected);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!devices_.empty());
}

void TSelectSourceDialog::lstDevicesChange() {
    cmbSource->clear();
    int row = lstDevices->currentRow();
    // The row is -1 when nothing is selected, which leaves the source box empty.
    if (row < 0 || size_t(row) >= devices_.size()) return;
    cmbSource->addItem(kDefaultSource);
    for (const std::string& source : listSources_(devices_[size_t(row)].Name)) {
        cmbSource->addItem(QString::fromStdString(source));
        if (source == wantedSource_) cmbSource->setCurrentIndex(cmbSource->count() - 1);
    }
    // Two sources make three entries with the default one; a count of 1 leaves nothing to choose.
    cmbSource->setEnabled(cmbSource->count() > 1);
    // The remembered source belongs to the device it was chosen with.
    wantedSource_.clear();
}

TScanSource TSelectSourceDialog::Choice() const {
    int row = lstDevices->currentRow();
    if (row < 0 || size_t(row) >= devices_.size()) return {};
    TScanSource choice{devices_[size_t(row)].Name, ""};
    // Index 0 is the default entry and -1 an empty box; both leave the source empty.
    if (cmbSource->currentIndex() > 0) choice.Source = cmbSource->currentText().toStdString();
    return choice;
}

bool SelectScanSource(QWidget* parent) {
    std::vector<TScanDevice> devices;
    TScanListResult listed = TScanListResult::slOk;
    // Capturing locals by reference works because RunAside returns only after joining the worker,
    // so both results are complete when read.
    RunAside(parent, [&] { listed = ListScanDevices(devices); });
    if (listed == TScanListResult::slNotInstalled) {
        ShowError(kScannerNotInstalledText);
        return false;
    }
    if (devices.empty()) {
        ShowError(kNoScannerFoundText);
        return false;
    }
    TSelectSourceDialog dialog(devices, SelectedScanSource(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    SetSelectedScanSource(dialog.Choice());
    return true;
}
