/*
 * Builds a small title-bar window with two labels for the running job to fill, and sends both its
 * button and Escape to one callback.
 */
#include "print/ui/AbortPrintForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAbortPrintForm::TAbortPrintForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("AbortPrintForm");
    setWindowTitle("Print");
    auto* box = new QVBoxLayout(this);
    auto* printing = new QLabel("Printing", this);
    printing->setAlignment(Qt::AlignCenter);
    lbImageName = new QLabel(this);
    lbImageName->setObjectName("lbImageName");
    lbPrinterName = new QLabel(this);
    lbPrinterName->setObjectName("lbPrinterName");
    for (QLabel* label : {lbImageName, lbPrinterName})
        label->setAlignment(Qt::AlignCenter);
    btCancel = new QPushButton("Cancel", this);
    btCancel->setObjectName("btCancel");
    box->addWidget(printing);
    box->addWidget(lbImageName);
    box->addWidget(lbPrinterName);
    box->addWidget(btCancel, 0, Qt::AlignHCenter);
    setMinimumWidth(260);
    connect(btCancel, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a form without a callback ignores the click.
        if (OnCancel) OnCancel();
    });
}

// Does not call QDialog::reject, so Escape reports the wish to cancel but leaves the window open.
void TAbortPrintForm::reject() {
    if (OnCancel) OnCancel();
}
