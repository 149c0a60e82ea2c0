/*
 * Lets the user adjust the scan settings a device offers and turns the widgets back into options.
 * AskAcquireOptions drives this: it reads the device's capabilities, loads the remembered options,
 * runs the dialog, then saves the accepted result. The constructor and Options mirror each other
 * through the widget pointers, which stay null for a setting the device does not report. Options
 * pass through FitScanOptions both on the way in and on the way out.
 */
#include "scan/ui/AcquireOptionsDialog.h"

#include "base/UserDialogs.h"
#include "scan/ui/RunAside.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The order matters: the spin box rounds to its decimals and clamps to its range, and its default
// maximum of 99.99 would cut a value of 200 if the range came later. The box has no parent until a
// layout adopts it.
QDoubleSpinBox* MmBox(const char* name, double min, double max, double value) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setDecimals(1);
    box->setRange(min, max);
    box->setSuffix(" mm");
    box->setValue(value);
    return box;
}
} // namespace

TAcquireOptionsDialog::TAcquireOptionsDialog(const std::string& device,
                                             const TScanCapabilities& caps,
                                             const TScanOptions& options, QWidget* parent)
    : QDialog(parent), caps_(caps) {
    setObjectName("AcquireOptionsDialog");
    setWindowTitle("Acquire");
    const TScanOptions o = FitScanOptions(options, caps);
    auto* form = new QFormLayout;
    form->addRow("Scanner:", new QLabel(QString::fromStdString(device)));

    // At most one of the two resolution widgets is created, a list taking precedence over a range;
    // Options relies on the other staying null.
    if (!caps.Resolutions.empty()) {
        cmbResolution = new QComboBox;
        cmbResolution->setObjectName("cmbResolution");
        for (int r : caps.Resolutions) {
            // The number travels as item data, so Options need not parse the "dpi" text.
            cmbResolution->addItem(QString("%1 dpi").arg(r), r);
            if (r == o.Resolution) cmbResolution->setCurrentIndex(cmbResolution->count() - 1);
        }
        form->addRow("Resolution:", cmbResolution);
    } else if (caps.ResolutionMax > 0) {
        edtResolution = new QSpinBox;
        edtResolution->setObjectName("edtResolution");
        // Set before the value, since the default maximum of 99 would clamp 300 dpi. The step
        // governs only the arrows; a typed value may fall between steps.
        edtResolution->setRange(caps.ResolutionMin, caps.ResolutionMax);
        edtResolution->setSingleStep(caps.ResolutionStep);
        edtResolution->setSuffix(" dpi");
        edtResolution->setValue(o.Resolution);
        form->addRow("Resolution:", edtResolution);
    }

    cmbMode = new QComboBox;
    cmbMode->setObjectName("cmbMode");
    for (const std::string& m : caps.Modes) {
        cmbMode->addItem(QString::fromStdString(m));
        if (m == o.Mode) cmbMode->setCurrentIndex(cmbMode->count() - 1);
    }
    // With one mode or none there is nothing to choose, but Options still reads the text, which is
    // empty for an empty list.
    cmbMode->setEnabled(cmbMode->count() > 1);
    form->addRow("Mode:", cmbMode);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (caps.HasArea) {
        const TScanArea& m = caps.MaxArea;
        const TScanArea& a = o.Area;
        auto* group = new QGroupBox("Scan area");
        auto* area = new QFormLayout(group);
        chbWholeArea = new QCheckBox("Whole area");
        chbWholeArea->setObjectName("chbWholeArea");
        chbWholeArea->setChecked(o.WholeArea);
        edtAreaLeft = MmBox("edtAreaLeft", m.Left, m.Right, a.Left);
        edtAreaTop = MmBox("edtAreaTop", m.Top, m.Bottom, a.Top);
        // The area is stored as edges but edited as position and size: left 10 and right 110 show
        // as width 100, and Options adds them back to 110.
        edtAreaWidth = MmBox("edtAreaWidth", 1, m.Right - m.Left, a.Right - a.Left);
        edtAreaHeight = MmBox("edtAreaHeight", 1, m.Bottom - m.Top, a.Bottom - a.Top);
        area->addRow(chbWholeArea);
        area->addRow("Left:", edtAreaLeft);
        area->addRow("Top:", edtAreaTop);
        area->addRow("Width:", edtAreaWidth);
        area->addRow("Height:", edtAreaHeight);
        auto enable = [this](bool whole) {
            for (QDoubleSpinBox* box : {edtAreaLeft, edtAreaTop, edtAreaWidth, edtAreaHeight})
                box->setEnabled(!whole);
        };
        // setChecked ran before this connection, so the initial state has to be applied by the
        // direct call that follows.
        connect(chbWholeArea, &QCheckBox::toggled, this, enable);
        enable(o.WholeArea);
        layout->addWidget(group);
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* scan = buttons->addButton("Scan", QDialogButtonBox::AcceptRole);
    scan->setObjectName("btScan");
    scan->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName("btCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TScanOptions TAcquireOptionsDialog::Options() const {
    TScanOptions o;
    if (cmbResolution) o.Resolution = cmbResolution->currentData().toInt();
    if (edtResolution) o.Resolution = edtResolution->value();
    o.Mode = cmbMode->currentText().toStdString();
    if (chbWholeArea) {
        o.WholeArea = chbWholeArea->isChecked();
        // Left and width are limited separately, so their sum can pass the device's right edge, as
        // can top plus height at the bottom; the result therefore goes through FitScanOptions.
        o.Area = {edtAreaLeft->value(), edtAreaTop->value(),
                  edtAreaLeft->value() + edtAreaWidth->value(),
                  edtAreaTop->value() + edtAreaHeight->value()};
    }
    return FitScanOptions(o, caps_);
}

// The caller's options change only on acceptance, whereas device is handed to ReadScanCapabilities
// and may be filled even if the user then cancels.
bool AskAcquireOptions(QWidget* parent, const TScanSource& source, const std::string& optionsFile,
                       std::string& device, TScanOptions& options,
                       const std::function<bool(TAcquireOptionsDialog&)>& runDialog) {
    TScanCapabilities caps;
    std::string error;
    if (!ReadScanCapabilities(
            source, caps, device, error,
            [parent](const std::function<void()>& work) { RunAside(parent, work); })) {
        ShowError(error);
        return false;
    }
    TScanOptions remembered = caps.Current;
    // Keyed by the device actually opened, because the source's own device name may be empty.
    // Loading starts from the device's current values.
    LoadScanOptions(optionsFile, device, remembered);
    TAcquireOptionsDialog dialog(device, caps, remembered, parent);
    const bool ok = runDialog ? runDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok) return false;
    options = dialog.Options();
    // Not being able to remember the choice does not stop the scan.
    SaveScanOptions(optionsFile, device, options);
    return true;
}
