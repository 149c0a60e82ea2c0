#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

// The colour dialog of the collection ("Add color", "Edit color"): red, green and blue with their
// complements cyan, magenta and yellow and the brightness (the largest channel), each as an edit
// and a scroll bar 0..255, the colour as L*, a*, b* (sRGB, D65) to read or type, a preview and a
// comment. After OK the caller reads Red, Green, Blue
// and CommentText().
class TfrmColor : public QDialog {
    Q_OBJECT
  public:
    TfrmColor(QWidget* owner, const std::string& comment, uint8_t blue, uint8_t green, uint8_t red,
              const QString& caption);

    uint8_t Red = 0, Green = 0, Blue = 0;
    // The memo's text (UTF-8).
    std::string CommentText() const;

    // Edit change handlers; channel 0 red, 1 green, 2 blue.
    void edtChannelChange(int channel);
    void edtComplementChange(int channel);
    void edtBrightnessChange();
    void btMakeGrayClick();
    void btSystemPaletteClick();
    // The L*a*b* edit was left or Enter pressed: a valid "L, a, b" sets red, green and blue.
    void edtLabFinished();

  private:
    // Writes text into an edit unless it already shows it (an equal text raises no change).
    static void SetText(QLineEdit* edit, int value);
    uint8_t& Channel(int channel) { return channel == 0 ? Red : channel == 1 ? Green : Blue; }
    // Validates an edit's text; an invalid one beeps and becomes "255" (which runs the handler
    // again). Returns -1 in that case.
    static int ReadLevel(QLineEdit* edit);
    void UpdateBrightnessEdit();

    QFrame* preview_;
    QLineEdit* edtChannel_[3];
    QLineEdit* edtComplement_[3];
    QLineEdit* edtBrightness_;
    QScrollBar* sbChannel_[3];
    QScrollBar* sbComplement_[3];
    QScrollBar* sbBrightness_;
    QPlainTextEdit* memComment_;
    QLineEdit* edtLab_;
    void UpdateLabEdit();
};
