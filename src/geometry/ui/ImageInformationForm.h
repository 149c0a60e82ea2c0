#pragma once
#include <QDialog>

#include <string>

class QLabel;
struct TBitmapInfoHeader;

// "Image Information": bit depth, size, resolution and memory size of an image, and its colour
// profile.
class TImageInformationForm : public QDialog {
  public:
    explicit TImageInformationForm(QWidget* parent = nullptr);
    void SetUp(const TBitmapInfoHeader& header);
    // The colour profile's description ("sRGB" for a picture without one).
    void SetProfile(const std::string& description);

  private:
    QLabel* lbBitDepth_;
    QLabel* lbWidth_;
    QLabel* lbHeight_;
    QLabel* lbResolution_;
    QLabel* lbFullSize_;
    QLabel* lbColorProfile_;
};
