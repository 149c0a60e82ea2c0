/*
 * Builds the print dialog and keeps its widgets in step with one layout model, layout_, which
 * holds the positions, sizes, options and units. A user action goes into the model first, then
 * ShowFields writes the model's state back into the widgets and repaints the preview. A printer
 * change enters through ApplyPrinter, which works out the preview geometry and passes the new
 * paper to the model. The model starts over an empty list so that handlers can use it at once, and
 * SetImages later replaces it with one over the caller's list. Start writes the settings into the
 * configuration before accepting, because the print job reads them from there.
 */
#include "print/ui/PrintForm.h"

#include "view/DisplayCache.h"

#include "base/Configuration.h"
#include "base/UserDialogs.h"
#include "base/ui/UpDown.h"
#include "image/DIBImage.h"
#include "print/ui/PrintFont.h"
#include "print/ui/PrintImages.h"
#include "print/ui/PrintedPageBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The client area of the preview panel, pixels.
constexpr int kPanelWidth = 300;
constexpr int kPanelHeight = 320;

// Paints the paper: white under a grey diagonal hatch; the printable area lies over it in white.
class TPaperPage : public QWidget {
  public:
    using QWidget::QWidget;
    // Filled by ApplyPrinter in the panel's own pixels. While it is still empty, paintEvent draws
    // just the window background.
    QRect PaperBox;
    QRect PrintableBox;

  protected:
    // The white fill has to come before the hatch, because a pattern brush paints its lines alone
    // and leaves the gaps as they were.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        if (PaperBox.isEmpty()) return;
        p.fillRect(PaperBox, Qt::white);
        p.fillRect(PaperBox, QBrush(QColor(160, 160, 160), Qt::BDiagPattern));
        p.setPen(QColor(96, 96, 96));
        // A one-pixel outline covers one column and one row more than its rectangle, hence the -1:
        // a box 200 wide is outlined on columns 0 to 199 and stays inside the paper.
        p.drawRect(PaperBox.adjusted(0, 0, -1, -1));
    }
};

// Rows are indexed by TLayoutField, each with the object names of the edit and of its up-down.
// BuildControls casts the row number to the enum, so the order here and in kFieldCaptions must
// match the enum's values.
const char* const kFieldNames[4][2] = {
    {"edtTop", "udTop"}, {"edtLeft", "udLeft"}, {"edtWidth", "udWidth"}, {"edtHeight", "udHeight"}};
const char* const kFieldCaptions[4] = {"Top", "Left", "Width", "Height"};
// Object name and caption of each check box, indexed by TLayoutOption. Reordering the rows without
// the enum would tie a caption to another option.
const char* const kOptionNames[5][2] = {{"cb_KeepAspectRatio", "Keep Aspect Ratio"},
                                        {"cb_FitToPage", "Fit To Page"},
                                        {"cb_1to1", "Print 1 to 1"},
                                        {"cb_CenterHorizontally", "Center Horizontally"},
                                        {"cb_CenterVertically", "Center Vertically"}};

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false); // Enter in a field applies the field, it does not press a button
    return b;
}

QLabel* Label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// The order of the steps matters. The layout must exist before anything that reads layout_, the
// controls before ApplyPrinter writes into them, and ApplyPrinter before the used areas are
// loaded, because Load is given the paper size that it put into the layout.
TPrintForm::TPrintForm(QPrinter& printer, TProgramConfiguration& config,
                       std::string pageFillingFile, QWidget* parent)
    : QDialog(parent), printer_(printer), config_(config),
      fillingFile_(std::move(pageFillingFile)) {
    setObjectName("PrintForm");
    setWindowTitle("Print");
    AskPdfFileName = [this](const QString& proposed) {
        // Replacing a file is asked afterwards, through the program's own question.
        return QFileDialog::getSaveFileName(this, "Print to a PDF file", proposed,
                                            "PDF files (*.pdf)", nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    // The font passed in is changed on OK alone, so after Cancel the caller still holds the font
    // it started from.
    AskFont = [this](QFont& font) {
        bool ok = false;
        const QFont chosen =
            QFontDialog::getFont(&ok, font, this, "Font", QFontDialog::ScalableFonts);
        if (ok) font = chosen;
        return ok;
    };
    layout_ = std::make_unique<TPrintLayout>(emptyList_, TPrinterGeometry{}, config_.PrintUnits);
    BuildControls();
    ApplyPrinter();
    // The title font, copies and unit from the configuration.
    SetTitleFont(::TitleFont(config_));
    // Stored copies are forced into 1 to 10000, so 0 becomes 1 and 20000 becomes 10000. Setting
    // the text from code does not emit textEdited, so CopiesEdited does not run and the up-down is
    // set by hand on the next line.
    edtCopies->setText(QString::number(std::clamp(config_.PrintCopies, 1, 10000)));
    udCopies->SetPosition(edtCopies->text().toInt());
    ApplyUnits(config_.PrintUnits == puInches ? puInches : puMillimetres);
    // The used areas, without any message.
    filling_.Load(fillingFile_, layout_->Printer().PaperWidth, layout_->Printer().PaperHeight);
}

TPrintForm::~TPrintForm() = default;

// Creates the widgets, then connects them. The connections use signals that Qt emits for user
// input and not for changes made by code (textEdited, clicked, activated), so ShowFields and
// ApplyUnits can set texts, checks and the current image without calling the handlers again.
// Whoever swaps one for textChanged, toggled or currentIndexChanged brings that feedback back.
void TPrintForm::BuildControls() {
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left);

    auto* printerBox = new QGroupBox("Current Printer", this);
    auto* printerGrid = new QVBoxLayout(printerBox);
    lbCurrentPrinter = Label(printerBox, "lbCurrentPrinter");
    lbCurrentPrinter->setWordWrap(true);
    lb_PrinterResolution = Label(printerBox, "lb_PrinterResolution");
    lb_PageSize = Label(printerBox, "lb_PageSize");
    auto* btPrinterSetup = Button(printerBox, "btPrinterSetup", "Printer setup");
    for (QWidget* w :
         {static_cast<QWidget*>(lbCurrentPrinter), static_cast<QWidget*>(lb_PrinterResolution),
          static_cast<QWidget*>(lb_PageSize), static_cast<QWidget*>(btPrinterSetup)})
        printerGrid->addWidget(w);
    left->addWidget(printerBox);

    auto* imageBox = new QGroupBox("Active Image", this);
    auto* imageGrid = new QGridLayout(imageBox);
    cmb_Images = new QComboBox(imageBox);
    cmb_Images->setObjectName("cmb_Images");
    btImageDelete = Button(imageBox, "btImageDelete", "Delete");
    lb_ImageResolution = Label(imageBox, "lb_ImageResolution");
    lb_ImageSize = Label(imageBox, "lb_ImageSize");
    imageGrid->addWidget(cmb_Images, 0, 0);
    imageGrid->addWidget(btImageDelete, 0, 1);
    imageGrid->addWidget(lb_ImageResolution, 1, 0, 1, 2);
    imageGrid->addWidget(lb_ImageSize, 2, 0, 1, 2);
    left->addWidget(imageBox);

    auto* placeBox = new QGroupBox("Position and Size", this);
    auto* placeGrid = new QGridLayout(placeBox);
    // The row number doubles as the field's enum value. The handlers capture field by value, since
    // they run long after the loop variable is gone.
    for (int f = 0; f < 4; ++f) {
        const auto field = TLayoutField(f);
        placeGrid->addWidget(new QLabel(kFieldCaptions[f], placeBox), f, 0);
        auto* edit = new QLineEdit(placeBox);
        edit->setObjectName(kFieldNames[f][0]);
        edit->setMaximumWidth(80);
        const bool horizontal = field == lfLeft;
        auto* upDown = new TUpDown(horizontal ? Qt::Horizontal : Qt::Vertical, placeBox);
        upDown->setObjectName(kFieldNames[f][1]);
        upDown->SetCountsDown(field == lfTop);
        placeGrid->addWidget(edit, f, 1);
        placeGrid->addWidget(upDown, f, 2, Qt::AlignLeft);
        edits_[f] = edit;
        upDowns_[f] = upDown;
        connect(edit, &QLineEdit::textEdited, this,
                [this, field](const QString& text) { FieldEdited(field, text); });
        // Emitted on Enter and also when the edit loses the focus, so leaving a field by Tab or a
        // mouse click commits it too.
        connect(edit, &QLineEdit::editingFinished, this, [this, field] { FieldFinished(field); });
        connect(upDown, &TUpDown::Clicked, this,
                [this, field](int position) { UpDownClicked(field, position); });
    }
    rb_Mm = new QRadioButton("mm", placeBox);
    rb_Mm->setObjectName("rb_Mm");
    rb_Inch = new QRadioButton("inch", placeBox);
    rb_Inch->setObjectName("rb_Inch");
    placeGrid->addWidget(rb_Mm, 4, 1);
    placeGrid->addWidget(rb_Inch, 4, 2);
    connect(rb_Mm, &QRadioButton::clicked, this, [this] { ApplyUnits(puMillimetres); });
    connect(rb_Inch, &QRadioButton::clicked, this, [this] { ApplyUnits(puInches); });
    for (int o = 0; o < 5; ++o) {
        auto* check = new QCheckBox(kOptionNames[o][1], placeBox);
        check->setObjectName(kOptionNames[o][0]);
        placeGrid->addWidget(check, 5 + o, 0, 1, 3);
        checks_[o] = check;
        connect(check, &QCheckBox::clicked, this,
                [this, o](bool checked) { OptionClicked(TLayoutOption(o), checked); });
    }
    left->addWidget(placeBox);

    auto* titleBox = new QGroupBox("Title", this);
    auto* titleGrid = new QGridLayout(titleBox);
    edtTitle = new QLineEdit(titleBox);
    edtTitle->setObjectName("edtTitle");
    auto* btFont = Button(titleBox, "btFont", "Font");
    lbFont = Label(titleBox, "lbFont");
    titleGrid->addWidget(edtTitle, 0, 0, 1, 2);
    titleGrid->addWidget(btFont, 1, 0);
    titleGrid->addWidget(lbFont, 1, 1);
    left->addWidget(titleBox);

    auto* copiesBox = new QGroupBox("Copies", this);
    auto* copiesRow = new QHBoxLayout(copiesBox);
    edtCopies = new QLineEdit(copiesBox);
    edtCopies->setObjectName("edtCopies");
    edtCopies->setMaximumWidth(80);
    udCopies = new TUpDown(Qt::Vertical, copiesBox);
    udCopies->setObjectName("udCopies");
    // The same limits as the clamps in the constructor, CopiesEdited and btStartClick; change them
    // together.
    udCopies->SetRange(1, 10000);
    copiesRow->addWidget(edtCopies);
    copiesRow->addWidget(udCopies);
    copiesRow->addStretch();
    left->addWidget(copiesBox);
    left->addStretch();

    auto* right = new QVBoxLayout;
    main->addLayout(right);
    auto* tabRow = new QHBoxLayout;
    PageControl = new QTabBar(this);
    PageControl->setObjectName("PageControl");
    for (int sheet = 1; sheet <= kPrintSheets; ++sheet)
        PageControl->addTab(QString("Page %1").arg(sheet));
    auto* btClear = Button(this, "btClear", "Clear");
    btClear->setToolTip("Clear active page");
    tabRow->addWidget(PageControl);
    tabRow->addWidget(btClear);
    right->addLayout(tabRow);
    // Three nested widgets: the hatched paper, the panel that ApplyPrinter places over its
    // printable part, and the box that paints the images and takes the drags. Positions inside the
    // box therefore count from the corner of the printable area, not of the paper.
    pbx_PaperPage = new TPaperPage(this);
    pbx_PaperPage->setObjectName("pbx_PaperPage");
    pbx_PaperPage->setFixedSize(kPanelWidth, kPanelHeight);
    pan_PrintedPage = new QWidget(pbx_PaperPage);
    pan_PrintedPage->setObjectName("pan_PrintedPage");
    pbx_PrintedPage = new TPrintedPageBox(*this, pan_PrintedPage);
    pbx_PrintedPage->setObjectName("pbx_PrintedPage");
    right->addWidget(pbx_PaperPage);
    // Beside the layout the dialog starts with (each image a little right of and below the one
    // before), a side-by-side one on request.
    auto* arrangeRow = new QHBoxLayout;
    auto* btArrange = Button(this, "btArrange", "Arrange");
    btArrange->setToolTip("Lay the images out side by side on the sheet");
    arrangeRow->addWidget(btArrange);
    arrangeRow->addStretch();
    right->addLayout(arrangeRow);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    auto* btStart = Button(this, "btStart", "Start");
    auto* btCancel = Button(this, "btCancel", "Cancel");
    auto* btHelp = Button(this, "btHelp", "Help");
    buttons->addWidget(btStart);
    buttons->addWidget(btCancel);
    buttons->addWidget(btHelp);
    right->addLayout(buttons);

    connect(btPrinterSetup, &QPushButton::clicked, this, &TPrintForm::btPrinterSetupClick);
    connect(cmb_Images, &QComboBox::activated, this, &TPrintForm::ImageChosen);
    connect(btImageDelete, &QPushButton::clicked, this, &TPrintForm::btImageDeleteClick);
    // The title goes straight into the active entry and just the preview is repainted. Calling
    // ShowFields here would set the edit's text again and throw the cursor to the end while the
    // user types.
    connect(edtTitle, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (TPrintedImage* entry = layout_->Active()) entry->Title = text.toStdString();
        pbx_PrintedPage->update();
    });
    connect(btFont, &QPushButton::clicked, this, &TPrintForm::btFontClick);
    connect(edtCopies, &QLineEdit::textEdited, this, &TPrintForm::CopiesEdited);
    connect(udCopies, &TUpDown::Clicked, this,
            [this](int position) { edtCopies->setText(QString::number(position)); });
    // The images stay the same on another sheet; the repaint is for the used areas, which
    // PaintPrintedPage picks by the selected tab.
    connect(PageControl, &QTabBar::currentChanged, this, [this] { pbx_PrintedPage->update(); });
    connect(btClear, &QPushButton::clicked, this, &TPrintForm::btClearClick);
    connect(btArrange, &QPushButton::clicked, this, [this] {
        layout_->Arrange();
        ShowFields();
        pbx_PrintedPage->update();
    });
    connect(btStart, &QPushButton::clicked, this, &TPrintForm::btStartClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp) OnHelp(1);
    });
}

// Reads the printer's geometry afresh and carries it to the preview, the labels and the layout.
// Run it after anything that may change the printer's paper, resolution or orientation, or the
// preview and the printed result would be worked out from different sheets.
void TPrintForm::ApplyPrinter() {
    const TPrinterGeometry g = GeometryOf(printer_);
    preview_ = ComputePreview(g, kPanelWidth, kPanelHeight);
    auto* paper = static_cast<TPaperPage*>(pbx_PaperPage);
    paper->PaperBox = QRect(0, 0, preview_.PaperBoxWidth, preview_.PaperBoxHeight);
    pan_PrintedPage->setGeometry(preview_.PrintableBoxLeft, preview_.PrintableBoxTop,
                                 preview_.PrintableBoxWidth, preview_.PrintableBoxHeight);
    pbx_PrintedPage->setGeometry(0, 0, preview_.PrintableBoxWidth, preview_.PrintableBoxHeight);
    if (PrintsToPdf(printer_))
        lbCurrentPrinter->setText(QApplication::translate(
            "TPrintForm", "No printer is installed: the sheet goes to a PDF file."));
    else
        lbCurrentPrinter->setText(printer_.printerName());
    lb_PrinterResolution->setText(QString("%1 x %2 dpi").arg(g.PrinterDpiX).arg(g.PrinterDpiY));
    layout_->SetPrinter(g);
    // The unit stays the same here. The call is made because ApplyUnits rewrites the page size
    // from the geometry just set and, through ShowFields, the fields and their ranges; it must
    // follow SetPrinter.
    ApplyUnits(layout_->Units());
    pbx_PaperPage->update();
}

// Converts the paper's pixels with the resolution of their own axis, as the two may differ. A
// sheet 5100 pixels wide at 600 dpi is 8.5 inches, or 215.9 mm, which is shown rounded as 216 mm.
// A unit other than puInches is shown as millimetres.
void TPrintForm::ApplyUnits(int units) {
    (units == puInches ? rb_Inch : rb_Mm)->setChecked(true);
    layout_->SetUnits(units);
    const TPrinterGeometry& g = layout_->Printer();
    const long double w = PixelsToUnit(g.PaperWidth, g.PrinterDpiX, units);
    const long double h = PixelsToUnit(g.PaperHeight, g.PrinterDpiY, units);
    if (units == puInches)
        lb_PageSize->setText(QString("%1 x %2 '' ")
                                 .arg(QString::fromStdString(FormatDecimal(w, 1)))
                                 .arg(QString::fromStdString(FormatDecimal(h, 1))));
    else
        lb_PageSize->setText(
            QString("%1 x %2 mm").arg(std::lround(double(w))).arg(std::lround(double(h))));
    ShowFields();
}

// The new layout is built from the old one's printer and units before the assignment destroys the
// old one. It works on the caller's list, which must outlive the use of the dialog, including a
// later RecordUsedAreas.
void TPrintForm::SetImages(TPrintList& list) {
    layout_ = std::make_unique<TPrintLayout>(list, layout_->Printer(), layout_->Units());
    layout_->SetImages();
    ShowFields();
}

void TPrintForm::ShowFields() {
    // Disabling an edit that has the focus can make it lose the focus and emit editingFinished.
    // The flag makes FieldFinished ignore that, so no half-refreshed field is committed to the
    // layout.
    showing_ = true;
    for (int f = 0; f < 4; ++f) {
        const auto field = TLayoutField(f);
        edits_[f]->setText(QString::fromStdString(layout_->Text(field)));
        edits_[f]->setEnabled(layout_->Editable(field));
        upDowns_[f]->setEnabled(layout_->Editable(field));
        upDowns_[f]->SetRange(layout_->UpDownMin(field), layout_->UpDownMax(field));
        upDowns_[f]->SetPosition(layout_->UpDownPosition(field));
    }
    for (int o = 0; o < 5; ++o)
        checks_[o]->setChecked(layout_->Option(TLayoutOption(o)));
    const TPrintList& list = layout_->List();
    cmb_Images->clear();
    // A null entry still gets an item, with an empty name, so that item numbers equal list
    // indexes; ImageChosen hands the number on to Select unchanged.
    for (const auto& entry : list)
        cmb_Images->addItem(QString::fromStdString(entry ? entry->Name : std::string()));
    // The active image is the list's first entry, so the box shows item 0 whenever there is one,
    // and -1 means no choice.
    cmb_Images->setCurrentIndex(list.Empty() ? -1 : 0);
    // The last image cannot be deleted, so the dialog keeps something to print.
    btImageDelete->setEnabled(list.Count() > 1);
    if (const TPrintedImage* entry = layout_->Active()) {
        lb_ImageResolution->setText(QString("%1 x %2 dpi")
                                        .arg(std::lround(double(entry->ResolutionX)))
                                        .arg(std::lround(double(entry->ResolutionY))));
        lb_ImageSize->setText(QString("%1 x %2 pixels")
                                  .arg(entry->Image ? entry->Image->Width() : 0)
                                  .arg(entry->Image ? entry->Image->Height() : 0));
        edtTitle->setText(QString::fromStdString(entry->Title));
    }
    showing_ = false;
    pbx_PrintedPage->update();
}

// While the user types, the model and the up-down follow but the edit's text is left alone, so the
// cursor stays put. Text that the layout refuses causes a beep and remains visible until
// FieldFinished writes the model's value back.
void TPrintForm::FieldEdited(TLayoutField field, const QString& text) {
    if (!layout_->Type(field, text.toStdString())) {
        ++Beeps;
        QApplication::beep();
        return;
    }
    upDowns_[field]->SetPosition(layout_->UpDownPosition(field));
}

void TPrintForm::FieldFinished(TLayoutField field) {
    if (showing_ || !layout_->Active()) return;
    // All fields are shown again after the commit, not just this one, because a change to one can
    // move others, such as the height when the aspect ratio is kept.
    layout_->Commit(field);
    ShowFields();
}

void TPrintForm::UpDownClicked(TLayoutField field, int position) {
    layout_->UpDownClick(field, position);
    ShowFields();
}

void TPrintForm::OptionClicked(TLayoutOption option, bool checked) {
    layout_->OptionClicked(option, checked);
    ShowFields();
}

void TPrintForm::ImageChosen(int index) {
    layout_->Select(index);
    ShowFields();
}

// Text that is not a number, the empty text included, falls back to the up-down's position.
// Numbers outside the range are pulled to its nearer end: 0 becomes 1, 20000 becomes 10000. A good
// number such as 25 is not written back, which leaves the cursor where it is.
void TPrintForm::CopiesEdited(const QString& text) {
    bool ok = false;
    int copies = text.trimmed().toInt(&ok);
    if (!ok) copies = udCopies->Position();
    const int clamped = std::clamp(copies, 1, 10000);
    if (!ok || clamped != copies) edtCopies->setText(QString::number(clamped));
    udCopies->SetPosition(clamped);
}

// The choice is kept in the dialog alone; btStartClick stores it in the configuration, so Cancel
// leaves the configured font as it was.
void TPrintForm::SetTitleFont(const QFont& font) {
    titleFont_ = font;
    lbFont->setText(QString("%1, %2").arg(font.family()).arg(font.pointSize()));
    // The title box shows the font at its own size.
    QFont shown = font;
    shown.setPointSizeF(QApplication::font().pointSizeF());
    edtTitle->setFont(shown);
    pbx_PrintedPage->update();
}

int TPrintForm::SelectedSheet() const {
    return PageControl->currentIndex();
}

// Made once per image and then found by the image's address, so repaints during a drag stay quick.
// An image must keep its address and pixels while the dialog uses it. A missing or empty image is
// stored as a null picture. The returned reference points into the hash, so use it before the next
// call, which may insert.
const QImage& TPrintForm::Thumbnail(const TDIBImage* image, const std::vector<uint8_t>& profile) {
    auto found = thumbnails_.find(image);
    if (found != thumbnails_.end()) return *found;
    QImage small;
    if (image && image->Bits && image->Width() > 0 && image->Height() > 0) {
        // Wraps the image's own memory without copying. The bounds are capped at 400 but also at
        // the image's size, so nothing is enlarged: 4000 x 1000 becomes 400 x 100, while 200 x 100
        // keeps its size.
        const QImage rows(image->Bits, image->Width(), image->Height(), image->RowStride(),
                          QImage::Format_BGR888);
        // Rows are bottom-up: scale first (cheap on a big image), then flip the small copy.
        small = rows.scaled(QSize(std::min(image->Width(), 400), std::min(image->Height(), 400)),
                            Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    .mirrored(false, true);
        // The preview in the screen's colours, as the image windows show it.
        if (auto transform = MakeDisplayTransform(profile, TPixelLayout::Bgra8)) {
            // The transform was made for four bytes per pixel, so the copy is converted to a
            // 32-bit format first. It then works in place, with the same rows as source and
            // target. Without a transform the colours stay as stored.
            small = small.convertToFormat(QImage::Format_RGB32);
            transform->Rows(small.bits(), small.bytesPerLine(), small.bits(), small.bytesPerLine(),
                            small.width(), small.height());
        }
    }
    return *thumbnails_.insert(image, small);
}

void TPrintForm::PaintPrintedPage(QWidget& box) {
    QPainter p(&box);
    p.fillRect(box.rect(), Qt::white);
    const TPrintList& list = layout_->List();
    const TPrinterGeometry& g = layout_->Printer();
    QFont previewFont = titleFont_;
    // The title at the size it will have on paper, in preview pixels.
    const long double titlePixels = titleFont_.pointSizeF() * g.PrinterDpiY / 72.0L;
    // Points become printer pixels and then preview pixels: 12 points at 600 dpi are 100 printer
    // pixels, and a preview factor of 0.05 makes them 5. The lower limit of 1 is needed because Qt
    // does not accept a pixel size of 0.
    previewFont.setPixelSize(
        std::max(1, int(std::nearbyint(double(titlePixels * preview_.PreviewKY)))));
    p.setFont(previewFont);
    // From the last entry to the first, so that the active image lies on top.
    for (int i = list.Count() - 1; i >= 0; --i) {
        const TPrintedImage* entry = list.Items(i);
        if (!entry) continue;
        const TBox b = layout_->PreviewBoxOf(*entry, preview_);
        const QRect r(b.Left, b.Top, b.Width, b.Height);
        p.drawImage(r, Thumbnail(entry->Image.get(), entry->ColorProfile));
        // Entry 0 is the active image, and the white dotted frame marks it as the one the fields
        // describe.
        if (i == 0) {
            p.setPen(QPen(Qt::white, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (!entry->Title.empty()) {
            const QString title = QString::fromStdString(entry->Title);
            const QFontMetrics metrics(previewFont);
            const int w = metrics.horizontalAdvance(title);
            p.setPen(TitleColor(config_));
            // Centres the title under the image. With the image at 20 and 100 wide, a title 60
            // wide starts at 40; one 140 wide starts at 0 and sticks out equally on both sides.
            p.drawText(
                QRect(r.left() + (r.width() - w) / 2, r.top() + r.height(), w, metrics.height()),
                Qt::AlignLeft | Qt::AlignTop, title);
        }
    }
    // The used areas of the selected sheet, at the place they were printed.
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // Areas hold their right and bottom edges, so width and height are differences, taken in 64
    // bits so that extreme values from the file cannot overflow the subtraction.
    for (const auto& area : filling_) {
        if (!area || area->Sheet != SelectedSheet()) continue;
        const TBox b =
            PreviewBox(g, preview_, area->Left, area->Top, int64_t(area->Right) - area->Left,
                       int64_t(area->Bottom) - area->Top);
        p.drawRect(QRect(b.Left, b.Top, b.Width, b.Height).adjusted(0, 0, -1, -1));
    }
    // Painted last so that the drag's drawing lies over the images, titles and used areas.
    pbx_PrintedPage->PaintDrag(p);
}

// The image under the mouse becomes the active one first, since DragEnded moves whichever image is
// active.
void TPrintForm::DragStarted(int index) {
    layout_->Select(index);
    ShowFields();
}

// The distances are in preview pixels, and the layout gets preview_ to convert them. A press
// without movement just selects the image and leaves its position untouched.
void TPrintForm::DragEnded(int dx, int dy) {
    if (dx != 0 || dy != 0) layout_->DragActive(preview_, dx, dy);
    ShowFields();
}

void TPrintForm::btPrinterSetupClick() {
    QPrintDialog dialog(&printer_, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The setup dialog works on the shared printer itself. On Cancel nothing is read again and the
    // layout keeps its geometry.
    if (dialog.exec() != QDialog::Accepted) return;
    ApplyPrinter();
}

void TPrintForm::btImageDeleteClick() {
    if (layout_->DeleteActive()) ShowFields();
}

void TPrintForm::btFontClick() {
    QFont font = titleFont_;
    // The question works on a copy, so a cancelled choice cannot alter titleFont_.
    if (AskFont && AskFont(font)) SetTitleFont(font);
}

void TPrintForm::btClearClick() {
    // Changes the areas held by the dialog; the save to the layout file is made in
    // RecordUsedAreas.
    filling_.ClearSheet(SelectedSheet());
    pbx_PrintedPage->update();
}

void TPrintForm::btStartClick() {
    // An output name already set on the printer, for instance in the setup dialog, is taken as the
    // answer and no question is asked.
    if (PrintsToPdf(printer_) && printer_.outputFileName().isEmpty()) {
        // Asked at every print, starting from the last file; a file that is there is replaced
        // only when the user says so, else the file dialog comes back.
        QString proposed = ProposedPdfName.isEmpty() ? QString("Tintwise.pdf") : ProposedPdfName;
        for (;;) {
            const QString file = AskPdfFileName ? AskPdfFileName(proposed) : QString();
            // Cancelling the file question returns to the open dialog, with neither the
            // configuration nor the printer's file name changed.
            if (file.isEmpty()) return;
            if (!QFileInfo::exists(file) ||
                AskWarningYesNo("The file " + file.toStdString() +
                                " already exists.\nDo you want to replace it?")) {
                printer_.setOutputFileName(file);
                askedPdfName_ = true;
                break;
            }
            proposed = file;
        }
    }
    StoreTitleFont(config_, titleFont_);
    // PrintImages takes the copies and the title font from the configuration, so they must be
    // stored before accept() closes the dialog. Text that is not a number converts to 0 and is
    // clamped to 1.
    config_.PrintCopies = std::clamp(edtCopies->text().toInt(), 1, 10000);
    config_.PrintUnits = uint8_t(layout_->Units());
    accept();
}

// Runs after the dialog has closed, so it still relies on the list given to SetImages and on the
// tab that was selected at Start. Null entries are skipped, as in the preview.
void TPrintForm::RecordUsedAreas() {
    for (const auto& entry : layout_->List())
        if (entry)
            filling_.AddArea(SelectedSheet(), entry->Left, entry->Top, entry->Width, entry->Height);
    filling_.Save(fillingFile_); // a failure is ignored
}
