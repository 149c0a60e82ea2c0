/*
 * Checks the JPEG quality dialog both as a plain object and as a modal call. The first test finds
 * the label and the scroll bar by object name and checks that they agree with Quality(). In the
 * second, RunJpegOptionsDialog blocks until the dialog closes, so the user's actions are queued as
 * timers beforehand and run from the dialog's event loop.
 */
#include "image/ui/JpegOptionsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// Qt allows one QApplication at a time and needs it before any widget, so each test calls this
// first. The application keeps referring to argc and argv, hence the statics.
QApplication& App() {
    static int argc = 1;
    static char name[] = "jpeg_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Presses the named button of the modal dialog as soon as it is shown.
void PressLater(const char* button) {
    // ASSERT leaves only this lambda, not the test. The captured pointer must outlive PressLater,
    // which string literals do.
    QTimer::singleShot(0, [button] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* b = dialog->findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr);
        b->click();
    });
}

TEST(JpegOptionsDialog, QualityLabelAndScrollBarMoveTogether) {
    App();
    TJPEGOptions dialog;
    EXPECT_EQ(dialog.windowTitle(), "JPEG Options");
    auto* label = dialog.findChild<QLabel*>("lbQuality");
    auto* bar = dialog.findChild<QScrollBar*>("scbQuality");
    ASSERT_TRUE(label && bar);
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    EXPECT_EQ(dialog.Quality(), 75);
    EXPECT_EQ(label->text(), "75");

    dialog.SetQuality(90);
    EXPECT_EQ(bar->value(), 90);
    EXPECT_EQ(label->text(), "90");
    bar->setValue(12);
    EXPECT_EQ(dialog.Quality(), 12);
    EXPECT_EQ(label->text(), "12");
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(dialog.Quality(), 1);
}

TEST(JpegOptionsDialog, OkStoresTheQualityCancelKeepsIt) {
    App();
    uint8_t quality = 33;
    // Queued before the button press, because the 64 has to be in the scroll bar when OK is
    // clicked.
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* bar = dialog->findChild<QScrollBar*>("scbQuality");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->value(), 33);
        bar->setValue(64);
    });
    PressLater("btOK");
    EXPECT_TRUE(RunJpegOptionsDialog(nullptr, quality));
    EXPECT_EQ(quality, 64);

    // Cancel has to drop the 5 chosen here, so quality stays at the 64 stored above.
    QTimer::singleShot(0, [] {
        QApplication::activeModalWidget()->findChild<QScrollBar*>("scbQuality")->setValue(5);
    });
    PressLater("btCancel");
    EXPECT_FALSE(RunJpegOptionsDialog(nullptr, quality));
    EXPECT_EQ(quality, 64);
}

} // namespace
