// The player dialog with real example files: listing, Play One, Play All, the speed box.
#include "examples/ui/PlayShowDlg.h"
#include "app/ui/QtDialogs.h"
#include "base/Configuration.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives TPlayShowDlg over small example files written to a temporary folder. Fixture replaces the
// dialog's links to the program: OnPlay notes which file was started and reports success, and Wait
// notes the milliseconds without sleeping. As nothing really plays, a test ends a playback itself
// by calling PlaybackEnded, with true standing for Esc, and then looks at whether the dialog is
// visible, what was started and what is left in the shared list. Child finds the dialog's widgets
// by object name, so the tests depend on those names.
template <class T> T* Child(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// An example with one delay of `ms` and a title.
void WriteExample(const std::string& path, int ms, const std::string& title) {
    TShowList list;
    list.Header.Version = 4;
    list.Header.SetTitle(title);
    list.AddDelay(ms);
    ASSERT_TRUE(list.SaveToFile(path));
}

// The dialog is built on shared and config and works on these very objects, so a test can change
// or read them from outside. It is declared last and so destroyed first, while both still exist.
struct Fixture {
    TempFolder folder;
    TShowList shared;
    TProgramConfiguration config;
    std::vector<std::string> played; // the shared list's file name at each start
    std::vector<int> waits;
    std::unique_ptr<TPlayShowDlg> dialog;

    Fixture() {
        SetDefaultConfiguration(config);
        WriteExample(folder.File("a.shw"), 1, "Grass");
        WriteExample(folder.File("b.shw"), 2, "");
        // The sixth byte is X where the damaged file of a later test has W, so this file already
        // fails when its start is read for the list.
        WriteWholeFile(folder.File("broken.shw"), {'T', 'W', 'S', 'H', 'O', 'X'});
        WriteExample(folder.File("c.shw"), 3, "Coffee");
        dialog = std::make_unique<TPlayShowDlg>(shared, config);
        // The name is taken from the shared list and not from the dialog, which proves that the
        // example was loaded before the start was asked for. Returning true reports a successful
        // start.
        dialog->OnPlay = [this] {
            played.push_back(ExampleFileNameOf(shared.FileName));
            return true;
        };
        dialog->Wait = [this](int ms) { waits.push_back(ms); };
    }
    QStringList Paths(std::initializer_list<const char*> names) {
        QStringList paths;
        for (const char* name : names)
            paths << QString::fromStdString(folder.File(name));
        return paths;
    }
    QStringList Lines() {
        QStringList lines;
        auto* list = Child<QListWidget>(*dialog, "lstFileNames");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
};

TEST(PlayShowDlg, ListsTheFilesThatReadWithTheirTitles) {
    Fixture f;
    ScriptedDialogs messages;
    EXPECT_EQ(f.dialog->windowTitle(), "Play Example");
    EXPECT_FALSE(Child<QPushButton>(*f.dialog, "btPlay")->isEnabled());
    // The bad file stands between two good ones, so the test also shows that reading goes on after
    // a failure. b.shw has an empty title, and its line is then the bare name without the dash.
    f.dialog->AskFiles = [&](const QString&) { return f.Paths({"a.shw", "broken.shw", "b.shw"}); };
    Child<QPushButton>(*f.dialog, "btLoadShow")->click();
    EXPECT_EQ(f.Lines(), (QStringList{"a.shw - Grass", "b.shw"}));
    EXPECT_EQ(f.dialog->Files(), f.Paths({"a.shw", "b.shw"}));
    EXPECT_EQ(messages.OnlyMessage(),
              "File " + f.folder.File("broken.shw") + " is not a Tintwise Example file.");
    EXPECT_EQ(Child<QListWidget>(*f.dialog, "lstFileNames")->currentRow(), 0);
    EXPECT_TRUE(Child<QPushButton>(*f.dialog, "btPlayAll")->isEnabled());
    EXPECT_TRUE(f.shared.Empty()); // only headers were read, elsewhere
}

TEST(PlayShowDlg, PlayOneHidesAndComesBack) {
    Fixture f;
    f.dialog->LoadFiles(f.Paths({"a.shw", "b.shw"}));
    f.dialog->show();
    Child<QListWidget>(*f.dialog, "lstFileNames")->setCurrentRow(1);
    Child<QPushButton>(*f.dialog, "btPlay")->click();
    EXPECT_EQ(f.played, (std::vector<std::string>{"b.shw"}));
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_TRUE(f.dialog->State().StartedHere);
    f.dialog->PlaybackEnded(false);
    EXPECT_TRUE(f.dialog->isVisible());
    // Ending a playback that the dialog started empties the shared list and resets StartedHere.
    // The second PlaybackEnded below finds the flag reset and must leave the newly added delay
    // alone.
    EXPECT_TRUE(f.shared.Empty());
    EXPECT_FALSE(f.dialog->State().StartedHere);
    // A playback started elsewhere is none of the dialog's business.
    f.shared.AddDelay(1);
    f.dialog->PlaybackEnded(false);
    EXPECT_EQ(f.shared.Count(), 1);
}

TEST(PlayShowDlg, PlayAllGoesThroughTheListAndCyclesUntilEsc) {
    for (const bool cyclic : {false, true}) {
        SCOPED_TRACE(cyclic ? "cyclic" : "once");
        Fixture f;
        f.dialog->LoadFiles(f.Paths({"a.shw", "b.shw", "c.shw"}));
        f.dialog->show();
        Child<QCheckBox>(*f.dialog, "chbPlayCyclically")->setChecked(cyclic);
        Child<QPushButton>(*f.dialog, "btPlayAll")->click();
        // Played once, the third call finds no further file and shows the dialog, which stops the
        // loop. Played cyclically the dialog stays hidden, so the limit of 4 ends the loop: one
        // start from the click and four from the calls make the five names expected below.
        for (int i = 0; i < 4 && !f.dialog->isVisible(); ++i)
            f.dialog->PlaybackEnded(false);
        if (cyclic) {
            EXPECT_EQ(f.played,
                      (std::vector<std::string>{"a.shw", "b.shw", "c.shw", "a.shw", "b.shw"}));
            EXPECT_FALSE(f.dialog->isVisible());
            f.dialog->PlaybackEnded(true); // Esc
        } else {
            EXPECT_EQ(f.played, (std::vector<std::string>{"a.shw", "b.shw", "c.shw"}));
        }
        EXPECT_TRUE(f.dialog->isVisible());
        EXPECT_FALSE(f.dialog->State().PlayAll);
        // The pause of 5000 ms lies between two examples, not before the first or after the last:
        // 3 starts give 2 waits, 5 starts give 4.
        EXPECT_EQ(f.waits, std::vector<int>(f.played.size() - 1, 5000));
    }
}

TEST(PlayShowDlg, AnExampleThatCannotBeReadEndsPlayAllInView) {
    Fixture f;
    ScriptedDialogs messages;
    f.dialog->LoadFiles(f.Paths({"a.shw", "b.shw"}));
    f.dialog->show();
    Child<QPushButton>(*f.dialog, "btPlayAll")->click();
    // The file was good when LoadFiles listed it, so only the full read at its turn to play can
    // fail. That gives the read error message and not the one about a foreign file.
    WriteWholeFile(f.folder.File("b.shw"), {'T', 'W', 'S', 'H', 'O', 'W', 4}); // damaged meanwhile
    f.dialog->PlaybackEnded(false);
    EXPECT_EQ(messages.OnlyMessage(), "Example file " + f.folder.File("b.shw") + " read error.");
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_FALSE(f.dialog->State().PlayAll);
}

// The dialog stays on top of the main window, so the program's own message box about a file it
// cannot read must belong to the dialog, or it opens out of sight underneath and blocks.
TEST(PlayShowDlg, TheProgramsMessageAboutABadFileOpensAboveTheDialog) {
    Fixture f;
    QWidget frame;
    frame.show();
    QtDialogs boxes(&frame);
    // The previous dialogs are put back before boxes goes out of scope, or the program would keep
    // a pointer to a destroyed object.
    UserDialogs* previous = SetUserDialogs(&boxes);
    f.dialog->show();
    QWidget* owner = nullptr;
    QString text;
    // The message box blocks inside LoadFiles, so the answer has to be queued beforehand; it runs
    // in the box's own event loop and closes it. If no box is up, owner stays null and the check
    // below fails.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            owner = box->parentWidget();
            text = box->text();
            box->accept();
        }
    });
    f.dialog->LoadFiles(f.Paths({"broken.shw", "a.shw"}));
    SetUserDialogs(previous);
    EXPECT_EQ(owner, f.dialog.get());
    EXPECT_TRUE(text.contains("broken.shw")) << text.toStdString();
    EXPECT_EQ(f.dialog->Files(), f.Paths({"a.shw"}));
}

TEST(PlayShowDlg, TheSpeedBoxIsTheExampleSpeed) {
    Fixture f;
    // The speed is set after the dialog was built, so the box must show the current setting and
    // not one copied at construction.
    f.config.ExampleSpeed = 12;
    f.dialog->show();
    auto* speed = Child<QSpinBox>(*f.dialog, "seSpeed");
    EXPECT_EQ(speed->value(), 12);
    EXPECT_EQ(speed->maximum(), 20);
    EXPECT_EQ(speed->minimum(), 1);
    speed->setValue(3);
    EXPECT_EQ(f.config.ExampleSpeed, 3);
    int topic = 0;
    f.dialog->OnHelp = [&](int t) { topic = t; };
    Child<QPushButton>(*f.dialog, "btHelp")->click();
    // This 12 is a help topic and has nothing to do with the speed, which is 3 by now.
    EXPECT_EQ(topic, 12);
}

} // namespace
