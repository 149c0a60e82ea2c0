/*
 * Fills a dock with a table of reference regions, a line of text and a button, and tells its owner
 * about hovering and clicks through two callbacks. The constructor builds the widgets once, with
 * the button hidden; ShowReport keeps a copy of the report and rewrites the rows, the line and the
 * button from it. Entering a cell gives its row number, and an event filter on the table's
 * viewport gives -1 when the pointer leaves.
 */
#include "correction/ui/ReferencesDock.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The difference first, so that it shows in a narrow dock.
const char* const kColumns[] = {"Region",
                                "\xce\x94"
                                "E",
                                "After",
                                "Target",
                                "Measured",
                                "Spread"};

// Rounds to a whole level within 0..255, the range QColor accepts: 254.6 gives 255, and so does
// 300.
int Level(double v) {
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}

// The swatch of a row: the overlay's label colours for white, black and gray, the target colour
// for a colour region.
QIcon Swatch(const TReferenceRow& row) {
    QPixmap pixmap(14, 14);
    pixmap.fill(QColor(Level(row.Target[0]), Level(row.Target[1]), Level(row.Target[2])));
    return QIcon(pixmap);
}

} // namespace

// Uses the same rounding as the swatch, so {12.4, 200.5, 260.0} reads "12,201,255".
QString LevelsText(const std::array<double, 3>& rgb) {
    return QString("%1,%2,%3").arg(Level(rgb[0])).arg(Level(rgb[1])).arg(Level(rgb[2]));
}

TReferencesDock::TReferencesDock(QWidget* parent) : QDockWidget("References", parent) {
    // QMainWindow finds docks by object name when it saves and restores their layout, so this name
    // must stay the same.
    setObjectName("ReferencesDock");
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    table_ = new QTableWidget(0, 6);
    table_->setObjectName("lvReferences");
    QStringList headers;
    for (const char* c : kColumns)
        headers << QString::fromUtf8(c);
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // Without mouse tracking cellEntered would come only while a mouse button is held down.
    table_->setMouseTracking(true);
    // The leave event goes to the viewport rather than to the table, so the filter sits there.
    table_->viewport()->installEventFilter(this);
    connect(table_, &QTableWidget::cellEntered, this, [this](int row, int) {
        if (OnHoverRow) OnHoverRow(row);
    });
    line_ = new QLabel;
    line_->setObjectName("lbReferenceLine");
    line_->setWordWrap(true);
    solve_ = new QPushButton("Solve all references together");
    solve_->setObjectName("btSolveTogether");
    solve_->hide();
    connect(solve_, &QPushButton::clicked, this, [this] {
        if (OnSolveTogether) OnSolveTogether();
    });
    layout->addWidget(table_, 1);
    layout->addWidget(line_);
    layout->addWidget(solve_);
    setWidget(body);
}

void TReferencesDock::ShowReport(const TReferenceReport& report, double threshold) {
    report_ = report;
    // Filled with the view asleep and sized once: a header that fits itself to every new cell
    // would measure the whole table again for each one.
    table_->setUpdatesEnabled(false);
    // Rows kept from the previous report hold their old items until setItem deletes and replaces
    // them, which also drops an earlier bold font.
    table_->setRowCount(int(report.Rows.size()));
    for (int i = 0; i < int(report.Rows.size()); ++i) {
        const TReferenceRow& r = report.Rows[size_t(i)];
        auto* name = new QTableWidgetItem(Swatch(r), QString::fromStdString(r.Name));
        // With no pixels measured the row still shows its target, "outside" stands in for the
        // measurement and the other figures stay blank.
        const bool empty = r.Measured.Pixels == 0;
        // texts[c] belongs to column c + 1, as the name takes column 0. The last text is the
        // largest value in Spread.
        const QString texts[5] = {
            empty ? "" : QString::number(r.DeltaE, 'f', 1), empty ? "" : LevelsText(r.After.Mean),
            LevelsText(r.Target), empty ? "outside" : LevelsText(r.Measured.Mean),
            empty ? ""
                  : QString::number(
                        *std::max_element(r.Measured.Spread.begin(), r.Measured.Spread.end()), 'f',
                        1)};
        table_->setItem(i, 0, name);
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(i, c + 1, item);
        }
        // The unrounded difference is compared: with a threshold of 2.0, 2.04 is marked although
        // it shows as 2.0, and exactly 2.0 is not.
        if (r.DeltaE > threshold) {
            QFont bold = table_->font();
            bold.setBold(true);
            table_->item(i, 1)->setFont(bold);
            table_->item(i, 1)->setForeground(QColor(180, 0, 0));
        }
    }
    table_->resizeColumnsToContents();
    table_->setUpdatesEnabled(true);
    line_->setText(QString::fromStdString(report.Line));
    line_->setVisible(!report.Line.empty());
    solve_->setVisible(report.OfferTogether);
}

bool TReferencesDock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() && event->type() == QEvent::Leave && OnHoverRow)
        OnHoverRow(-1);
    return QDockWidget::eventFilter(watched, event);
}
