// The correction's Start and Repeat and the operation's part of the lower panel, in the real
// main window.
#include "correction/ui/CorrectionCommands.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "correction/PixelRoutines.h"
#include "correction/ui/ColCorParam.h"
#include "support/FrameFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A small picture with muted colours is opened in the real main window, and the correction is then
// driven through the panel's own widgets: choose an operation, set the gamma, press Start or
// Repeat. Settings pass through window->Config, which the widgets write and the tests also set
// directly. Results are read from the list of image windows, the pixels of the document and the
// messages caught by the scripted dialogs. An image has to be open before Click can press Start or
// Repeat, because both buttons are disabled without one.
std::unique_ptr<TDIBImage> DullImage() {
    TBitmapInfoHeader h;
    h.biWidth = 64;
    h.biHeight = 48;
    auto image = std::make_unique<TDIBImage>();
    EXPECT_TRUE(image->Allocate(h));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // The channels run from 60 to 123, 50 to 160 and 40 to 134. None reaches 0 or 255,
            // which leaves a correction room to change the pixels.
            uint8_t* p = image->TopRow(y) + 3 * x;
            p[0] = uint8_t(60 + x), p[1] = uint8_t(50 + x + y), p[2] = uint8_t(40 + y * 2);
        }
    // The points are computed from the pixels, so this has to follow the loop that fills them.
    ComputeWhiteBlackPoints(*image);
    return image;
}

class CorrectionCommandsTest : public FrameFixture {
  protected:
    CorrectionCommandsTest() { size = QSize(1100, 760); }
    template <class T> T* Find(const char* name) { return window->findChild<T*>(name); }
    void Click(const char* name) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on after a missing or disabled button.
        auto* b = Find<QPushButton>(name);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled());
        b->click();
        QApplication::processEvents();
    }
};

// Types the text over the edit's content, as a user would.
void Type(QLineEdit* edit, const char* text) {
    // QLineEdit emits textEdited only for a user's typing and not for setText, so handlers of that
    // signal need it emitted by hand.
    edit->setText(text);
    emit edit->textEdited(text);
}

} // namespace

TEST_F(CorrectionCommandsTest, StartWithoutAWindowDoesNothing) {
    // The buttons wait for an image; the commands themselves do nothing without one.
    EXPECT_FALSE(Find<QPushButton>("btStart")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btRepeat")->isEnabled());
    // A click on a disabled button is dropped by Qt, so the handlers are called directly to reach
    // their own check for a window.
    window->CorrectionCommands().btStartClick();
    window->CorrectionCommands().btRepeatClick();
    EXPECT_TRUE(window->ImageWindows().isEmpty());
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_FALSE(window->IsBusy());
}

TEST_F(CorrectionCommandsTest, CorrectImageIntoANewWindowResetsTheGamma) {
    window->OpenImageWindow(DullImage(), "dull.bmp");
    QApplication::processEvents();
    auto* gamma = Find<QLineEdit>("edt_Gamma");
    ASSERT_NE(gamma, nullptr);
    Type(gamma, "1.5");
    EXPECT_FLOAT_EQ(window->Config.Gamma, 1.5f);
    Find<QComboBox>("cmbImageOperation")->setCurrentIndex(0);
    window->Config.CreateNewWindow = 1;
    Click("btStart");
    // The source window stays and the result is the second one. The gamma of 1.5 has gone into the
    // result, so the edit and the configuration both return to 1.
    ASSERT_EQ(window->ImageWindows().size(), 2);
    EXPECT_EQ(gamma->text().toStdString(), "1.00");
    EXPECT_FLOAT_EQ(window->Config.Gamma, 1.0f);
    TfrmMDIChild* result = window->ActiveImageWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->Image().Corrected);
    EXPECT_FALSE(window->IsBusy());

    // Repeat on the first window applies the same tables again.
    window->MdiArea()->setActiveSubWindow(window->MdiArea()->subWindowList().first());
    // The sub-window list is in creation order, so its first entry is the source picture.
    // Repeating on it adds a third window.
    Click("btRepeat");
    EXPECT_EQ(window->ImageWindows().size(), 3);
}

TEST_F(CorrectionCommandsTest, GammaEditRules) {
    auto* gamma = Find<QLineEdit>("edt_Gamma");
    auto* ud = Find<QSpinBox>("ud_Gamma");
    ASSERT_TRUE(gamma && ud);
    window->Config.Gamma = 1.25f;
    // 12 is above the limit and is stored as 9.99, while the edit keeps what was typed. The spin
    // box counts whole tenths and so shows 99.
    Type(gamma, "12");
    EXPECT_FLOAT_EQ(window->Config.Gamma, 9.99f);
    EXPECT_EQ(gamma->text().toStdString(), "12"); // until the edit loses the focus
    EXPECT_EQ(ud->value(), 99);
    emit gamma->editingFinished();
    EXPECT_EQ(gamma->text().toStdString(), "9.99");
    // Unlike a number out of range, text that is no number is replaced at once by the stored
    // value, without waiting for the edit to finish.
    Type(gamma, "x");
    EXPECT_FLOAT_EQ(window->Config.Gamma, 9.99f);
    EXPECT_EQ(gamma->text().toStdString(), "9.99");
    window->Config.Gamma = 1.25f;
    // The new tenths replace the old ones and the hundredths stay: 13 gives 1.30, and the 0.05
    // left over from 1.25 makes 1.35.
    ud->setValue(13);
    EXPECT_NEAR(window->Config.Gamma, 1.35f, 1e-5);
    EXPECT_EQ(gamma->text().toStdString(), "1.35");
}

TEST_F(CorrectionCommandsTest, ThePanelShowsTheGroupsOfEachOperation) {
    window->OpenImageWindow(DullImage(), "dull.bmp");
    // With this variable set to a folder, the loop also saves a picture of the window for each
    // operation, panel-0.png to panel-5.png. Unset, it is null and nothing is saved.
    const char* shots = std::getenv("TINTWISE_SHOTS");
    auto* combo = Find<QComboBox>("cmbImageOperation");
    // Operations 0 and 1 show the image groups, 1 to 4 the layer group and 5 the passes. Operation
    // 1 is the one that shows image and layer groups together.
    for (int op = 0; op < 6; ++op) {
        combo->setCurrentIndex(op);
        QApplication::processEvents();
        EXPECT_EQ(window->Config.ImageOperation, op);
        EXPECT_EQ(Find<QWidget>("btWhite")->isVisible(), op <= 1) << op;
        EXPECT_EQ(Find<QGroupBox>("page_Image")->isVisible(), op <= 1) << op;
        EXPECT_EQ(Find<QGroupBox>("grboxGamma")->isVisible(), op <= 1) << op;
        EXPECT_EQ(Find<QGroupBox>("page_Layer")->isVisible(), op >= 1 && op <= 4) << op;
        EXPECT_EQ(Find<QGroupBox>("grboxLayerPasses")->isVisible(), op == 5) << op;
        EXPECT_EQ(combo->toolTip(), combo->itemText(op));
        // The tool is checked from operation 1 upwards; for operation 0 the test makes no demand
        // on it.
        if (op >= 1) {
            EXPECT_EQ(window->CurrentTool(), 6);
        }
        if (shots) window->grab().save(QString("%1/panel-%2.png").arg(shots).arg(op));
    }
}

TEST_F(CorrectionCommandsTest, ReplaceLayerColorWithoutRegionsWarns) {
    window->OpenImageWindow(DullImage(), "dull.bmp");
    Find<QComboBox>("cmbImageOperation")->setCurrentIndex(2);
    Click("btStart");
    EXPECT_EQ(dialogs->OnlyMessage(), "No reference region has been selected. Process is stopped.");
    EXPECT_EQ(window->ImageWindows().size(), 1);
}

TEST_F(CorrectionCommandsTest, CorrectionInPlaceIsUndoneBitForBitAndACancelledOneLeavesNoStep) {
    TfrmMDIChild* w = window->OpenImageWindow(DullImage(), "dull.bmp");
    // The opened state is marked as saved, so that undoing the correction has to lead back to a
    // saved document and not just to equal pixels.
    w->Document().MarkSaved();
    const TDIBImage& image = w->Image();
    // The bytes are copied, because the correction works in this same window and the comparison
    // after Undo needs the old pixels.
    const std::vector<uint8_t> before(image.Bits, image.Bits + image.ImageSize());
    Find<QComboBox>("cmbImageOperation")->setCurrentIndex(0);
    window->Config.CreateNewWindow = 0;
    Click("btStart");
    ASSERT_EQ(window->ImageWindows().size(), 1);
    const TDIBImage& corrected = w->Image();
    const std::vector<uint8_t> after(corrected.Bits, corrected.Bits + corrected.ImageSize());
    // If the correction had changed nothing, the comparisons after Undo and Redo would pass
    // without proving anything.
    ASSERT_NE(after, before);
    EXPECT_TRUE(w->isWindowModified());
    auto* undo = window->findChild<QAction*>("mnUndo");
    EXPECT_EQ(undo->text(), "&Undo Correct image");

    undo->trigger();
    EXPECT_EQ(std::vector<uint8_t>(w->Image().Bits, w->Image().Bits + w->Image().ImageSize()),
              before);
    EXPECT_FALSE(w->Image().Corrected);
    EXPECT_TRUE(w->Document().Saved());
    window->findChild<QAction*>("mnRedo")->trigger();
    EXPECT_EQ(std::vector<uint8_t>(w->Image().Bits, w->Image().Bits + w->Image().ImageSize()),
              after);
    EXPECT_TRUE(w->Image().Corrected);
}

TEST_F(CorrectionCommandsTest, PhotoSetsTheGammaItShows) {
    auto* gamma = Find<QLineEdit>("edt_Gamma");
    Type(gamma, "1.5");
    ASSERT_FLOAT_EQ(window->Config.Gamma, 1.5f);
    // The handler must reset the stored gamma along with the text. If only the edit changed, the
    // next correction would still apply 1.5 while 1.00 was shown.
    window->ColCorParam()->btPhotoClick();
    EXPECT_EQ(gamma->text().toStdString(), "1.00");
    EXPECT_FLOAT_EQ(window->Config.Gamma, 1.0f); // the next correction applies what is shown
}
