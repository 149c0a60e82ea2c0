// A reference chart placed on the picture by clicking its four corners, in the real main window.
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "regions/ui/CornerPicker.h"
#include "support/FrameFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

// Two rows of three patches.
const char* const kChart = "CGATS.17\n"
                           "BEGIN_DATA_FORMAT\n"
                           "SAMPLE_ID RGB_R RGB_G RGB_B\n"
                           "END_DATA_FORMAT\n"
                           "BEGIN_DATA\n"
                           "A1 115 82 68\nA2 194 150 130\nA3 98 122 157\n"
                           "B1 87 108 67\nB2 133 128 177\nB3 103 189 170\n"
                           "END_DATA\n";

// Each test gets a fresh 240 x 160 picture and a chart file of six patches on disk. The corner
// picker lives inside the picture's viewport only while corners are being chosen, so the tests
// read its presence as the state of the command.
class ReferenceChartTest : public FrameFixture {
  protected:
    TfrmMDIChild* child = nullptr;
    std::string chartFile;

    void SetUp() override {
        FrameFixture::SetUp();
        chartFile = File("chart.txt");
        std::ofstream(chartFile) << kChart;
        child = window->OpenImageWindow(MakeImage(240, 160), "chart.bmp");
        QApplication::processEvents();
        ASSERT_NE(child, nullptr);
    }
    // Looked up anew on each call, because the picker goes away after the fourth corner, Escape or
    // Enter; null means that no picking is under way. A pointer kept across those steps could
    // dangle.
    TCornerPicker* Picker() { return child->viewport()->findChild<TCornerPicker*>("CornerPicker"); }
    void StartChart() {
        window->findChild<QAction*>("mnReferenceChart")->trigger();
        QApplication::processEvents();
    }
    // Takes image pixels and goes through screen coordinates to the viewport's own, so scrolling
    // or zoom does not matter. The result is used as a position in the picker, which therefore has
    // to share the viewport's origin. A failed assertion here leaves only this helper, not the
    // calling test.
    void ClickAt(QPoint imagePoint) {
        TCornerPicker* picker = Picker();
        ASSERT_NE(picker, nullptr);
        const QPoint at = child->viewport()->mapFromGlobal(child->ImageToScreen(imagePoint));
        QTest::mouseMove(picker, at);
        QTest::mouseClick(picker, Qt::LeftButton, {}, at);
    }
    std::string Status() { return window->statusBar()->currentMessage().toStdString(); }
};

// Answers the next modal dialog once it is open (at most a few seconds later).
void WhenDialogOpens(std::function<void(QDialog&)> answer, int tries = 300) {
    // Polls every 10 ms, for about 3 seconds with 300 tries, then gives up silently; callers
    // notice by the values their answer never set. It has to be armed before the step that opens
    // the dialog: a modal dialog may block that step, while timers still fire in its event loop.
    QTimer::singleShot(10, [answer = std::move(answer), tries]() mutable {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            answer(*dialog);
        else if (tries > 0)
            WhenDialogOpens(std::move(answer), tries - 1);
    });
}

} // namespace

TEST_F(ReferenceChartTest, FourClicksPlaceTheChartAndItsPatchesBecomeColorRegions) {
    StartChart();
    ASSERT_NE(Picker(), nullptr);
    EXPECT_NE(Status().find("top left corner"), std::string::npos) << Status();

    // A slanted chart; a wrong second corner is taken back with Backspace.
    const QPoint corners[4] = {{40, 30}, {200, 40}, {190, 140}, {30, 130}};
    ClickAt(corners[0]);
    ClickAt({5, 5});
    QTest::keyClick(Picker(), Qt::Key_Backspace);
    EXPECT_EQ(Picker()->Placed(), 1);
    EXPECT_NE(Status().find("top right corner"), std::string::npos) << Status();
    // Stops before the fourth corner, since that click opens the dialog and the answer must be
    // waiting by then.
    for (int i = 1; i < 3; ++i)
        ClickAt(corners[i]);
    EXPECT_NE(Status().find("bottom left corner"), std::string::npos) << Status();

    // The dialog shows the clicked corners; the file and the grid are given there.
    std::vector<int> shown;
    WhenDialogOpens([&](QDialog& d) {
        QDialog* dialog = &d;
        // The eight boxes hold x and y in turn, in click order: udCorner2 and udCorner3 are the
        // second corner, 200 and 40.
        for (int i = 0; i < 8; ++i)
            shown.push_back(dialog->findChild<QSpinBox*>(QString("udCorner%1").arg(i))->value());
        dialog->findChild<QLineEdit*>("edtChartFile")->setText(QString::fromStdString(chartFile));
        // Two rows of three match the six patches in the chart file.
        dialog->findChild<QSpinBox*>("udChartRows")->setValue(2);
        dialog->findChild<QSpinBox*>("udChartColumns")->setValue(3);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ClickAt(corners[3]);
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_EQ(shown, (std::vector<int>{40, 30, 200, 40, 190, 140, 30, 130}));
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    const TRefRegionList& regions = child->Document().Regions;
    // Fatal on a mismatch, so that the loop below never indexes past the list.
    ASSERT_EQ(regions.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        const TRefRegion& r = *regions.Items(i);
        EXPECT_EQ(r.Kind, rkColorRegion);
        // The limits are the extremes of the clicked corners: x from 30 to 200, y from 30 to 140.
        EXPECT_GE(r.Rect.Left, 30);
        EXPECT_LE(r.Rect.Right, 200);
        EXPECT_GE(r.Rect.Top, 30);
        EXPECT_LE(r.Rect.Bottom, 140);
    }
    EXPECT_TRUE(Status().empty()) << Status();
}

TEST_F(ReferenceChartTest, EscapeCancelsAndEnterTypesTheCornersInstead) {
    StartChart();
    ClickAt({40, 30});
    QTest::keyClick(Picker(), Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_TRUE(Status().empty()) << Status();
    EXPECT_EQ(child->Document().Regions.Count(), 0);

    // Enter: the dialog opens with the whole picture's corners to type over; Cancel adds nothing.
    StartChart();
    bool opened = false;
    // No corner can be -1 here, so an answer that never ran shows up in the check.
    int right = -1;
    WhenDialogOpens([&](QDialog& d) {
        QDialog* dialog = &d;
        opened = true;
        right = dialog->findChild<QSpinBox*>("udCorner2")->value();
        dialog->reject();
    });
    QTest::keyClick(Picker(), Qt::Key_Return);
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_TRUE(opened);
    // The right corner is the picture's width, 240, not its last pixel column, 239.
    EXPECT_EQ(right, 240);
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_EQ(child->Document().Regions.Count(), 0);
}
