/*
 * Builds a dialog that edits a copy of the colour settings. The constructor fills the widgets from
 * the settings it is given, and Settings() makes a new value from what the widgets hold. OK and
 * Cancel only close the dialog with their result, so the caller has to check that result before
 * using the value.
 */
#include "app/ui/ColourSettingsForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TColourSettingsForm::TColourSettingsForm(const TColourSettings& settings, QWidget* parent)
    : QDialog(parent) {
    setObjectName("ColourSettingsForm");
    setWindowTitle("Colour settings");
    edtScreenProfile_ = new QLineEdit(QString::fromStdString(settings.ScreenProfileFile));
    edtScreenProfile_->setObjectName("edtScreenProfile");
    edtScreenProfile_->setPlaceholderText("the display's own profile, else sRGB");
    edtScreenProfile_->setMinimumWidth(320);
    auto* browse = new QPushButton("Browse...");
    browse->setObjectName("btBrowseScreenProfile");
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, "Screen profile", edtScreenProfile_->text(),
            "Colour profiles (*.icc *.icm *.ICC *.ICM);;All files (*)");
        // Cancelling the file dialog returns an empty name; the path already entered then stays.
        if (!file.isEmpty()) edtScreenProfile_->setText(file);
    });
    chbConvertOnOpen_ = new QCheckBox("Convert pictures to sRGB when they open");
    chbConvertOnOpen_->setObjectName("chbConvertOnOpen");
    chbConvertOnOpen_->setChecked(settings.ConvertOnOpen);

    auto* row = new QHBoxLayout;
    row->addWidget(edtScreenProfile_);
    row->addWidget(browse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Being the dialog's own layout, it makes the dialog the parent of the widgets added here and
    // in the row, which then go when it does.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Screen profile file:"));
    layout->addLayout(row);
    layout->addWidget(chbConvertOnOpen_);
    layout->addWidget(buttons);
}

TColourSettings TColourSettingsForm::Settings() const {
    TColourSettings settings;
    // Blanks around a typed path are dropped, so a field of spaces counts as empty. Whether the
    // file exists is not checked here.
    settings.ScreenProfileFile = edtScreenProfile_->text().trimmed().toStdString();
    settings.ConvertOnOpen = chbConvertOnOpen_->isChecked();
    return settings;
}
