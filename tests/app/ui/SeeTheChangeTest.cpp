// Seeing the change: the histogram dock and before and after (held, by key, split).
#include "app/ui/CompareCommands.h"
#include "app/ui/HistogramDock.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SplitDivider.h"
#include "support/FrameFixture.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A dull picture with a blue cast: sky above, warm ground below, levels within 60..190, so that
// the automatic correction has something to do.
std::unique_ptr<TDIBImage> Landscape(int width, int height) {
    auto image = BlankImage(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image->TopRow(y);
        for (int x = 0; x < width; ++x, p += 3) {
            const bool sky = y < height / 2 + (x * 7 % 23) - 11;
            const int shade = (x * 60 / width) + (y * 40 / height);
            const int grain = int((uint32_t(x * 7919 + y * 104729) * 2654435761u) >> 28) - 8;
            p[0] = uint8_t(grain + (sky ? 190 - shade / 3 : 120 - shade / 2)); // blue
            p[1] = uint8_t(grain + (sky ? 150 - shade / 3 : 110 + shade / 3)); // green
            p[2] = uint8_t(grain + (sky ? 110 - shade / 4 : 90 + shade));      // red
        }
    }
    return image;
}

std::unique_ptr<TDIBImage> Plain(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    auto image = BlankImage(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image->TopRow(y);
        for (int x = 0; x < width; ++x, p += 3)
            p[0] = b, p[1] = g, p[2] = r;
    }
    return image;
}

// Paints a rectangle of the document's picture in place, as one undoable step.
void PaintInPlace(TImageDocument& document, int left, int width, uint8_t r, uint8_t g, uint8_t b) {
    TImageDocument::TChange change = document.BeginChange("Paint");
    ASSERT_TRUE(change);
    for (int y = 0; y < change.Image().Height(); ++y) {
        uint8_t* p = change.Image().TopRow(y) + 3 * left;
        for (int x = 0; x < width; ++x, p += 3)
            p[0] = b, p[1] = g, p[2] = r;
    }
    change.Commit();
}

QColor ShownAt(TfrmMDIChild* window, QPoint p) {
    return window->viewport()->grab().toImage().pixelColor(p);
}

class SeeTheChangeTest : public FrameFixture {
  protected:
    SeeTheChangeTest() { size = QSize(1024, 768); }
    void SetUp() override {
        FrameFixture::SetUp();
        window->Config.PromptToSave = 0;
        window->Config.ProgressDelay = 59;
    }
    THistogramDock* Dock() { return window->findChild<THistogramDock*>(); }
    QAbstractButton* Button(const char* name) { return window->findChild<QAbstractButton*>(name); }
    // Saves a picture of the whole frame where TINTWISE_SCREENSHOTS names a folder.
    void Screenshot(const char* name) {
        QApplication::processEvents();
        const QImage shot = window->grab().toImage();
        EXPECT_EQ(shot.size(), QSize(1024, 768) * shot.devicePixelRatio());
        if (const char* to = std::getenv("TINTWISE_SCREENSHOTS"))
            shot.save(QString("%1/%2.png").arg(to, name));
    }
};

} // namespace

TEST_F(SeeTheChangeTest, HistogramFollowsTheActiveWindowAndEveryChange) {
    THistogramDock* dock = Dock();
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->View()->Data(), nullptr);

    TfrmMDIChild* red = window->OpenNewImage(Plain(20, 10, 200, 10, 30));
    ASSERT_NE(dock->View()->Data(), nullptr);
    EXPECT_EQ(dock->View()->Data()->Red[200], 200);
    EXPECT_EQ(dock->View()->Data()->Green[10], 200);
    EXPECT_EQ(dock->View()->Data()->Luminosity[30], 200);
    // The sum as luminosity: two channels on one level count twice.
    TfrmMDIChild* gray = window->OpenNewImage(Plain(10, 10, 90, 90, 40));
    EXPECT_EQ(dock->View()->Data()->Luminosity[90], 200);
    EXPECT_EQ(dock->View()->Data()->Blue[40], 100);

    // Back to the first window, then a change of its picture.
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(red->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(dock->View()->Data()->Red[200], 200);
    PaintInPlace(red->Document(), 0, 5, 0, 10, 30);
    EXPECT_EQ(dock->View()->Data()->Red[200], 150);
    EXPECT_EQ(dock->View()->Data()->Red[0], 50);
    red->Document().Undo();
    EXPECT_EQ(dock->View()->Data()->Red[200], 200);

    // A reference region's levels are marked and read on hover.
    auto region = std::make_unique<TRefRegion>();
    region->Kind = rkRefWhite;
    region->Rect = {0, 0, 4, 4};
    red->Document().Regions.Add(std::move(region));
    emit red->regionsChanged();
    ASSERT_EQ(dock->View()->Marks().size(), 1u);
    EXPECT_EQ(dock->View()->Marks()[0].Red, 200);
    EXPECT_TRUE(dock->View()->HoverText(199).contains("White: R 200, G 10, B 30"));
    EXPECT_FALSE(dock->View()->HoverText(100).contains("White"));

    // The Window menu shows and hides it.
    auto* windows = window->findChild<QMenu*>("mmnWindows");
    ASSERT_NE(windows, nullptr);
    emit windows->aboutToShow();
    EXPECT_TRUE(windows->actions().contains(dock->toggleViewAction()));
    dock->toggleViewAction()->trigger();
    EXPECT_FALSE(dock->isVisible());
    dock->toggleViewAction()->trigger();
    EXPECT_TRUE(dock->isVisible());

    // Closing every window empties it.
    window->CloseAllImages();
    QApplication::processEvents();
    EXPECT_EQ(dock->View()->Data(), nullptr);
    (void)gray;
}

TEST_F(SeeTheChangeTest, LargePicturesAreCountedAsideAndGiveTheSameCounts) {
    TfrmMDIChild* big = window->OpenNewImage(Landscape(1400, 1000));
    THistogramDock* dock = Dock();
    EXPECT_TRUE(dock->Counting()); // the window is usable at once
    ASSERT_TRUE(WaitFor([&] { return !dock->Counting(); }, 10000));
    ASSERT_NE(dock->View()->Data(), nullptr);
    const THistogramSet expected = PictureHistogram(big->Image());
    EXPECT_EQ(dock->View()->Data()->Red, expected.Red);
    EXPECT_EQ(dock->View()->Data()->Luminosity, expected.Luminosity);
    // A count overtaken by a later change never shows: the last one does.
    PaintInPlace(big->Document(), 0, 700, 255, 255, 255);
    PaintInPlace(big->Document(), 0, 350, 0, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !dock->Counting(); }, 10000));
    EXPECT_EQ(dock->View()->Data()->Red[0], 350 * 1000);
    EXPECT_EQ(dock->View()->Data()->Red[255], 350 * 1000);
}

TEST_F(SeeTheChangeTest, HoldingShowsThePictureBeforeTheLastChange) {
    TfrmMDIChild* child = window->OpenNewImage(Plain(60, 40, 200, 30, 30));
    child->SetScale(1);
    QApplication::processEvents();
    QAbstractButton* hold = Button("tbBeforeAfter");
    ASSERT_NE(hold, nullptr);

    // Nothing changed yet: nothing to compare with, and the status bar says so.
    emit hold->pressed();
    EXPECT_FALSE(child->Comparing());
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("no earlier state"));
    emit hold->released();

    PaintInPlace(child->Document(), 0, 60, 20, 30, 220);
    EXPECT_EQ(ShownAt(child, {30, 32}), QColor(20, 30, 220));
    emit hold->pressed();
    EXPECT_TRUE(child->Comparing());
    EXPECT_EQ(ShownAt(child, {30, 32}), QColor(200, 30, 30));
    emit hold->released();
    EXPECT_FALSE(child->Comparing());
    EXPECT_EQ(ShownAt(child, {30, 32}), QColor(20, 30, 220));

    // The backslash key does the same while held, wherever the focus is in the frame, but not
    // while typing in an edit.
    QApplication::setActiveWindow(window.get());
    child->setFocus();
    QApplication::processEvents();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Backslash, Qt::NoModifier, "\\");
    QApplication::sendEvent(target, &down);
    EXPECT_TRUE(child->Comparing());
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backslash, Qt::NoModifier, "\\", true);
    QApplication::sendEvent(target, &repeat);
    EXPECT_TRUE(child->Comparing());
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Backslash, Qt::NoModifier, "\\");
    QApplication::sendEvent(target, &up);
    EXPECT_FALSE(child->Comparing());
}

TEST_F(SeeTheChangeTest, SplitViewHasADraggableDividerAndNewWindowsCompareWithTheirSource) {
    window->Config.CreateNewWindow = 0;
    TfrmMDIChild* child = window->OpenNewImage(Landscape(420, 300));
    child->SetScale(1);
    QMdiSubWindow* sub = window->MdiArea()->activeSubWindow();
    sub->resize(460, 360);
    QApplication::processEvents();
    // Start corrects in place: Undo's step is the "before". (The usual correction, not the
    // special one for a great background.)
    dialogs->yesNoCancelAnswers = {TAnswer::No, TAnswer::No};
    Button("btStart")->click();
    ASSERT_TRUE(child->Document().CanUndo());
    const QColor after = ShownAt(child, {300, 60});

    QAbstractButton* split = Button("tbSplitView");
    ASSERT_NE(split, nullptr);
    split->click();
    ASSERT_TRUE(child->Split());
    auto* divider = child->viewport()->findChild<TSplitDivider*>();
    ASSERT_NE(divider, nullptr);
    EXPECT_TRUE(divider->isVisible());
    const std::shared_ptr<const TDIBImage> before = PictureBefore(child->Document());
    const uint8_t* b = before->TopRow(60) + 3 * 100;
    EXPECT_EQ(ShownAt(child, {100, 60}), QColor(b[2], b[1], b[0]));
    EXPECT_EQ(ShownAt(child, {300, 60}), after);

    // Dragging the divider to the right shows more of the picture before.
    const QPoint grip = divider->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, grip, divider->mapToGlobal(grip), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(divider, &press);
    const QPoint to = divider->mapFromParent(QPoint(350, grip.y()));
    QMouseEvent move(QEvent::MouseMove, to, divider->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(divider, &move);
    const QPoint there = divider->mapFromParent(QPoint(350, grip.y())); // it has moved along
    QMouseEvent release(QEvent::MouseButtonRelease, there, divider->mapToGlobal(there),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(divider, &release);
    EXPECT_NEAR(child->DividerFraction(), 350.0 / 420.0, 0.01);
    const uint8_t* b3 = before->TopRow(60) + 3 * 300;
    EXPECT_EQ(ShownAt(child, {300, 60}), QColor(b3[2], b3[1], b3[0]));
    child->SetDividerFraction(0.5);
    Screenshot("split-view");

    // A result in a new window compares with the window it was made from (a gamma gives the
    // corrected picture something to do).
    window->Config.CreateNewWindow = 1;
    window->Config.Gamma = 1.3f;
    Button("btStart")->click();
    ASSERT_EQ(window->ImageWindows().size(), 2) << dialogs->OnlyMessage();
    TfrmMDIChild* result = window->ActiveImageWindow();
    ASSERT_NE(result, child);
    QApplication::processEvents();
    EXPECT_EQ(PictureBefore(result->Document()), child->Document().Snapshot());
    EXPECT_TRUE(result->Split()); // the split view moved to the active window
    EXPECT_FALSE(child->Comparing());
    split->click();
    EXPECT_FALSE(result->Comparing());
}

TEST_F(SeeTheChangeTest, HistogramBesideTheDocumentsAt1024x768) {
    window->Config.CreateNewWindow = 0;
    TfrmMDIChild* child = window->OpenNewImage(Landscape(640, 420));
    auto region = std::make_unique<TRefRegion>();
    region->Kind = rkRefGray;
    region->Rect = {20, 20, 60, 60};
    child->Document().Regions.Add(std::move(region));
    emit child->regionsChanged();
    THistogramDock* dock = Dock();
    ASSERT_TRUE(WaitFor([&] { return !dock->Counting() && dock->View()->Data(); }, 10000));
    // The dock stands beside the document area, whole, within the window.
    const QRect area = window->MdiArea()->geometry();
    const QRect beside = dock->geometry();
    EXPECT_GE(beside.left(), area.right());
    EXPECT_LE(beside.right(), window->width());
    EXPECT_GE(dock->View()->width(), 200);
    EXPECT_GE(area.width(), 600);
    // Without the mouse on it, the read-out under the graph lists the regions' values.
    EXPECT_TRUE(dock->Readout().contains("\nGray: R ")) << dock->Readout().toStdString();
    Screenshot("histogram");
}
