/*
 * Builds the options dialog and carries values between its controls and the configuration, which
 * it holds by reference. The delay is written on each change of its text, whether typed or set by
 * the arrows, while the check boxes are read only when OK is clicked. The wheel setting lives in
 * the form itself: the caller hands it in with SetWheelZooms and reads it back with WheelZooms
 * after the dialog has closed.
 */
#include "app/ui/OptionsForm.h"

#include "app/Techniques.h"
#include "base/Configuration.h"
#include "base/ui/UpDown.h"
#include "geometry/ui/Beep.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Any non-zero value ticks the box. The box has no parent yet; it gets one when the constructor
// puts it into the dialog's layout.
QCheckBox* Switch(const char* name, const char* caption, uint8_t value) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    box->setChecked(value != 0);
    return box;
}
} // namespace

TOptionsForm::TOptionsForm(TProgramConfiguration& config, QWidget* parent)
    : QDialog(parent), config_(config) {
    setObjectName("OptionsForm");
    setWindowTitle("Program Options");

    chbPromtToSave_ = Switch("chbPromtToSave", "Promt to save processed images before closing",
                             config.PromptToSave);
    chbSaveCollection_ = Switch("chbSaveCollection",
                                "Save collection under current name when closing the application",
                                config.SaveCollectionOnExit);
    chbAdjustSize_ =
        Switch("chbAdjustSize", "Adjust window size after zooming", config.AdjustWindowSize);
    chbDisplayTips_ =
        Switch("chbDisplayTips", "Display the Techniques dialog box at startup", config.ShowTips);
    // The member still has its default of false here; SetWheelZooms brings in the real value later
    // and updates the box.
    chbWheelZooms_ = Switch("chbWheelZooms", "Mouse wheel zooms without Ctrl (Shift+wheel scrolls)",
                            wheelZooms_);

    edtProgressDelay_ = new QLineEdit(QString::number(config.ProgressDelay));
    edtProgressDelay_->setObjectName("edtProgressDelay");
    // Three characters leave room for numbers outside 0 to 59, such as 75, so the field itself
    // does not keep the range. What gets stored is decided by ParseProgressDelay.
    edtProgressDelay_->setMaxLength(3);
    edtProgressDelay_->setToolTip("0..59");
    edtProgressDelay_->setFixedWidth(40);
    udProgressDelay_ = new TUpDown(Qt::Vertical);
    udProgressDelay_->setObjectName("udProgressDelay");
    udProgressDelay_->setToolTip("0..59");
    udProgressDelay_->SetRange(0, 59);
    udProgressDelay_->SetPosition(config.ProgressDelay);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(edtProgressDelay_);
    delayRow->addWidget(udProgressDelay_);
    delayRow->addWidget(new QLabel("Delay time of the progress dialog box appearance, sec"));
    delayRow->addStretch();

    auto* buttons = new QDialogButtonBox;
    auto* btOK = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    auto* btCancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    btCancel->setObjectName("Button3");
    auto* btHelp = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    btHelp->setObjectName("btHelp");

    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box :
         {chbPromtToSave_, chbSaveCollection_, chbAdjustSize_, chbDisplayTips_, chbWheelZooms_})
        layout->addWidget(box);
    layout->addLayout(delayRow);
    layout->addWidget(buttons);

    // Connected only after the field has its first text, so filling it in does not count as an
    // edit.
    connect(edtProgressDelay_, &QLineEdit::textChanged, this, [this] { edtProgressDelayChange(); });
    connect(edtProgressDelay_, &QLineEdit::editingFinished, this,
            [this] { edtProgressDelayExit(); });
    // The arrows only change the text. The text's own change signal then stores the value, so
    // typing and clicking share one path: position 12 becomes "12" and goes through
    // edtProgressDelayChange.
    connect(udProgressDelay_, &TUpDown::Clicked, this,
            [this](int position) { edtProgressDelay_->setText(QString::number(position)); });
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] {
        // The handler is optional; without one the Help button does nothing.
        if (OnHelp) OnHelp(3);
    });
}

void TOptionsForm::SetWheelZooms(bool zooms) {
    wheelZooms_ = zooms;
    chbWheelZooms_->setChecked(zooms);
}

void TOptionsForm::edtProgressDelayChange() {
    // The value stored so far goes in beside the text, and the entry that comes back holds both
    // the value to keep and whether to beep. The arrows are then moved to the same value, so that
    // the next click counts on from it.
    const TDelayEntry entry =
        ParseProgressDelay(edtProgressDelay_->text().toStdString(), config_.ProgressDelay);
    if (entry.Beep) DialogBeep();
    config_.ProgressDelay = entry.Value;
    udProgressDelay_->SetPosition(entry.Value);
}

// Runs when Enter is pressed or the field loses the focus, and makes it show what is really
// stored: with 5 stored, a text of "05" turns into "5". Nothing is rewritten while the user is
// still typing.
void TOptionsForm::edtProgressDelayExit() {
    const QString stored = QString::number(config_.ProgressDelay);
    if (edtProgressDelay_->text() != stored) edtProgressDelay_->setText(stored);
}

// The delay is not copied here because edtProgressDelayChange has stored it already. Cancel goes
// straight to reject, so the switches then keep their old values.
void TOptionsForm::btOKClick() {
    config_.PromptToSave = chbPromtToSave_->isChecked();
    config_.SaveCollectionOnExit = chbSaveCollection_->isChecked();
    config_.AdjustWindowSize = chbAdjustSize_->isChecked();
    config_.ShowTips = chbDisplayTips_->isChecked();
    wheelZooms_ = chbWheelZooms_->isChecked();
    accept();
}
