/*
 * Lets the user type a new image size and keeps it in newWidth_ and newHeight_ as whole pixels,
 * whatever unit is on display. The two boxes are views of these numbers: a typed text is converted
 * to pixels at once, and ShowWidth and ShowHeight convert back to text. Two flags keep the
 * program's own writes from being taken for typing. SetUp supplies the resolution and the aspect
 * ratio that the conversions need, so it has to run before the dialog is shown.
 */
#include "geometry/ui/ImageSizeForm.h"

#include "base/Configuration.h"
#include "geometry/DialogValues.h"
#include "geometry/ui/Beep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

QLabel* ValueLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    return label;
}

QLineEdit* SizeEdit(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMaxLength(5);
    edit->setFixedWidth(70);
    return edit;
}

} // namespace

TImageSizeForm::TImageSizeForm(TProgramConfiguration& config, QWidget* parent)
    : QDialog(parent), config_(config) {
    setObjectName("ImageSizeForm");
    setWindowTitle("Image Size");
    // A fixed dialog border: title and close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* current = new QGroupBox("Current Image Information");
    auto* currentLayout = new QFormLayout(current);
    lbWidth_ = ValueLabel("lbWidth");
    lbHeight_ = ValueLabel("lbHeight");
    lbResolution_ = ValueLabel("lbResolution");
    currentLayout->addRow("Width:", lbWidth_);
    currentLayout->addRow("Height:", lbHeight_);
    currentLayout->addRow("Resolution:", lbResolution_);

    auto* next = new QGroupBox("New Image Information");
    auto* nextLayout = new QFormLayout(next);
    edtWidth_ = SizeEdit("edtWidth");
    edtHeight_ = SizeEdit("edtHeight");
    cmbUnits_ = new QComboBox;
    cmbUnits_->setObjectName("cmbUnits");
    // The row numbers serve as the unit codes in SetUp and cmbUnitsChange, so this order has to
    // match the kUnit constants.
    cmbUnits_->addItems({"pixels", "inches", "cm"});
    chbProportions_ = new QCheckBox("Proportions");
    chbProportions_->setObjectName("chbProportions");
    nextLayout->addRow("Width:", edtWidth_);
    nextLayout->addRow("Height:", edtHeight_);
    nextLayout->addRow("Units:", cmbUnits_);
    nextLayout->addRow(chbProportions_);

    auto* buttons = new QDialogButtonBox;
    auto* btOK = buttons->addButton("Start", QDialogButtonBox::AcceptRole);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    auto* btCancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    btCancel->setObjectName("btCancel");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addWidget(next);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textChanged also fires when the program sets the text, which is why both handlers test a
    // flag first. The check box uses clicked, which setChecked in SetUp does not emit.
    connect(edtWidth_, &QLineEdit::textChanged, this, [this] { edtWidthChange(); });
    connect(edtHeight_, &QLineEdit::textChanged, this, [this] { edtHeightChange(); });
    connect(cmbUnits_, &QComboBox::currentIndexChanged, this, [this] { cmbUnitsChange(); });
    connect(chbProportions_, &QCheckBox::clicked, this, [this] { chbProportionsClick(); });
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TImageSizeForm::SetUp(int width, int height, int32_t ppmX, int32_t ppmY) {
    // At least 1, so the division for aspect_ below cannot be by zero. The labels still show the
    // size as it was passed in.
    newWidth_ = std::max(1, width);
    newHeight_ = std::max(1, height);
    ppmX_ = ppmX;
    ppmY_ = ppmY;
    // Taken once from the original image and not from later edits, so rounding does not build up
    // while the user types.
    aspect_ = (long double)newWidth_ / (long double)newHeight_;

    // Inches and centimetres divide by the resolution: without one, pixels only. The remembered
    // unit is left in the settings for images that have a resolution.
    unitsAvailable_ = PhysicalUnitsAvailable(ppmX, ppmY);
    // The cast relies on the combo box keeping its default model, which is a QStandardItemModel.
    auto* model = static_cast<QStandardItemModel*>(cmbUnits_->model());
    for (int unit : {kUnitInches, kUnitCentimetres})
        model->item(unit)->setEnabled(unitsAvailable_);
    int unit = config_.SizeUnits;
    // A stored unit outside the known range, say 7, also falls back to pixels.
    if (!unitsAvailable_ || unit < kUnitPixels || unit > kUnitCentimetres) unit = kUnitPixels;
    {
        // The signal is held back because unit_ is set by hand below and the boxes are filled at
        // the end, once everything they depend on is in place.
        const QSignalBlocker block(cmbUnits_);
        cmbUnits_->setCurrentIndex(unit);
    }
    unit_ = unit;

    lbWidth_->setText(QString::asprintf("%d ", width) + "pixels");
    lbHeight_->setText(QString::asprintf("%d ", height) + "pixels");
    lbResolution_->setText(
        QString::asprintf("%dx%d dpi", DpiOfPelsPerMeter(ppmX), DpiOfPelsPerMeter(ppmY)));
    chbProportions_->setChecked(config_.KeepProportions != 0);
    ShowWidth();
    ShowHeight();
}

// Rounds to the nearest pixel. For a 1000 x 600 image a width of 500 gives 300; for 3000 x 2 it
// gives 0.33, which the clamp lifts to 1. The upper bound keeps the cast within int.
int TImageSizeForm::HeightForWidth(int width) const {
    return int(std::clamp(std::nearbyintl((long double)width / aspect_), 1.0L, 2147483647.0L));
}

// The inverse of HeightForWidth: for 1000 x 600 a height of 150 gives a width of 250.
int TImageSizeForm::WidthForHeight(int height) const {
    return int(std::clamp(std::nearbyintl((long double)height * aspect_), 1.0L, 2147483647.0L));
}

// The guard has to be up before the first call on the box: setText emits textChanged before it
// returns, and a smaller maximum length can already cut the old text.
static void ShowInBox(QLineEdit* edit, bool& guard, int pixels, int unit, int32_t ppm) {
    const QString text = QString::fromStdString(FormatSizeValue(pixels, unit, ppm));
    guard = true;
    // A whole part of more than five digits is shown whole: the box takes what it needs.
    edit->setMaxLength(std::max<int>(5, int(text.size())));
    edit->setText(text);
    guard = false;
}

void TImageSizeForm::ShowWidth() {
    ShowInBox(edtWidth_, settingWidth_, newWidth_, unit_, ppmX_);
}

void TImageSizeForm::ShowHeight() {
    ShowInBox(edtHeight_, settingHeight_, newHeight_, unit_, ppmY_);
}

// Runs at each change of the text. A value below 1 is refused with a beep, and the box returns to
// the last accepted width. An accepted text stays as typed; only the other box is rewritten, under
// its own flag, so the new height does not compute the width again.
void TImageSizeForm::edtWidthChange() {
    if (settingWidth_) return;
    const int64_t value = ReadSizeValue(edtWidth_->text().toStdString(), unit_, ppmX_);
    if (value < 1) {
        DialogBeep();
        ShowWidth();
        return;
    }
    newWidth_ = int(value);
    if (chbProportions_->isChecked()) {
        newHeight_ = HeightForWidth(newWidth_);
        ShowHeight();
    }
}

// Mirrors edtWidthChange with the vertical resolution; here the width follows the height.
void TImageSizeForm::edtHeightChange() {
    if (settingHeight_) return;
    const int64_t value = ReadSizeValue(edtHeight_->text().toStdString(), unit_, ppmY_);
    if (value < 1) {
        DialogBeep();
        ShowHeight();
        return;
    }
    newHeight_ = int(value);
    if (chbProportions_->isChecked()) {
        newWidth_ = WidthForHeight(newHeight_);
        ShowWidth();
    }
}

// Changes only how the size is written, not the size: 300 pixels at 11811 per metre stay 300 and
// are shown as about 1 inch or 2.54 cm.
void TImageSizeForm::cmbUnitsChange() {
    unit_ = cmbUnits_->currentIndex();
    if (!unitsAvailable_) unit_ = kUnitPixels;
    ShowWidth();
    ShowHeight();
}

// On ticking, the width wins: 500 x 999 for a 1000 x 600 image becomes 500 x 300. Unticking keeps
// both numbers.
void TImageSizeForm::chbProportionsClick() {
    if (chbProportions_->isChecked()) newHeight_ = HeightForWidth(newWidth_);
    ShowWidth();
    ShowHeight();
}

// The size itself is already in newWidth_ and newHeight_. Cancel leaves the settings alone but
// does not reset those two, so the caller has to check the dialog's result before using them.
void TImageSizeForm::btOKClick() {
    if (unitsAvailable_) config_.SizeUnits = cmbUnits_->currentIndex();
    accept();
}
