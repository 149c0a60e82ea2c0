#pragma once
#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
struct TProgramConfiguration;

// "Image Size": a new pixel size typed in pixels, inches or centimetres, optionally keeping the
// proportions. "Start" stores the unit in SizeUnits; the caller then reads NewWidth/NewHeight.
class TImageSizeForm : public QDialog {
  public:
    explicit TImageSizeForm(TProgramConfiguration& config, QWidget* parent = nullptr);

    // Fills the dialog for an image of width x height at ppmX x ppmY pixels per metre. Without a
    // recorded resolution on an axis, only pixels are offered.
    void SetUp(int width, int height, int32_t ppmX, int32_t ppmY);
    int NewWidth() const { return newWidth_; }
    int NewHeight() const { return newHeight_; }
    int Unit() const { return unit_; }

  private:
    void edtWidthChange();
    void edtHeightChange();
    void cmbUnitsChange();
    void chbProportionsClick();
    void btOKClick();
    void ShowWidth();
    void ShowHeight();
    int HeightForWidth(int width) const;
    int WidthForHeight(int height) const;

    TProgramConfiguration& config_;
    QLabel* lbWidth_;
    QLabel* lbHeight_;
    QLabel* lbResolution_;
    QLineEdit* edtWidth_;
    QLineEdit* edtHeight_;
    QComboBox* cmbUnits_;
    QCheckBox* chbProportions_;
    int newWidth_ = 1, newHeight_ = 1;
    int32_t ppmX_ = 0, ppmY_ = 0;
    long double aspect_ = 1;
    int unit_ = 0;
    bool unitsAvailable_ = true;
    bool settingWidth_ = false, settingHeight_ = false; // the program writes that box
};
