/*
 * Drives the colour correction dialogs without a user: each test finds widgets by object name,
 * changes them, and checks what reaches the configuration, the dialog's public fields and the
 * neighbouring widgets. Setters such as setText and setCurrentIndex send their signals
 * synchronously, so results can be checked on the next line. Signals that depend on focus are
 * raised by hand, and a modal dialog is answered from a timer queued before it opens.
 */
#include "base/ui/UpDown.h"
#include "correction/ui/BackgroundForm.h"
#include "correction/ui/ColCorParam.h"
#include "correction/ui/ColorDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

namespace {

// The search covers the whole widget tree, and both the object name and the type must match.
// EXPECT is used because gtest's ASSERT macros need a function returning void; the name in the
// message tells which widget was not found.
template <class T> T* Child(QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

TEST(ColCorParam, ListsEnableTheirBoxesAndKeepTheirTicks) {
    TProgramConfiguration config;
    // White level 0 with both white boxes set to 1 separates the two states: the boxes must be
    // ticked yet disabled. Black level 4 gives the opposite case, with its paint box enabled.
    config.WhiteLevel = 0;
    config.BlackLevel = 4;
    config.WhiteHuesContrast = 1;
    config.WhiteSheet = 1;
    TColCorParam window(config);
    EXPECT_EQ(window.windowTitle(), "Color correction parameters");
    auto* white = Child<QComboBox>(window, "cmbWhiteLevel");
    auto* contrast = Child<QCheckBox>(window, "cbWhiteContrast");
    auto* sheet = Child<QCheckBox>(window, "cbWhiteSheet");
    auto* paint = Child<QCheckBox>(window, "cbBlackPaint");
    EXPECT_EQ(white->count(), 5);
    EXPECT_EQ(white->itemText(1), "supersoft");
    EXPECT_EQ(Child<QComboBox>(window, "cmbBlackLevel")->currentIndex(), 4);
    EXPECT_FALSE(contrast->isEnabled());
    EXPECT_FALSE(sheet->isEnabled());
    EXPECT_TRUE(contrast->isChecked());
    EXPECT_TRUE(paint->isEnabled());

    white->setCurrentIndex(3);
    EXPECT_EQ(config.WhiteLevel, 3);
    EXPECT_TRUE(contrast->isEnabled() && contrast->isChecked());
    // Going back to level 0 only disables the boxes. Their ticks and the stored 1 must survive, so
    // that choosing a level again restores the earlier choice.
    white->setCurrentIndex(0);
    EXPECT_FALSE(sheet->isEnabled());
    EXPECT_TRUE(sheet->isChecked());
    EXPECT_EQ(config.WhiteSheet, 1);
    paint->setChecked(true);
    EXPECT_EQ(config.BlackPaint, 1);
    paint->setChecked(false);
    EXPECT_EQ(config.BlackPaint, 0);
}

TEST(ColCorParam, PhotoNotifiesFirstThenSetsThePreset) {
    TProgramConfiguration config; // all zero: levels "none", boxes off
    TColCorParam window(config);
    int helpTopic = -1;
    std::vector<int> levelsSeen; // WhiteLevel when notified: the preset is not yet applied
    // The callback reads the configuration at the moment of the call, so the recorded value shows
    // whether the preset was applied before or after the notification.
    window.OnPhoto = [&] { levelsSeen.push_back(config.WhiteLevel); };
    window.OnHelp = [&](int topic) { helpTopic = topic; };
    Child<QPushButton>(window, "btPhoto")->click();
    EXPECT_EQ(levelsSeen, std::vector<int>{0});
    // Both levels become 2 and all four boxes 1, in the order of the array below.
    const uint8_t expected[6] = {2, 2, 1, 1, 1, 1};
    const uint8_t actual[6] = {config.WhiteLevel,        config.BlackLevel,
                               config.WhiteHuesContrast, config.BlackHuesContrast,
                               config.WhiteSheet,        config.BlackPaint};
    EXPECT_TRUE(std::equal(actual, actual + 6, expected));
    EXPECT_TRUE(Child<QCheckBox>(window, "cbBlackContrast")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(window, "cbBlackContrast")->isEnabled());
    // Again at the preset: notified again (the gamma goes back to 1.00 every time).
    Child<QPushButton>(window, "btPhoto")->click();
    // The second entry is 2 because the first click left the preset in place.
    EXPECT_EQ(levelsSeen, (std::vector<int>{0, 2}));
    Child<QPushButton>(window, "btHelp")->click();
    EXPECT_EQ(helpTopic, 2);
}

TEST(ColCorParam, PlacementGoesToTheConfiguration) {
    TProgramConfiguration config;
    config.ParamWindowVisible = 1;
    config.ParamWindowLeft = 120;
    config.ParamWindowTop = 80;
    TColCorParam window(config);
    window.PlaceAsConfigured();
    EXPECT_TRUE(window.isVisible());
    // Hiding before storing turns the visible flag from 1 to 0, while the position is still
    // recorded for the next time.
    window.hide();
    window.move(200, 150);
    window.StorePlacement();
    EXPECT_EQ(config.ParamWindowVisible, 0);
    EXPECT_EQ(config.ParamWindowLeft, 200);
    EXPECT_EQ(config.ParamWindowTop, 150);

    // A place remembered on a larger screen comes back onto this one.
    config.ParamWindowLeft = 30000;
    config.ParamWindowTop = -5000;
    // The stored visible flag is 0 by now, so only the position is checked from here on.
    window.PlaceAsConfigured();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Either corner may count: frameGeometry includes the window frame and geometry does not, and
    // the frame's size depends on the platform.
    EXPECT_TRUE(screen.contains(window.frameGeometry().topLeft()) ||
                screen.contains(window.geometry().topLeft()));
    EXPECT_LE(window.frameGeometry().right(), screen.right());
}

TEST(BackgroundForm, EditAndUpDownArithmetic) {
    TProgramConfiguration config;
    config.BackgroundLevel = 1.0L;
    TBackgroundForm form(config);
    EXPECT_EQ(form.windowTitle(), "Tintwise");
    auto* edit = Child<QLineEdit>(form, "edtBackground");
    auto* upDown = Child<TUpDown>(form, "udBackground");
    EXPECT_EQ(edit->text(), "1.00");
    EXPECT_EQ(upDown->Position(), 10);
    EXPECT_EQ(upDown->Maximum(), 99);

    struct Typed {
        const char* text;
        long double stored;
        int position;
    };
    // The rows run in order on one form. "0" is raised to 0.01 and "20" lowered to 9.99; "abc"
    // expects 9.99, which is also what the row before it stored.
    for (Typed t : {Typed{"0", 0.01L, 0}, Typed{"20", 9.99L, 99}, Typed{"abc", 9.99L, 99},
                    Typed{"1.25", 1.25L, 12}}) {
        edit->setText(t.text);
        // Both sides are narrowed to double, so a difference in the last long double digits does
        // not fail the test.
        EXPECT_EQ(double(config.BackgroundLevel), double(t.stored)) << t.text;
        EXPECT_EQ(edit->text(), t.text); // the text stays until the edit is left
        EXPECT_EQ(upDown->Position(), t.position) << t.text;
    }
    upDown->Step(+1); // 12 to 13: the tenths change, the hundredths stay
    EXPECT_EQ(edit->text(), "1.35");
    EXPECT_EQ(double(config.BackgroundLevel), 1.35);
    EXPECT_EQ(upDown->Position(), 13);

    edit->setText("20");
    // setText does not move the focus, so the exit handler is called directly. It replaces the
    // typed "20" with the stored 9.99.
    form.edtBackgroundExit();
    EXPECT_EQ(edit->text(), "9.99");
}

TEST(BackgroundForm, ButtonsGiveYesNoCancel) {
    struct Case {
        const char* button;
        TAnswer answer;
    };
    for (Case c : {Case{"btSpecial", TAnswer::Yes}, Case{"btUsual", TAnswer::No},
                   Case{"btCancel", TAnswer::Cancel}}) {
        TProgramConfiguration config;
        config.BackgroundLevel = 1.0L;
        // RunBackgroundForm blocks until the dialog closes, so the click has to be queued first;
        // the zero timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [button = c.button] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QPushButton*>(button)->click();
        });
        EXPECT_EQ(RunBackgroundForm(nullptr, config), c.answer) << c.button;
    }
    TProgramConfiguration config;
    // Closing the window without pressing a button must count as Cancel.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(RunBackgroundForm(nullptr, config), TAnswer::Cancel);
}

// Gathers the seven edits of one colour dialog. The dialog owns the widgets, so this must not be
// used after the dialog is gone.
struct ColorEdits {
    QLineEdit *red, *green, *blue, *cyan, *magenta, *yellow, *brightness;
    explicit ColorEdits(TfrmColor& d)
        : red(Child<QLineEdit>(d, "edtRed")), green(Child<QLineEdit>(d, "edtGreen")),
          blue(Child<QLineEdit>(d, "edtBlue")), cyan(Child<QLineEdit>(d, "edtCyan")),
          magenta(Child<QLineEdit>(d, "edtMagenta")), yellow(Child<QLineEdit>(d, "edtYellow")),
          brightness(Child<QLineEdit>(d, "edtBrightness")) {}
    // The order is red, green, blue, cyan, magenta, yellow, brightness; the expected lists rely on
    // it.
    QStringList All() const {
        return {red->text(),     green->text(),  blue->text(),      cyan->text(),
                magenta->text(), yellow->text(), brightness->text()};
    }
};

TEST(ColorDialog, EditsFollowEachOther) {
    // The constructor takes blue, green, red, the reverse of the order in which the edits are
    // listed.
    TfrmColor dialog(nullptr, "note", /*blue*/ 0, /*green*/ 100, /*red*/ 200, "Edit color");
    EXPECT_EQ(dialog.windowTitle(), "Edit color");
    ColorEdits e(dialog);
    // Cyan, magenta and yellow are 255 minus red, green and blue: 55, 155, 255. Brightness is the
    // largest channel, 200.
    EXPECT_EQ(e.All(), (QStringList{"200", "100", "0", "55", "155", "255", "200"}));
    EXPECT_EQ(Child<QScrollBar>(dialog, "sbGreen")->value(), 100);

    // A new brightness scales every channel by new over old, here 100/200, so 200, 100, 0 become
    // 100, 50, 0 and the hue is kept.
    e.brightness->setText("100");
    EXPECT_EQ((std::tuple(dialog.Red, dialog.Green, dialog.Blue)), std::tuple(100, 50, 0));
    EXPECT_EQ(e.All(), (QStringList{"100", "50", "0", "155", "205", "255", "100"}));

    // Cyan 0 means red 255, which is now the largest channel and therefore the brightness.
    e.cyan->setText("0");
    EXPECT_EQ(dialog.Red, 255);
    EXPECT_EQ(e.brightness->text(), "255");

    Child<QScrollBar>(dialog, "sbBlue")->setValue(30);
    EXPECT_EQ(e.blue->text(), "30");
    EXPECT_EQ(e.yellow->text(), "225");
    EXPECT_EQ(dialog.Blue, 30);
}

// Unlike the background edit, a bad level is replaced in the box at once. Red starts at 1, so 255
// can only come from the correction, and cyan follows to 0.
TEST(ColorDialog, InvalidLevelsBecome255) {
    for (const char* typed : {"300", "-5", "x"}) {
        TfrmColor dialog(nullptr, "", 3, 2, 1, "Add color");
        ColorEdits e(dialog);
        e.red->setText(typed);
        EXPECT_EQ(e.red->text(), "255") << typed;
        EXPECT_EQ(dialog.Red, 255) << typed;
        EXPECT_EQ(e.cyan->text(), "0") << typed;
    }
}

TEST(ColorDialog, BrightnessOfBlackAndMakeGray) {
    // Black has no largest channel to scale from, as the ratio would divide by 0, so all three
    // channels take the typed brightness.
    TfrmColor black(nullptr, "", 0, 0, 0, "Add color");
    ColorEdits e(black);
    e.brightness->setText("80");
    EXPECT_EQ((std::tuple(black.Red, black.Green, black.Blue)), std::tuple(80, 80, 80));

    TfrmColor dialog(nullptr, "", /*blue*/ 30, /*green*/ 200, /*red*/ 10, "Add color");
    // Gray takes the largest channel, 200 of 10, 200 and 30, so the brightness stays the same.
    Child<QPushButton>(dialog, "btMakeGray")->click();
    EXPECT_EQ((std::tuple(dialog.Red, dialog.Green, dialog.Blue)), std::tuple(200, 200, 200));
    EXPECT_EQ(ColorEdits(dialog).All(),
              (QStringList{"200", "200", "200", "55", "55", "55", "200"}));
}

TEST(ColorDialog, CommentMemoKeepsLines) {
    // Both the line break and the accented letter must come back unchanged from the memo.
    TfrmColor dialog(nullptr, "first\nsecond é", 1, 2, 3, "Edit color");
    EXPECT_EQ(dialog.CommentText(), "first\nsecond é");
    Child<QPlainTextEdit>(dialog, "memComment")->setPlainText("changed");
    EXPECT_EQ(dialog.CommentText(), "changed");
}

} // namespace

namespace {

TEST(ColorDialog, TargetTypedAsLab) {
    TfrmColor dialog(nullptr, "", /*blue*/ 0, /*green*/ 0, /*red*/ 255, "Add color");
    auto* lab = Child<QLineEdit>(dialog, "edtLab");
    // Pure red is L* 53.2, a* 80.1, b* 67.2 in sRGB.
    EXPECT_EQ(lab->text(), "53.2, 80.1, 67.2");
    lab->setText("50, 0, 0");
    // Qt sends editingFinished on Enter or loss of focus, not on setText, so it is emitted here.
    emit lab->editingFinished();
    // With a* and b* at 0 the colour is neutral: L* 50 is a luminance of about 0.184, which sRGB
    // encodes as 0.466, and 0.466 times 255 rounds to 119.
    EXPECT_EQ((std::tuple(dialog.Red, dialog.Green, dialog.Blue)), std::tuple(119, 119, 119));
    EXPECT_EQ(ColorEdits(dialog).red->text(), "119");
    // Text that is not three numbers in range beeps and shows the colour again.
    for (const char* typed : {"50, 0", "120, 0, 0", "a, b, c"}) {
        lab->setText(typed);
        emit lab->editingFinished();
        EXPECT_EQ(lab->text(), "50.0, 0.0, 0.0") << typed;
        EXPECT_EQ(dialog.Red, 119) << typed;
    }
}

} // namespace

namespace {

TEST(ColCorParam, AnalysisChoiceThresholdAndGrayLevelEditTheSettings) {
    TProgramConfiguration config;
    SetDefaultConfiguration(config);
    TColCorParam window(config);
    auto* group = Child<QWidget>(window, "grboxAnalysis");
    // isHidden is asked because the window is never shown, so isVisible would be false in either
    // case.
    EXPECT_TRUE(group->isHidden()); // until the settings are attached
    TReferenceSettings settings;
    int changes = 0;
    window.AttachReferenceSettings(settings, [&] { ++changes; });
    EXPECT_FALSE(group->isHidden());
    auto* analysis = Child<QComboBox>(window, "cmbAnalysis");
    EXPECT_EQ(analysis->currentIndex(), 0); // the standard analysis stays the default
    EXPECT_EQ(analysis->itemText(1), "Solve all references together");
    analysis->setCurrentIndex(1);
    EXPECT_EQ(settings.Analysis, acTogether);
    Child<QDoubleSpinBox>(window, "udDeltaE")->setValue(1.5);
    EXPECT_DOUBLE_EQ(settings.Threshold, 1.5);
    auto* gray = Child<QSpinBox>(window, "udGrayLevel");
    // The lowest value shows words instead of a number; setting 0 below clears the gray level.
    EXPECT_EQ(gray->text(), "own lightness");
    gray->setValue(140);
    EXPECT_EQ(settings.GrayLevel, 140.0);
    gray->setValue(0);
    EXPECT_FALSE(settings.GrayLevel);
    // One call for each edit: the analysis, the threshold, gray 140 and gray 0.
    EXPECT_EQ(changes, 4);
    // Changed elsewhere (the dock's one click), shown again without a change of its own.
    settings.Analysis = acDefined;
    // Refreshing the widgets must not run the change callback, or showing a setting would count as
    // editing it.
    window.ShowReferenceSettings();
    EXPECT_EQ(analysis->currentIndex(), 0);
    EXPECT_EQ(changes, 4);
}

} // namespace
