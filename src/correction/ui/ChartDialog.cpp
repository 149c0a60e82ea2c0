/*
 * Collects a chart file, a grid size and four corners, and turns them into colour regions. The
 * constructor fills the corner fields with a first guess, which the user can change before OK.
 * Accept then reads the file, lays the grid over the corners and closes the dialog once both steps
 * have worked. The caller reads Regions() after that.
 */
#include "correction/ui/ChartDialog.h"

#include "base/UserDialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TChartDialog::TChartDialog(int imageWidth, int imageHeight, const TRect& cutRect, QWidget* parent,
                           const std::array<TChartPoint, 4>* placed)
    : QDialog(parent) {
    setObjectName("ChartDialog");
    setWindowTitle("Reference chart");
    auto* form = new QFormLayout(this);

    auto* fileRow = new QHBoxLayout;
    edtFile_ = new QLineEdit;
    edtFile_->setObjectName("edtChartFile");
    edtFile_->setMinimumWidth(280);
    auto* browse = new QPushButton("Browse...");
    browse->setObjectName("btChartBrowse");
    // Keeps Enter in the file field from opening the file dialog.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(
            this, "Open Reference Chart", edtFile_->text(),
            "Chart reference files (*.txt *.it8 *.cgats *.cie);;All files (*)");
        // A cancelled file dialog returns an empty name; the path already typed is kept.
        if (!name.isEmpty()) edtFile_->setText(name);
    });
    fileRow->addWidget(edtFile_, 1);
    fileRow->addWidget(browse);
    form->addRow("Reference file", fileRow);

    // The range is set before the value because setValue clamps to the current range, which starts
    // as 0..99 and would cut a corner at x = 1500 down to 99.
    auto spin = [](const char* name, int low, int high, int value) {
        auto* s = new QSpinBox;
        s->setObjectName(name);
        s->setRange(low, high);
        s->setValue(value);
        return s;
    };
    auto* grid = new QHBoxLayout;
    udRows_ = spin("udChartRows", 1, 100, 4);
    udColumns_ = spin("udChartColumns", 1, 100, 6);
    grid->addWidget(udRows_);
    grid->addWidget(new QLabel("rows  x"));
    grid->addWidget(udColumns_);
    grid->addWidget(new QLabel("columns"));
    grid->addStretch(1);
    form->addRow("Patches", grid);

    // The cut rectangle drawn around the chart gives the first guess of its corners.
    const bool cut = !IsEmptyRect(cutRect);
    const TRect r = cut ? cutRect : TRect{0, 0, imageWidth, imageHeight};
    // x, y pairs clockwise from the top left, the same order as corners_, the row names and the
    // corners given to ChartRegions.
    int start[8] = {r.Left, r.Top, r.Right, r.Top, r.Right, r.Bottom, r.Left, r.Bottom};
    if (placed)
        for (int i = 0; i < 4; ++i) {
            // Placed corners replace the guess; the fields hold whole pixels, so 120.7 becomes
            // 120.
            start[2 * i] = int((*placed)[size_t(i)].X);
            start[2 * i + 1] = int((*placed)[size_t(i)].Y);
        }
    const char* const names[4] = {"Top left", "Top right", "Bottom right", "Bottom left"};
    for (int i = 0; i < 4; ++i) {
        auto* row = new QHBoxLayout;
        for (int k = 0; k < 2; ++k) {
            // Numbered like corners_: the bottom right corner (i = 2) has x in udCorner4 and y in
            // udCorner5.
            const std::string name = "udCorner" + std::to_string(2 * i + k);
            // The width and height themselves are allowed, since the right and bottom edges are
            // exclusive. A start value outside the range is clamped by the spin box.
            corners_[size_t(2 * i + k)] =
                spin(name.c_str(), 0, k ? imageHeight : imageWidth, start[2 * i + k]);
            row->addWidget(new QLabel(k ? "y" : "x"));
            row->addWidget(corners_[size_t(2 * i + k)]);
        }
        row->addStretch(1);
        form->addRow(names[i], row);
    }
    auto* note = new QLabel("The patches become color regions that take the chart's colors, "
                            "drawn inset from the patch borders. Choose \"color & brightness\" "
                            "so that they take the brightness too.");
    note->setWordWrap(true);
    form->addRow(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK leads to the form's own Accept and not to QDialog::accept, so a failed check can keep the
    // dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &TChartDialog::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// Each failing step shows its message and returns without closing, so the entries stay for another
// try. The chart is read anew at each OK, which picks up a file changed in between.
void TChartDialog::Accept() {
    TChart chart;
    std::string message;
    if (!LoadChartFile(edtFile_->text().toStdString(), chart, message)) {
        ShowError(message);
        return;
    }
    std::array<TChartPoint, 4> corners;
    for (int i = 0; i < 4; ++i)
        corners[size_t(i)] = {double(corners_[size_t(2 * i)]->value()),
                              double(corners_[size_t(2 * i + 1)]->value())};
    if (!ChartRegions(chart, corners, udRows_->value(), udColumns_->value(), regions_, message)) {
        ShowError(message);
        return;
    }
    accept();
}
