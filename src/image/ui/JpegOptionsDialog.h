#pragma once
#include <QDialog>

#include <cstdint>

class QLabel;
class QScrollBar;

// The JPEG quality dialog: "Quality:" with the number in lbQuality and the 1..100 scroll bar
// scbQuality, OK and Cancel. It holds one quality byte, 75 until set.
class TJPEGOptions : public QDialog {
    Q_OBJECT
  public:
    explicit TJPEGOptions(QWidget* parent = nullptr);

    uint8_t Quality() const { return quality_; }
    // Sets the quality (kept within 1..100) and shows it on the label and the scroll bar.
    void SetQuality(uint8_t quality);

  private:
    void scbQualityChange(int value);

    uint8_t quality_ = 75;
    QLabel* lbQuality;
    QScrollBar* scbQuality;
};

// Shows the dialog modally starting at `quality`; on OK stores the choice there and returns true.
bool RunJpegOptionsDialog(QWidget* parent, uint8_t& quality);
