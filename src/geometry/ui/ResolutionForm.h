#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;
struct TProgramConfiguration;

// "Image Resolution": a new resolution in dots per inch, taken from the display, the default
// printer or typed in. OK stores the choice in ResolutionSource; the caller then reads
// NewHorizontal/NewVertical.
class TResolutionForm : public QDialog {
  public:
    // The display's and the default printer's resolution are read here.
    explicit TResolutionForm(TProgramConfiguration& config, QWidget* parent = nullptr);

    // Fills the dialog for an image of dpiX x dpiY and checks the remembered source.
    void SetUp(int dpiX, int dpiY);
    int NewHorizontal() const { return newX_; }
    int NewVertical() const { return newY_; }
    bool PrinterAvailable() const { return printerAvailable_; }

  private:
    void FormCreate();
    void rbDispalyClick();
    void rbPrinterClick();
    void rbUserClick();
    void edtHorizontalChange();
    void edtVerticalChange();
    void btOKClick();
    void FillEdits(int x, int y, bool enabled);
    static void CheckBox(QLineEdit* edit, int& value);

    TProgramConfiguration& config_;
    QLabel* lbCurrentResolution_;
    QLabel* lbDisplayRes_;
    QLabel* lbPrinterRes_;
    QLabel* lbPrinterName_;
    QRadioButton* rbDispaly_;
    QRadioButton* rbPrinter_;
    QRadioButton* rbUser_;
    QLineEdit* edtHorizontal_;
    QLineEdit* edtVertical_;
    int displayX_ = 96, displayY_ = 96;
    int printerX_ = 0, printerY_ = 0;
    bool printerAvailable_ = false;
    int newX_ = 1, newY_ = 1;
};
