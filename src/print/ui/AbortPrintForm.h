#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// The small "Print" window shown while a job draws: the image being printed, the printer, and
// Cancel, which calls the callback the print job installed.
class TAbortPrintForm : public QDialog {
    Q_OBJECT
  public:
    explicit TAbortPrintForm(QWidget* parent = nullptr);

    std::function<void()> OnCancel;
    QLabel* lbImageName = nullptr;
    QLabel* lbPrinterName = nullptr;
    QPushButton* btCancel = nullptr;

  protected:
    void reject() override; // Escape cancels too
};
