// Program Options, the techniques dialog and About, driven as a user would.
#include "app/Techniques.h"
#include "app/ui/AboutForm.h"
#include "app/ui/OptionsForm.h"
#include "app/ui/TipBox.h"
#include "base/Configuration.h"
#include "base/ui/UpDown.h"
#include "geometry/ui/Beep.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Each test builds a dialog on a default configuration, finds its widgets by object name through
// the helper below and checks the labels, the dialog result and the configuration fields
// afterwards. The dialogs work on the configuration object they are given, so that object must
// outlive them and carries a choice from one dialog to the next. Text is set and signals are
// emitted by hand, with no event loop running. A wrong widget name is reported with that name, but
// null is still returned, so the caller's next use of it would crash.
template <class T> T* Child(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

TProgramConfiguration Defaults() {
    TProgramConfiguration config;
    SetDefaultConfiguration(config);
    return config;
}

TEST(OptionsForm, TheDelayCountsAsSoonAsItIsTyped) {
    TProgramConfiguration config = Defaults();
    TOptionsForm dialog(config);
    EXPECT_EQ(dialog.windowTitle(), "Program Options");
    auto* edit = Child<QLineEdit>(dialog, "edtProgressDelay");
    EXPECT_EQ(edit->text(), "0");
    EXPECT_EQ(edit->maxLength(), 3);

    // The beep counter is shared by the process, so the checks compare it with its value at this
    // point, not with zero.
    const int beeps = DialogBeepCount();
    // 75 is above the limit, so the configuration takes 59 at once and silently. The edit keeps
    // the typed text until editing finishes, and only then shows 59.
    edit->setText("75");
    EXPECT_EQ(config.ProgressDelay, 59);
    EXPECT_EQ(DialogBeepCount(), beeps);
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), "59");

    // Text that is no number leaves the stored 59 alone and beeps once. Finishing the edit puts
    // the stored value back in place of the x.
    edit->setText("x");
    EXPECT_EQ(config.ProgressDelay, 59);
    EXPECT_EQ(DialogBeepCount(), beeps + 1);
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), "59");

    // The arrows work from the stored delay: one step down from 59 gives 58 in both the edit and
    // the configuration.
    Child<TUpDown>(dialog, "udProgressDelay")->Step(-1);
    EXPECT_EQ(edit->text(), "58");
    EXPECT_EQ(config.ProgressDelay, 58);

    // Cancel keeps the delay but not a changed switch.
    Child<QCheckBox>(dialog, "chbAdjustSize")->click();
    Child<QPushButton>(dialog, "Button3")->click();
    EXPECT_EQ(config.ProgressDelay, 58);
    EXPECT_EQ(config.AdjustWindowSize, 1);
}

TEST(OptionsForm, OKStoresTheSwitchesAndHelpOpensTopic3) {
    TProgramConfiguration config = Defaults();
    // The tips start switched off, so the single click further down turns them on, while the other
    // two clicked boxes go from on to off.
    config.ShowTips = 0;
    TOptionsForm dialog(config);
    int topic = -1;
    dialog.OnHelp = [&](int t) { topic = t; };
    EXPECT_FALSE(Child<QCheckBox>(dialog, "chbDisplayTips")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "chbPromtToSave")->isChecked());
    Child<QPushButton>(dialog, "btHelp")->click();
    EXPECT_EQ(topic, 3);
    Child<QCheckBox>(dialog, "chbPromtToSave")->click();
    Child<QCheckBox>(dialog, "chbSaveCollection")->click();
    Child<QCheckBox>(dialog, "chbDisplayTips")->click();
    Child<QPushButton>(dialog, "btOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(config.PromptToSave, 0);
    EXPECT_EQ(config.SaveCollectionOnExit, 0);
    EXPECT_EQ(config.AdjustWindowSize, 1);
    EXPECT_EQ(config.ShowTips, 1);
}

TEST(TipBox, NextAndClosingMoveTheTechniqueOn) {
    const struct {
        const char* name;
        int start;
        int nexts;
        const char* close; // "btYes", "btNo" or "" for the close box
        // For {6, 1, "btYes"} one Next moves from 6 to 7, which is shown, and closing stores 8.
        // The count wraps after 15: Next there shows 1, and closing on 15 stores 1.
        int shown, tipAfter;
        bool yes;
    } cases[] = {
        {"Next at 15 shows 1", 15, 1, "btNo", 1, 2, false},
        {"No on 15: the next start shows 1", 15, 0, "btNo", 15, 1, false},
        {"closed by its close box", 3, 0, "", 3, 4, false},
        {"Yes on 7", 6, 1, "btYes", 7, 8, true},
        {"Yes on 15", 15, 0, "btYes", 15, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TProgramConfiguration config = Defaults();
        config.TipNumber = c.start;
        TTipBox dialog(config);
        EXPECT_EQ(dialog.windowTitle(), "Techniques of color correction");
        for (int i = 0; i < c.nexts; ++i)
            Child<QPushButton>(dialog, "btNext")->click();
        EXPECT_EQ(Child<QLabel>(dialog, "lbTipNumber")->text(),
                  QString("Technique %1").arg(c.shown));
        EXPECT_TRUE(Child<QLabel>(dialog, "lbTip")
                        ->text()
                        .endsWith(QString("Do you want to view Technique %1?").arg(c.shown)));
        // QDialog turns a close into a rejection only while it is visible, so the close box case
        // needs the dialog shown first.
        dialog.show();
        if (*c.close)
            Child<QPushButton>(dialog, c.close)->click();
        else
            dialog.close(); // the close box
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.yes);
        EXPECT_EQ(config.TipNumber, c.tipAfter);
        if (c.yes) {
            // TipNumber has already moved on, so the example is the one before it: 8 gives
            // Example7, and 1 wraps back to Example15.
            EXPECT_EQ(ExampleAfterTips(config.TipNumber), "Example" + std::to_string(c.shown));
        }
    }
}

TEST(TipBox, TurningTheOfferOffShowsInTheOptions) {
    TProgramConfiguration config = Defaults();
    {
        // The tips dialog is gone before the options are built, so the configuration alone carries
        // the switch across.
        TTipBox tips(config);
        auto* again = Child<QCheckBox>(tips, "chbDisplay");
        EXPECT_TRUE(again->isChecked());
        again->click();
        // The switch is stored by the click itself, before any button closes the dialog.
        EXPECT_EQ(config.ShowTips, 0);
        Child<QPushButton>(tips, "btNo")->click();
    }
    TOptionsForm options(config);
    EXPECT_FALSE(Child<QCheckBox>(options, "chbDisplayTips")->isChecked());
}

TEST(AboutForm, NamesTheProgramAndItsLinks) {
    TAboutLinks links = DefaultAboutLinks();
    EXPECT_TRUE(links.WebPage.startsWith("file:///"));
    EXPECT_TRUE(links.WebPage.endsWith("help/index.html"));
    EXPECT_EQ(links.MailAddress, "mailto:");
    // The label must repeat whatever text the links carry, so a known line replaces the default
    // one before the form is built.
    links.Licence = "Licence line";
    TAboutForm about(links);
    EXPECT_EQ(about.windowTitle(), "About Tintwise");
    EXPECT_EQ(Child<QLabel>(about, "lbProductName")->text(), "Tintwise");
    EXPECT_EQ(Child<QLabel>(about, "lbVersion")->text(), "Version 3.86");
    EXPECT_TRUE(Child<QLabel>(about, "lbQtVersion")->text().contains(qVersion()));
    EXPECT_EQ(Child<QLabel>(about, "lbLicence")->text(), "Licence line");
    EXPECT_TRUE(Child<QLabel>(about, "lbWebPage")->text().contains(links.WebPage));
    EXPECT_TRUE(Child<QLabel>(about, "lbMail")->text().contains("href=\"mailto:\""));
}

} // namespace
