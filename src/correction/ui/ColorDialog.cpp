/*
 * Keeps one colour in step across seven edit and scroll bar pairs, an L*a*b* edit and a preview.
 * The channel edits are the hub: complements, scroll bars, L*a*b*, gray and the system palette all
 * end in a channel edit's text, whose change handler stores the level and refreshes the rest.
 * Brightness alone writes Red, Green and Blue itself before it updates the channel edits. The
 * handlers call each other through Qt's signals, and the circle ends because an equal text or an
 * equal bar position raises no further change.
 */
#include "correction/ui/ColorDialog.h"

#include "correction/ColorArithmetic.h"
#include "correction/DialogArithmetic.h"
#include "correction/TypedColor.h"

#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// The colour preview: filled with the colour, no outline.
class TColorPreview : public QFrame {
  public:
    // Keeps a reference to the dialog and reads its levels at each paint, so a colour change needs
    // only update() on the preview.
    explicit TColorPreview(const TfrmColor& dialog) : dialog_(dialog) {
        setObjectName("shColor");
        setMinimumSize(64, 64);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(dialog_.Red, dialog_.Green, dialog_.Blue));
    }

  private:
    const TfrmColor& dialog_;
};

const char* const kChannelNames[3] = {"Red", "Green", "Blue"};
const char* const kComplementNames[3] = {"Cyan", "Magenta", "Yellow"};
} // namespace

// The levels come in the order blue, green, red and share one type, so swapped arguments would
// still compile. The edits' handlers are connected before the first levels are set, because those
// handlers fill the complements, the brightness and the L*a*b* text.
TfrmColor::TfrmColor(QWidget* owner, const std::string& comment, uint8_t blue, uint8_t green,
                     uint8_t red, const QString& caption)
    : QDialog(owner) {
    setObjectName("frmColor");
    setWindowTitle(caption);
    auto* layout = new QHBoxLayout(this);
    preview_ = new TColorPreview(*this);
    auto* left = new QVBoxLayout;
    left->addWidget(preview_, 1);
    layout->addLayout(left);

    auto* grid = new QGridLayout;
    // Creates one labelled pair and hands both widgets back through the reference parameters, so
    // the same code fills the channel, complement and brightness members.
    auto row = [&](int r, const char* text, QLineEdit*& edit, QScrollBar*& bar) {
        edit = new QLineEdit;
        edit->setObjectName(QString("edt") + text);
        // Three characters are enough for 255 but also admit 999, so the range is still checked
        // when the text is read.
        edit->setMaxLength(3);
        edit->setFixedWidth(44);
        bar = new QScrollBar(Qt::Horizontal);
        bar->setObjectName(QString("sb") + text);
        bar->setRange(0, 255);
        bar->setPageStep(16);
        bar->setMinimumWidth(160);
        grid->addWidget(new QLabel(text), r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(bar, r, 2);
        // Moving a scroll bar writes its position into its edit.
        connect(bar, &QScrollBar::valueChanged, this, [this, edit](int value) {
            // The handler holds its own copy of the edit's pointer, so it stays usable after the
            // row function has returned. The edit's change handler then does the real work.
            SetText(edit, value);
            preview_->update();
        });
    };
    for (int c = 0; c < 3; ++c)
        row(c, kChannelNames[c], edtChannel_[c], sbChannel_[c]);
    for (int c = 0; c < 3; ++c)
        row(3 + c, kComplementNames[c], edtComplement_[c], sbComplement_[c]);
    row(6, "Brightness", edtBrightness_, sbBrightness_);
    // The colour as L*a*b*, which a chart's or a print's reference gives.
    edtLab_ = new QLineEdit;
    edtLab_->setObjectName("edtLab");
    edtLab_->setToolTip("L*, a*, b* (sRGB, D65): type three numbers and press Enter");
    grid->addWidget(new QLabel("L*a*b*"), 7, 0);
    grid->addWidget(edtLab_, 7, 1, 1, 2);
    connect(edtLab_, &QLineEdit::editingFinished, this, &TfrmColor::edtLabFinished);
    auto* middle = new QVBoxLayout;
    middle->addLayout(grid);
    middle->addWidget(new QLabel("Commentary"));
    memComment_ = new QPlainTextEdit;
    memComment_->setObjectName("memComment");
    memComment_->setFixedHeight(64);
    middle->addWidget(memComment_);
    layout->addLayout(middle, 1);

    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    auto* btSystemPalette = button("btSystemPalette", "System Palette");
    auto* btMakeGray = button("btMakeGray", "Make Gray");
    buttons->addStretch();
    auto* btOK = button("btOK", "&OK");
    auto* btCancel = button("btCancel", "&Cancel");
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would take Enter in place of OK.
    btSystemPalette->setAutoDefault(false);
    btMakeGray->setAutoDefault(false);
    btCancel->setAutoDefault(false);
    btOK->setDefault(true);
    layout->addLayout(buttons);
    connect(btSystemPalette, &QPushButton::clicked, this, &TfrmColor::btSystemPaletteClick);
    connect(btMakeGray, &QPushButton::clicked, this, &TfrmColor::btMakeGrayClick);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    for (int c = 0; c < 3; ++c) {
        connect(edtChannel_[c], &QLineEdit::textChanged, this, [this, c] { edtChannelChange(c); });
        connect(edtComplement_[c], &QLineEdit::textChanged, this,
                [this, c] { edtComplementChange(c); });
    }
    connect(edtBrightness_, &QLineEdit::textChanged, this, &TfrmColor::edtBrightnessChange);

    memComment_->setPlainText(QString::fromStdString(comment));
    // All three levels are stored before any bar moves, because the first channel handler already
    // takes the brightness from the three together. For 10, 200, 30 it must find 200, not 10.
    Red = red, Green = green, Blue = blue;
    // Setting the scroll bars fills every edit through the handlers; a bar already at the value
    // raises no change, so its edit is written directly.
    const uint8_t levels[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        if (sbChannel_[c]->value() == levels[c]) SetText(edtChannel_[c], levels[c]);
        sbChannel_[c]->setValue(levels[c]);
    }
}

std::string TfrmColor::CommentText() const {
    return memComment_->toPlainText().toStdString();
}

void TfrmColor::SetText(QLineEdit* edit, int value) {
    const QString text = QString::number(value);
    if (edit->text() != text) edit->setText(text);
}

// The setText call runs the edit's change handler at once, nested inside this call, so everything
// has been updated for 255 by the time -1 is returned. The caller must then stop and not go on
// with the old value.
int TfrmColor::ReadLevel(QLineEdit* edit) {
    int value = 0;
    if (ParseColorLevel(edit->text().toStdString(), value)) return value;
    QApplication::beep();
    edit->setText("255");
    return -1;
}

void TfrmColor::UpdateBrightnessEdit() {
    SetText(edtBrightness_, MaxOfThree(Red, Green, Blue));
}

// The level is stored first, since the brightness and the L*a*b* text are computed from the stored
// levels. Typing 200 for red moves its bar to 200 and sets cyan to 255 - 200 = 55; cyan's handler
// writes 200 back, which is already there, and the round ends.
void TfrmColor::edtChannelChange(int channel) {
    const int value = ReadLevel(edtChannel_[channel]);
    if (value < 0) return;
    Channel(channel) = uint8_t(value);
    sbChannel_[channel]->setValue(value);
    SetText(edtComplement_[channel], 255 - value);
    UpdateBrightnessEdit();
    UpdateLabEdit();
    preview_->update();
}

void TfrmColor::UpdateLabEdit() {
    if (edtLab_->hasFocus()) return; // the user is typing there
    edtLab_->setText(QString::fromStdString(LabText(Red, Green, Blue)));
}

void TfrmColor::edtLabFinished() {
    std::array<double, 3> lab;
    if (!ParseLabText(edtLab_->text().toStdString(), lab)) {
        QApplication::beep();
        // Written directly, because after Enter the edit still has the focus and UpdateLabEdit
        // would leave the rejected text in place.
        edtLab_->setText(QString::fromStdString(LabText(Red, Green, Blue)));
        return;
    }
    // The levels go through the bars, so each changed one runs the whole channel update. After
    // Enter the typed text stays as it is, since UpdateLabEdit skips an edit with the focus.
    const std::array<uint8_t, 3> levels = LabToLevels(lab);
    for (int c = 0; c < 3; ++c)
        sbChannel_[c]->setValue(levels[size_t(c)]);
}

// Does not touch the stored colour; the channel edit's handler does that. Magenta 55 writes 200
// into green.
void TfrmColor::edtComplementChange(int channel) {
    const int value = ReadLevel(edtComplement_[channel]);
    if (value < 0) return;
    sbComplement_[channel]->setValue(value);
    SetText(edtChannel_[channel], 255 - value);
}

void TfrmColor::edtBrightnessChange() {
    const int value = ReadLevel(edtBrightness_);
    if (value < 0) return;
    sbBrightness_->setValue(value);
    const TRgbColor next = ApplyBrightness({Red, Green, Blue}, value);
    // All three levels must be replaced before the first edit is written, because that edit's
    // handler recomputes the brightness. With an old green of 200 still stored, a typed brightness
    // of 100 would be turned back to at least 200.
    Red = next.Red, Green = next.Green, Blue = next.Blue;
    for (int c = 0; c < 3; ++c)
        SetText(edtChannel_[c], Channel(c));
    preview_->update();
}

void TfrmColor::btMakeGrayClick() {
    // The gray is computed once before the loop, as writing the first edit already changes the
    // stored colour.
    const TRgbColor gray = MakeGray({Red, Green, Blue});
    for (int c = 0; c < 3; ++c)
        SetText(edtChannel_[c], gray.Red);
}

void TfrmColor::btSystemPaletteClick() {
    const QColor chosen = QColorDialog::getColor(QColor(Red, Green, Blue), this, "Color");
    // A cancelled colour dialog returns an invalid colour, and the levels then stay as they were.
    if (!chosen.isValid()) return;
    const int levels[3] = {chosen.red(), chosen.green(), chosen.blue()};
    for (int c = 0; c < 3; ++c)
        sbChannel_[c]->setValue(levels[c]);
}
