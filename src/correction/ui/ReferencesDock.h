#pragma once
#include "correction/ReferenceReport.h"

#include <QDockWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

// The "References" dock: one row per reference region of the last correction, in the order and
// the colours of the overlays: measured mean and spread, target, mean after the correction and
// the CIEDE2000 difference. Under the rows the report's line, with the offer to solve all
// references together when the report makes it. Pointing at a row names it to OnHoverRow.
class TReferencesDock : public QDockWidget {
  public:
    explicit TReferencesDock(QWidget* parent = nullptr);

    // Shows the report in place of the previous one.
    void ShowReport(const TReferenceReport& report, double threshold);
    const TReferenceReport& Report() const { return report_; }

    // The row under the pointer, -1 when it left the rows.
    std::function<void(int row)> OnHoverRow;
    // "Solve all references together" under the line.
    std::function<void()> OnSolveTogether;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TReferenceReport report_;
    QTableWidget* table_;
    QLabel* line_;
    QPushButton* solve_;
};

// "R,G,B" of a colour with fractions, rounded to whole levels.
QString LevelsText(const std::array<double, 3>& rgb);
