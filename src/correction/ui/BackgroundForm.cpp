/*
 * Asks how to go on with the correction and lets the user set the background level meanwhile. The
 * text field is the hub: the up-down writes text, the text change stores the clamped level in the
 * caller's configuration, and the up-down then follows that level. The level is stored while
 * typing, so it stays whichever button ends the dialog. RunBackgroundForm wraps the whole exchange
 * in one modal call.
 */
#include "correction/ui/BackgroundForm.h"

#include "base/ui/UpDown.h"
#include "correction/DialogArithmetic.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBackgroundForm::TBackgroundForm(TConfigFields& config, QWidget* parent)
    : QDialog(parent), config_(config) {
    setObjectName("BackgroundForm");
    setWindowTitle("Tintwise");
    auto* layout = new QVBoxLayout(this);
    auto* line1 = new QLabel("Image has a great background.");
    auto* line2 = new QLabel("It is recommended to realize special color correction ");
    layout->addWidget(line1);
    layout->addWidget(line2);

    auto* levelRow = new QHBoxLayout;
    auto* label = new QLabel("Coefficient of background suppression");
    edtBackground_ = new QLineEdit;
    edtBackground_->setObjectName("edtBackground");
    edtBackground_->setFixedWidth(48);
    udBackground_ = new TUpDown(Qt::Vertical);
    udBackground_->setObjectName("udBackground");
    udBackground_->SetRange(0, 99);
    levelRow->addWidget(label);
    levelRow->addStretch();
    levelRow->addWidget(edtBackground_);
    levelRow->addWidget(udBackground_);
    layout->addLayout(levelRow);

    auto* buttons = new QHBoxLayout;
    struct Button {
        const char* name;
        const char* text;
        TAnswer answer;
    };
    for (Button b : {Button{"btSpecial", "Special color correction", TAnswer::Yes},
                     Button{"btUsual", "Usual color correction", TAnswer::No},
                     Button{"btCancel", "Cancel", TAnswer::Cancel}}) {
        auto* button = new QPushButton(b.text);
        button->setObjectName(b.name);
        // Without this, Enter in the text field would also press a button and close the dialog.
        button->setAutoDefault(false);
        // The answer is captured by value because b ends with the loop pass, long before a click.
        connect(button, &QPushButton::clicked, this, [this, answer = b.answer] {
            answer_ = answer;
            done(answer == TAnswer::Cancel ? QDialog::Rejected : QDialog::Accepted);
        });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(edtBackground_, &QLineEdit::textChanged, this, &TBackgroundForm::edtBackgroundChange);
    connect(edtBackground_, &QLineEdit::editingFinished, this, &TBackgroundForm::edtBackgroundExit);
    connect(udBackground_, &TUpDown::Clicked, this, &TBackgroundForm::udBackgroundClick);
    // The signals are already connected, so this text passes through edtBackgroundChange and is
    // clamped; the call after it shows the level as stored.
    edtBackground_->setText(QString::fromStdString(FormatTwoDecimals(config_.BackgroundLevel)));
    edtBackgroundExit();
}

void TBackgroundForm::edtBackgroundChange() {
    long double level = 0;
    // Text that is no number, such as a field emptied while typing, beeps and leaves the last good
    // level in place.
    if (!ParseDecimal(edtBackground_->text().toStdString(), level)) {
        QApplication::beep();
        return;
    }
    config_.BackgroundLevel = ClampBackgroundLevel(level);
    udBackground_->SetPosition(BackgroundUpDownPosition(config_.BackgroundLevel));
}

// Runs when editing ends and rewrites the field from the stored level, so refused or clamped input
// is replaced then and not under the user's cursor.
void TBackgroundForm::edtBackgroundExit() {
    edtBackground_->setText(QString::fromStdString(FormatTwoDecimals(config_.BackgroundLevel)));
    udBackground_->SetPosition(BackgroundUpDownPosition(config_.BackgroundLevel));
}

void TBackgroundForm::udBackgroundClick(int position) {
    const long double level = BackgroundLevelFromUpDown(position, config_.BackgroundLevel);
    // Setting the text is enough: textChanged runs edtBackgroundChange, which stores the level and
    // moves the up-down.
    edtBackground_->setText(QString::fromStdString(FormatTwoDecimals(level)));
}

TAnswer RunBackgroundForm(QWidget* parent, TConfigFields& config) {
    TBackgroundForm form(config, parent);
    form.exec();
    return form.Answer();
}
