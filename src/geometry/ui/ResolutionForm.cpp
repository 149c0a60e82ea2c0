/*
 * Offers a new resolution from the display, the default printer or typed numbers, and keeps it in
 * newX_ and newY_. The constructor builds the widgets and measures both devices; SetUp then takes
 * the image's resolution and selects the remembered source. Selecting a radio button writes both
 * boxes, and a change in a box's text runs a handler that stores the number. The boxes can be
 * edited only for the user-defined source.
 */
#include "geometry/ui/ResolutionForm.h"

#include "base/Configuration.h"
#include "geometry/DialogValues.h"
#include "geometry/ui/Beep.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace {

QLabel* ValueLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    return label;
}

QLineEdit* DpiEdit(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMaxLength(5);
    edit->setFixedWidth(60);
    return edit;
}

QString DpiText(int x, int y) {
    return QString::asprintf("%d x %d dpi", x, y);
}

} // namespace

TResolutionForm::TResolutionForm(TProgramConfiguration& config, QWidget* parent)
    : QDialog(parent), config_(config) {
    setObjectName("ResolutionForm");
    setWindowTitle("Image Resolution");
    // A fixed dialog border: title and close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    lbCurrentResolution_ = ValueLabel("lbCurrentResolution");
    auto* group = new QGroupBox("New Resolution, dpi");
    auto* grid = new QGridLayout(group);
    rbDispaly_ = new QRadioButton("Display");
    rbDispaly_->setObjectName("rbDispaly");
    rbPrinter_ = new QRadioButton("Printer");
    rbPrinter_->setObjectName("rbPrinter");
    rbUser_ = new QRadioButton("User-Defined");
    rbUser_->setObjectName("rbUser");
    lbDisplayRes_ = ValueLabel("lbDisplayRes");
    lbPrinterRes_ = ValueLabel("lbPrinterRes");
    lbPrinterName_ = ValueLabel("lbPrinterName");
    edtHorizontal_ = DpiEdit("edtHorizontal");
    edtVertical_ = DpiEdit("edtVertical");
    grid->addWidget(rbDispaly_, 0, 0);
    // The value labels span three columns because the row of boxes below needs four.
    grid->addWidget(lbDisplayRes_, 0, 1, 1, 3);
    grid->addWidget(rbPrinter_, 1, 0);
    grid->addWidget(lbPrinterRes_, 1, 1, 1, 3);
    grid->addWidget(lbPrinterName_, 2, 1, 1, 3);
    grid->addWidget(rbUser_, 3, 0);
    grid->addWidget(new QLabel("Horizontal"), 4, 0);
    grid->addWidget(edtHorizontal_, 4, 1);
    grid->addWidget(new QLabel("Vertical"), 4, 2);
    grid->addWidget(edtVertical_, 4, 3);

    auto* buttons = new QDialogButtonBox;
    auto* btOK = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    auto* btCancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    btCancel->setObjectName("btCancel");

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Current resolution:"));
    top->addWidget(lbCurrentResolution_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // toggled is used because it also fires when SetUp checks a button. It fires for the button
    // being switched off as well, so without the test one choice would run two handlers.
    connect(rbDispaly_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rbDispalyClick();
    });
    connect(rbPrinter_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rbPrinterClick();
    });
    connect(rbUser_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rbUserClick();
    });
    connect(edtHorizontal_, &QLineEdit::textChanged, this, [this] { edtHorizontalChange(); });
    connect(edtVertical_, &QLineEdit::textChanged, this, [this] { edtVerticalChange(); });
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last, since it writes to labels and a radio button that must exist by then.
    FormCreate();
}

void TResolutionForm::FormCreate() {
    // Without a primary screen the display values keep their default of 96.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        displayX_ = int(std::lround(screen->logicalDotsPerInchX()));
        displayY_ = int(std::lround(screen->logicalDotsPerInchY()));
    }
    lbDisplayRes_->setText(DpiText(displayX_, displayY_));

    // Without a printer there is no printer resolution to offer: say so instead of zeros.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    printerAvailable_ = !info.isNull();
    if (printerAvailable_) {
        // HighResolution asks for the printer's own resolution rather than one matched to the
        // screen.
        QPrinter printer(info, QPrinter::HighResolution);
        printerX_ = printer.logicalDpiX();
        printerY_ = printer.logicalDpiY();
        // A printer that reports 0 on either axis is treated like no printer, so 600 x 0 is not
        // offered.
        printerAvailable_ = printerX_ > 0 && printerY_ > 0;
    }
    if (printerAvailable_) {
        lbPrinterRes_->setText(DpiText(printerX_, printerY_));
        lbPrinterName_->setText(info.printerName());
    } else {
        lbPrinterRes_->clear();
        lbPrinterName_->setText("No printer installed");
    }
    rbPrinter_->setEnabled(printerAvailable_);
}

void TResolutionForm::SetUp(int dpiX, int dpiY) {
    // Stored before a source is selected, because rbUserClick fills the boxes from these two. For
    // a 300 x 300 image and source 2 the boxes open with 300 and 300.
    newX_ = dpiX;
    newY_ = dpiY;
    lbCurrentResolution_->setText(DpiText(dpiX, dpiY));
    int source = config_.ResolutionSource;
    // A remembered printer that is not available now gives way to the user-defined source, which
    // starts from the image's own resolution.
    if (source == 1 && !printerAvailable_) source = 2;
    // Source 0 is the display and 1 the printer; any other number counts as user-defined.
    QRadioButton* rb = source == 0 ? rbDispaly_ : source == 1 ? rbPrinter_ : rbUser_;
    if (rb->isChecked()) { // the click handler runs even when it was checked already
        if (rb == rbDispaly_)
            rbDispalyClick();
        else if (rb == rbPrinter_)
            rbPrinterClick();
        else
            rbUserClick();
    } else {
        // Emits toggled, so the matching click handler has filled the boxes before SetUp returns.
        rb->setChecked(true);
    }
}

// Disabling a box stops typing but not setText, so the change handlers work for the display and
// printer sources too. The numbers come by value, because the first setText may already change
// newX_.
void TResolutionForm::FillEdits(int x, int y, bool enabled) {
    edtHorizontal_->setEnabled(enabled);
    edtVertical_->setEnabled(enabled);
    // The change handlers take the values over, so the new resolution is what the boxes show.
    edtHorizontal_->setText(QString::number(x));
    edtVertical_->setText(QString::number(y));
}

void TResolutionForm::rbDispalyClick() {
    FillEdits(displayX_, displayY_, false);
}

void TResolutionForm::rbPrinterClick() {
    FillEdits(printerX_, printerY_, false);
}

// Starts from the numbers in force: after a 600 x 600 printer was selected, the boxes keep 600 and
// 600 and become editable.
void TResolutionForm::rbUserClick() {
    FillEdits(newX_, newY_, true);
}

// On entry value is the number in force before this change; CheckDpiText gets it along with the
// new text, and its answer replaces it. A refused text is exchanged for the restored one with the
// box's signals blocked, otherwise setText would call this method again from within itself.
void TResolutionForm::CheckBox(QLineEdit* edit, int& value) {
    const TDpiEntry entry = CheckDpiText(edit->text().toStdString(), value);
    value = entry.Value;
    if (entry.Refused) {
        DialogBeep();
        const QSignalBlocker block(edit);
        edit->setText(QString::fromStdString(entry.Restored));
    }
}

// The axes are independent here: changing one box leaves the other alone.
void TResolutionForm::edtHorizontalChange() {
    CheckBox(edtHorizontal_, newX_);
}

void TResolutionForm::edtVerticalChange() {
    CheckBox(edtVertical_, newY_);
}

// Writes the same codes that SetUp reads. If SetUp had to turn from the printer to the
// user-defined source, OK stores 2. Cancel leaves the setting as it was, though newX_ and newY_
// may have changed, so the caller reads them only after OK.
void TResolutionForm::btOKClick() {
    config_.ResolutionSource = rbDispaly_->isChecked() ? 0 : rbPrinter_->isChecked() ? 1 : 2;
    accept();
}
