#pragma once
#include "print/PageFilling.h"
#include "print/PrintLayoutModel.h"
#include "print/ui/PrintedPageBox.h"

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTabBar;
class QWidget;
class TDIBImage;
class TUpDown;
struct TProgramConfiguration;

// The "Print" dialog: lays the images out on the sheet. Opened with a list (SetImages); Start
// (btStart) stores the settings and closes with Accepted, the list then holding the final layout.
// The used areas are recorded once the printer took the job (RecordUsedAreas).
class TPrintForm : public QDialog, public TPrintedPageHost {
    Q_OBJECT
  public:
    // printer: the printer to lay out for (its setup dialog may change it); pageFillingFile: the
    // "Tintwise.prn" to read and write.
    TPrintForm(QPrinter& printer, TProgramConfiguration& config, std::string pageFillingFile,
               QWidget* parent = nullptr);
    ~TPrintForm() override;

    // Takes the list (entries with Name and Image) and initialises every entry.
    void SetImages(TPrintList& list);
    // Marks the sheet chosen at Start as used where the images lie and writes the layout file;
    // called when the job was printed, so a refused or cancelled job marks nothing.
    void RecordUsedAreas();

    TPrintLayout& Layout() { return *layout_; }
    const TPrintLayout& Layout() const override { return *layout_; }
    const TPreviewGeometry& Preview() const override { return preview_; }
    TPageFilling& PageFilling() { return filling_; }
    const QFont& TitleFont() const { return titleFont_; }
    // How often the dialog beeped at a bad number.
    int Beeps = 0;

    // Shows help on a topic number; the frame supplies it.
    std::function<void(int topic)> OnHelp;
    // Asks where to write the PDF when no printer is installed, starting from the proposed name;
    // empty cancels. Tests replace it.
    std::function<QString(const QString& proposed)> AskPdfFileName;
    // The name the PDF file question starts from (the last one chosen); "" for "Tintwise.pdf".
    QString ProposedPdfName;
    // Whether Start asked for the PDF file (and set it on the printer).
    bool AskedPdfName() const { return askedPdfName_; }
    // Asks for a title font starting from the current one; false on Cancel. Tests replace it.
    std::function<bool(QFont& font)> AskFont;

    // The preview's painting and dragging, used by its box.
    void PaintPrintedPage(QWidget& box) override;
    int SelectedSheet() const;
    void DragStarted(int index) override;
    void DragEnded(int dx, int dy) override;

  private:
    void BuildControls();
    void ApplyPrinter();
    void ApplyUnits(int units);
    void ShowFields();
    void FieldEdited(TLayoutField field, const QString& text);
    void FieldFinished(TLayoutField field);
    void UpDownClicked(TLayoutField field, int position);
    void OptionClicked(TLayoutOption option, bool checked);
    void ImageChosen(int index);
    void CopiesEdited(const QString& text);
    void SetTitleFont(const QFont& font);
    // The image made small for the preview, in the screen's colours.
    const QImage& Thumbnail(const TDIBImage* image, const std::vector<uint8_t>& profile);

    void btPrinterSetupClick();
    void btImageDeleteClick();
    void btFontClick();
    void btClearClick();
    void btStartClick();

    QPrinter& printer_;
    TProgramConfiguration& config_;
    std::string fillingFile_;
    TPageFilling filling_;
    TPrintList emptyList_;
    std::unique_ptr<TPrintLayout> layout_;
    TPreviewGeometry preview_;
    QFont titleFont_;
    QHash<const TDIBImage*, QImage> thumbnails_;
    bool showing_ = false;
    bool askedPdfName_ = false;

    QLabel* lbCurrentPrinter = nullptr;
    QLabel* lb_PrinterResolution = nullptr;
    QLabel* lb_PageSize = nullptr;
    QComboBox* cmb_Images = nullptr;
    QPushButton* btImageDelete = nullptr;
    QLabel* lb_ImageResolution = nullptr;
    QLabel* lb_ImageSize = nullptr;
    std::array<QLineEdit*, 4> edits_{};
    std::array<TUpDown*, 4> upDowns_{};
    QRadioButton* rb_Mm = nullptr;
    QRadioButton* rb_Inch = nullptr;
    std::array<QCheckBox*, 5> checks_{};
    QLineEdit* edtTitle = nullptr;
    QLabel* lbFont = nullptr;
    QLineEdit* edtCopies = nullptr;
    TUpDown* udCopies = nullptr;
    QTabBar* PageControl = nullptr;
    QWidget* pbx_PaperPage = nullptr;
    QWidget* pan_PrintedPage = nullptr;
    TPrintedPageBox* pbx_PrintedPage = nullptr;
};
