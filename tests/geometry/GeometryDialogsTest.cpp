// The size, resolution and information dialogs, driven as a user would.
#include "base/Configuration.h"
#include "geometry/ui/Beep.h"
#include "geometry/ui/ImageInformationForm.h"
#include "geometry/ui/ImageSizeForm.h"
#include "geometry/ui/ResolutionForm.h"
#include "image/DIBImage.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A missing widget is recorded with EXPECT, since gtest's fatal assertions need a void function.
// The null pointer still goes back to the caller.
template <class T> T* Child(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The edit box is tried first and a label second. A name that fits neither is reported by Child,
// so a misspelt one shows up as a failure.
QString Text(QWidget& dialog, const char* name) {
    if (auto* edit = dialog.findChild<QLineEdit*>(name)) return edit->text();
    return Child<QLabel>(dialog, name)->text();
}

TEST(ImageSizeForm, ShowsTheSizeInEachUnitAndKeepsProportions) {
    TProgramConfiguration config;
    config.SizeUnits = 0;
    config.KeepProportions = 1;
    TImageSizeForm dialog(config);
    // 11811 pixels per metre times 0.0254 is 299.9994, shown as 300 dpi. The 3000 pixels are then
    // 10.00 inches or 25.40 cm.
    dialog.SetUp(3000, 2000, 11811, 11811);
    EXPECT_EQ(dialog.windowTitle(), "Image Size");
    EXPECT_EQ(Text(dialog, "lbWidth"), "3000 pixels");
    EXPECT_EQ(Text(dialog, "lbHeight"), "2000 pixels");
    EXPECT_EQ(Text(dialog, "lbResolution"), "300x300 dpi");
    EXPECT_EQ(Text(dialog, "edtWidth"), "3000");
    auto* units = Child<QComboBox>(dialog, "cmbUnits");
    struct Case {
        int unit;
        const char *width, *height;
    };
    // The loop visits inches, then centimetres, and ends in pixels because the typing below
    // expects that unit. 2000 pixels are 6.6667 inches, and the expected 6.666 is the cut, not the
    // rounded, form.
    for (const Case& c : {Case{1, "10.00", "6.666"}, {2, "25.40", "16.93"}, {0, "3000", "2000"}}) {
        units->setCurrentIndex(c.unit);
        EXPECT_EQ(Text(dialog, "edtWidth"), c.width);
        EXPECT_EQ(Text(dialog, "edtHeight"), c.height);
    }

    auto* width = Child<QLineEdit>(dialog, "edtWidth");
    // QLineEdit::setText emits textChanged but not textEdited, so this works only while the dialog
    // reacts to the former. The height follows as 1500 * 2000 / 3000 = 1000.
    width->setText("1500");
    EXPECT_EQ(Text(dialog, "edtHeight"), "1000");
    EXPECT_EQ(dialog.NewHeight(), 1000);

    // Refused typing beeps and puts the last valid width back; the box is never left empty.
    for (const char* bad : {"abc", "", "0"}) {
        // The counter is not tied to one dialog and may already be above zero, so the test
        // compares the difference.
        const int beeps = DialogBeepCount();
        width->setText(bad);
        EXPECT_EQ(DialogBeepCount(), beeps + 1) << bad;
        EXPECT_EQ(width->text(), "1500") << bad;
    }
    EXPECT_EQ(dialog.NewWidth(), 1500);

    // In inches the typed value is read back through the resolution.
    units->setCurrentIndex(1);
    // 2 inches at 300 dpi are 600 pixels, and the kept 3:2 proportion gives a height of 400.
    width->setText("2");
    EXPECT_EQ(dialog.NewWidth(), 600);
    EXPECT_EQ(dialog.NewHeight(), 400);
    // Accepting the dialog is what brings the chosen unit into the configuration, here from 0 to
    // 1.
    Child<QPushButton>(dialog, "btOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(config.SizeUnits, 1);
    EXPECT_EQ(config.KeepProportions, 1); // never stored by the dialog
}

TEST(ImageSizeForm, WithoutResolutionOffersPixelsOnly) {
    TProgramConfiguration config;
    config.SizeUnits = 2;
    TImageSizeForm dialog(config);
    // One missing resolution is enough: the vertical one is set, yet inches and centimetres must
    // both be disabled.
    dialog.SetUp(640, 480, 0, 3780);
    auto* units = Child<QComboBox>(dialog, "cmbUnits");
    EXPECT_EQ(units->currentIndex(), 0);
    // A combo box's entries can be disabled one by one through its model. The cast relies on
    // QComboBox creating a QStandardItemModel by default.
    auto* model = static_cast<QStandardItemModel*>(units->model());
    EXPECT_FALSE(model->item(1)->isEnabled());
    EXPECT_FALSE(model->item(2)->isEnabled());
    EXPECT_EQ(Text(dialog, "edtWidth"), "640");
    EXPECT_EQ(Text(dialog, "edtHeight"), "480");
    Child<QPushButton>(dialog, "btOK")->click();
    EXPECT_EQ(config.SizeUnits, 2); // remembered for images with a resolution
}

TEST(ImageSizeForm, LargeSizesShowAllTheirDigits) {
    TProgramConfiguration config;
    config.KeepProportions = 0;
    TImageSizeForm dialog(config);
    // Six digits catch a number format with too few significant ones, which would turn 150000 into
    // 1.5e+05.
    dialog.SetUp(150000, 20, 11811, 11811);
    EXPECT_EQ(Text(dialog, "edtWidth"), "150000");
    auto* height = Child<QLineEdit>(dialog, "edtHeight");
    height->setText("30");
    EXPECT_EQ(dialog.NewWidth(), 150000); // proportions off: the width stays
    EXPECT_EQ(dialog.NewHeight(), 30);
}

TEST(ResolutionForm, SourcesFillTheBoxes) {
    TProgramConfiguration config;
    config.ResolutionSource = 0;
    TResolutionForm dialog(config);
    dialog.SetUp(72, 72);
    EXPECT_EQ(dialog.windowTitle(), "Image Resolution");
    EXPECT_EQ(Text(dialog, "lbCurrentResolution"), "72 x 72 dpi");
    QScreen* screen = QGuiApplication::primaryScreen();
    // The expected text is worked out from the screen of the machine running the test, rounded to
    // whole dpi.
    const int dpiX = int(std::lround(screen->logicalDotsPerInchX()));
    const int dpiY = int(std::lround(screen->logicalDotsPerInchY()));
    EXPECT_EQ(Text(dialog, "lbDisplayRes"), QString::asprintf("%d x %d dpi", dpiX, dpiY));
    auto* horizontal = Child<QLineEdit>(dialog, "edtHorizontal");
    auto* vertical = Child<QLineEdit>(dialog, "edtVertical");
    EXPECT_FALSE(horizontal->isEnabled());
    EXPECT_EQ(horizontal->text(), QString::number(dpiX));
    EXPECT_EQ(dialog.NewHorizontal(), dpiX);
    EXPECT_EQ(dialog.NewVertical(), dpiY);

    auto* printer = Child<QRadioButton>(dialog, "rbPrinter");
    // Whether a printer exists depends on the machine, so these checks run only where there is
    // none.
    if (!dialog.PrinterAvailable()) {
        EXPECT_FALSE(printer->isEnabled());
        EXPECT_EQ(Text(dialog, "lbPrinterName"), "No printer installed");
        EXPECT_EQ(Text(dialog, "lbPrinterRes"), "");
    }

    // Choosing the user source unlocks the boxes but leaves the display's values in them, which
    // the checks on the vertical box below rely on.
    Child<QRadioButton>(dialog, "rbUser")->click();
    EXPECT_TRUE(horizontal->isEnabled());
    const int beeps = DialogBeepCount();
    // Zero is raised to the smallest value, 1, whereas text that is no number brings back the
    // previous value, as "x" does below.
    horizontal->setText("0");
    EXPECT_EQ(DialogBeepCount(), beeps + 1);
    EXPECT_EQ(horizontal->text(), "1");
    EXPECT_EQ(dialog.NewHorizontal(), 1);
    vertical->setText("x");
    EXPECT_EQ(vertical->text(), QString::number(dpiY));
    vertical->setText("150");
    EXPECT_EQ(dialog.NewVertical(), 150);
    Child<QPushButton>(dialog, "btOK")->click();
    EXPECT_EQ(config.ResolutionSource, 2);
}

TEST(ResolutionForm, UserDefinedStartsFromTheImage) {
    TProgramConfiguration config;
    config.ResolutionSource = 2;
    TResolutionForm dialog(config);
    // Unequal values show whether horizontal and vertical get mixed up.
    dialog.SetUp(300, 200);
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rbUser")->isChecked());
    EXPECT_EQ(Text(dialog, "edtHorizontal"), "300");
    EXPECT_EQ(Text(dialog, "edtVertical"), "200");
    EXPECT_EQ(dialog.NewVertical(), 200);
    Child<QPushButton>(dialog, "btCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // A remembered printer source without a printer falls back to the typed resolution.
    config.ResolutionSource = 1;
    TResolutionForm noPrinter(config);
    if (!noPrinter.PrinterAvailable()) {
        noPrinter.SetUp(96, 96);
        EXPECT_TRUE(Child<QRadioButton>(noPrinter, "rbUser")->isChecked());
        EXPECT_EQ(noPrinter.NewHorizontal(), 96);
    }
}

TEST(ImageInformationForm, ShowsTheHeader) {
    // The bit count is left at the header's default, and the dialog must then report 24 bits.
    TBitmapInfoHeader h;
    h.biWidth = 1024;
    h.biHeight = 768;
    h.biXPelsPerMeter = 2835;
    h.biYPelsPerMeter = 11811;
    TImageInformationForm dialog;
    dialog.SetUp(h);
    EXPECT_EQ(dialog.windowTitle(), "Image Information");
    EXPECT_EQ(Text(dialog, "lbBitDepth"), "24 bit");
    EXPECT_EQ(Text(dialog, "lbWidth"), "1024 pixels");
    EXPECT_EQ(Text(dialog, "lbHeight"), "768 pixels");
    EXPECT_EQ(Text(dialog, "lbResolution"), "72 x 300 dpi");
    // 1024 pixels of 3 bytes make rows of 3072 bytes without padding; 768 of them are 2359296
    // bytes, or 2304 times 1024.
    EXPECT_EQ(Text(dialog, "lbFullSize"), "2304 K");
}

} // namespace
