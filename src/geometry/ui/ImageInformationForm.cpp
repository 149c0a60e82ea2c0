/*
 * Shows the properties of one picture in a fixed-size dialog with a row for each value and an OK
 * button. The constructor builds the rows with empty values except for the colour profile; SetUp
 * then fills in the values that come from the bitmap header, and SetProfile replaces the profile
 * text. The two write different labels, so their order does not matter.
 */
#include "geometry/ui/ImageInformationForm.h"

#include "geometry/DialogValues.h"
#include "image/DIBImage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TImageInformationForm::TImageInformationForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ImageInformationForm");
    setWindowTitle("Image Information");
    // A fixed dialog border: title and close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* form = new QFormLayout;
    // Adds one row and returns its value label for the member that SetUp or SetProfile writes
    // later. The label has no parent yet; it becomes a child of the dialog, and is deleted with
    // it, once the form is added to the dialog's layout.
    auto value = [form](const char* caption, const char* name) {
        auto* label = new QLabel;
        label->setObjectName(name);
        label->setMinimumWidth(140); // room for the caption in the title bar too
        form->addRow(caption, label);
        return label;
    };
    lbBitDepth_ = value("Bit depth:", "lbBitDepth");
    lbWidth_ = value("Width:", "lbWidth");
    lbHeight_ = value("Height:", "lbHeight");
    lbResolution_ = value("Resolution:", "lbResolution");
    lbFullSize_ = value("Full size:", "lbFullSize");
    lbColorProfile_ = value("Colour profile:", "lbColorProfile");
    // Stands until SetProfile is called; SetUp leaves it alone.
    lbColorProfile_->setText("sRGB");
    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("btOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Ties the dialog to its size hint: it grows with a long profile description and cannot be
    // resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TImageInformationForm::SetUp(const TBitmapInfoHeader& h) {
    lbBitDepth_->setText(QString::asprintf("%d bit", int(h.biBitCount)));
    lbWidth_->setText(QString::asprintf("%d pixels", int(h.biWidth)));
    lbHeight_->setText(QString::asprintf("%d pixels", int(h.biHeight)));
    // The header keeps pixels per metre for each axis, so 2835 stands for about 72 dpi.
    lbResolution_->setText(QString::asprintf("%d x %d dpi", DpiOfPelsPerMeter(h.biXPelsPerMeter),
                                             DpiOfPelsPerMeter(h.biYPelsPerMeter)));
    // The cast makes the argument fit %lld, whatever integer type the function returns.
    lbFullSize_->setText(QString::asprintf("%lld K", (long long)FullSizeKilobytes(h)));
}

void TImageInformationForm::SetProfile(const std::string& description) {
    lbColorProfile_->setText(QString::fromStdString(description));
}
