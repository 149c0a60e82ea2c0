/*
 * Lets the user choose a JPEG quality from 1 to 100 in a modal dialog. SetQuality limits the value
 * and passes it to the label and the scroll bar, and moves of the bar come back to it through
 * scbQualityChange. RunJpegOptionsDialog puts the caller's value in and takes the new one out only
 * after OK.
 */
#include "image/ui/JpegOptionsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

TJPEGOptions::TJPEGOptions(QWidget* parent) : QDialog(parent) {
    setObjectName("JPEGOptions");
    setWindowTitle("JPEG Options");

    auto* caption = new QLabel("Quality:", this);
    lbQuality = new QLabel(this);
    lbQuality->setObjectName("lbQuality");
    // Room for the widest value, because the dialog's size is fixed while the label is still
    // empty.
    lbQuality->setMinimumWidth(lbQuality->fontMetrics().horizontalAdvance("100") + 4);
    scbQuality = new QScrollBar(Qt::Horizontal, this);
    scbQuality->setObjectName("scbQuality");
    scbQuality->setRange(1, 100);
    scbQuality->setSingleStep(1);
    scbQuality->setPageStep(10);
    // The keyboard works the dialog: arrows, Page Up and Page Down move the quality.
    scbQuality->setFocusPolicy(Qt::StrongFocus);
    scbQuality->setInvertedControls(false); // Page Up raises the quality, as Right does
    scbQuality->setMinimumWidth(200);

    auto* btOK = new QPushButton("OK", this);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    auto* btCancel = new QPushButton("Cancel", this);
    btCancel->setObjectName("btCancel");

    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(caption);
    qualityRow->addWidget(lbQuality);
    qualityRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(qualityRow);
    layout->addWidget(scbQuality);
    layout->addLayout(buttons);
    // Must follow the filling of the layouts, from which the size is computed.
    setFixedSize(sizeHint());
    // A dialog of fixed size has nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    scbQuality->setFocus();

    // Set before the signal is connected, so this first value does not come back through the slot.
    SetQuality(75);
    connect(scbQuality, &QScrollBar::valueChanged, this, &TJPEGOptions::scbQualityChange);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TJPEGOptions::SetQuality(uint8_t quality) {
    // 0 becomes 1 and 200 becomes 100.
    quality_ = std::clamp<uint8_t>(quality, 1, 100);
    lbQuality->setText(QString::number(quality_));
    // A changed value makes the bar call scbQualityChange, which finds quality_ already equal and
    // stops; quality_ must therefore be set first.
    scbQuality->setValue(quality_);
}

void TJPEGOptions::scbQualityChange(int value) {
    // The bar's range of 1 to 100 makes the cast lossless.
    if (value != quality_) SetQuality(uint8_t(value));
}

bool RunJpegOptionsDialog(QWidget* parent, uint8_t& quality) {
    TJPEGOptions dialog(parent);
    dialog.SetQuality(quality);
    if (dialog.exec() != QDialog::Accepted) return false;
    quality = dialog.Quality();
    return true;
}
