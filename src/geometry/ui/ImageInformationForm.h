#pragma once
#include <QDialog>

class QLabel;
struct TBitmapInfoHeader;

// "Image Information": bit depth, size, resolution and memory size of an image.
class TImageInformationForm : public QDialog {
  public:
    explicit TImageInformationForm(QWidget* parent = nullptr);
    void SetUp(const TBitmapInfoHeader& header);

  private:
    QLabel* lbBitDepth_;
    QLabel* lbWidth_;
    QLabel* lbHeight_;
    QLabel* lbResolution_;
    QLabel* lbFullSize_;
};
