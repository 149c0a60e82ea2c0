/*
 * Feeds hand-made reports to the references dock and checks the table, the line below it and the
 * button offering the joint solution. A second, smaller report on the same dock shows that each
 * call replaces what the previous one displayed.
 */
#include "correction/ui/ReferencesDock.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Every row gets the same spread, whose largest value, 2.2, is what the spread column must show.
TReferenceRow Row(const char* name, std::array<double, 3> measured, std::array<double, 3> target,
                  std::array<double, 3> after, double deltaE) {
    TReferenceRow r;
    r.Name = name;
    r.Measured.Mean = measured;
    r.Measured.Spread = {1.0, 2.2, 0.5};
    r.Measured.Pixels = 100;
    r.Target = target;
    r.After.Mean = after;
    r.DeltaE = deltaE;
    return r;
}

TEST(ReferencesDock, RowsLineAndOfferFollowTheReport) {
    TReferencesDock dock;
    auto* table = dock.findChild<QTableWidget*>("lvReferences");
    auto* line = dock.findChild<QLabel*>("lbReferenceLine");
    auto* solve = dock.findChild<QPushButton*>("btSolveTogether");
    ASSERT_TRUE(table && line && solve);
    EXPECT_EQ(dock.windowTitle(), "References");

    TReferenceReport report;
    // With the threshold of 3.0 passed below, 7.84 lies over it and 0.2 under it, so only the
    // first row is bold.
    report.Rows = {Row("White", {192, 190, 205}, {255, 255, 255}, {237, 225, 213}, 7.84),
                   Row("Color 1", {100.4, 50, 50}, {200, 100, 100}, {199.6, 100, 100}, 0.2)};
    // The literal is split because a hex escape takes every hex digit that follows: an E right
    // after \x94 would become part of it.
    report.Line = "Solve all references together would bring White to \xce\x94"
                  "E 0.4.";
    report.OfferTogether = true;
    dock.ShowReport(report, 3.0);
    // A child widget reports itself visible only when its parents are shown, so the later
    // isVisible checks need this.
    dock.show();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), "White");
    EXPECT_EQ(table->item(0, 1)->text(), "7.8");
    EXPECT_TRUE(table->item(0, 1)->font().bold()); // over the threshold
    EXPECT_FALSE(table->item(1, 1)->font().bold());
    EXPECT_EQ(table->item(0, 2)->text(), "237,225,213");
    EXPECT_EQ(table->item(0, 3)->text(), "255,255,255");
    // Channel means are shown as whole numbers: 100.4 becomes 100.
    EXPECT_EQ(table->item(1, 4)->text(), "100,50,50");
    EXPECT_EQ(table->item(0, 5)->text(), "2.2"); // the largest channel's spread
    EXPECT_EQ(line->text(), QString::fromStdString(report.Line));
    EXPECT_TRUE(solve->isVisible());
    int clicks = 0;
    dock.OnSolveTogether = [&] { ++clicks; };
    solve->click();
    EXPECT_EQ(clicks, 1);

    // A report with nothing to say hides the line and the offer.
    report.Line.clear();
    report.OfferTogether = false;
    report.Rows.pop_back();
    // One row fewer must leave one row in the table, so old rows may not linger.
    dock.ShowReport(report, 3.0);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(solve->isVisible());
}

} // namespace
