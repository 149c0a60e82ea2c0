// The command editor driven as a user would: clicks on its buttons, text and numbers typed in.
#include "examples/ui/MasterEditForm.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The expectation is non-fatal: a name that matches no child of type T is reported and null goes
// back to the caller. The names must therefore equal the object names the dialog gives its
// widgets.
template <class T> T* Child(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Reads the texts out of the list widget, not out of the command list, so the tests check what the
// user sees after each edit.
QStringList Lines(QWidget& dialog) {
    QStringList lines;
    auto* list = Child<QListWidget>(dialog, "lstCommands");
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// QPushButton::click() does nothing on a disabled button, so the enabled check turns a silent
// no-op into a failure. The fatal assertions need a void function and leave just this helper, not
// the test that called it.
void Click(QWidget& dialog, const char* name) {
    auto* button = Child<QPushButton>(dialog, name);
    ASSERT_TRUE(button->isEnabled()) << name;
    button->click();
}

bool Enabled(QWidget& dialog, const char* name) {
    return Child<QPushButton>(dialog, name)->isEnabled();
}

// One command of each kind the tests edit: a click, a note and a delay. FileName and InitialState
// are not shown in the editor; they are set so that a test can see whether OK preserves them.
void Recorded(TShowList& list) {
    TShowCmdMouse click;
    click.Event = meLButtonClick;
    click.Anchor = snStart;
    list.AddMouse(click);
    list.Add(std::make_unique<TShowCommand>(TShowCmdNote{2000, "Press\r\nStart"}));
    list.AddDelay(1000);
    list.FileName = "/ex/demo.shw";
    list.InitialState = {1, 2, 3};
}

// The steps build on each other: each one relies on the row order and the selection that the step
// before left behind, so moving or removing one shifts the expected rows of the later ones.
TEST(MasterEditForm, EditsAWorkingCopyThatOKHandsBack) {
    TShowList shared;
    Recorded(shared);
    TMasterEditForm dialog(shared);
    EXPECT_EQ(dialog.windowTitle(), "Edit Example");
    EXPECT_EQ(Lines(dialog), (QStringList{"Mouse: LBUTTONCLICK, snStart",
                                          "Note: 2000, Press\r\nStart", "Delay: 1000"}));
    auto* list = Child<QListWidget>(dialog, "lstCommands");
    auto* memo = Child<QPlainTextEdit>(dialog, "memNote");
    auto* noteTime = Child<QSpinBox>(dialog, "speNoteDelay");
    auto* delay = Child<QSpinBox>(dialog, "speDelay");

    // Nothing selected, nothing typed.
    for (const char* name : {"btAddNote", "btInsertNote", "btModifyNote", "btAddDelay",
                             "btDeleteCommand", "btMoveUp", "btMoveDown"})
        EXPECT_FALSE(Enabled(dialog, name)) << name;

    // Selecting the note loads it; changing its time allows Modify.
    list->setCurrentRow(1);
    // The command stores "\r\n" but the text box works with "\n". The Modify step below expects
    // "\r\n" in the list again, so the line ends have to be converted in both directions.
    EXPECT_EQ(memo->toPlainText(), "Press\nStart");
    EXPECT_EQ(noteTime->value(), 2000);
    EXPECT_FALSE(Enabled(dialog, "btModifyNote"));
    // Loading the note put 2000 in the box and left Modify disabled; it takes a value that differs
    // from the selected command's, here 2500, to enable it.
    noteTime->setValue(2500);
    Click(dialog, "btModifyNote");
    EXPECT_EQ(Lines(dialog)[1], "Note: 2500, Press\r\nStart");

    // A typed note goes in before the selection and becomes the selection.
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText("Look");
    EXPECT_TRUE(Enabled(dialog, "btModifyNote"));
    Click(dialog, "btInsertNote");
    // The old note moves down to row 2 unchanged, while the new one takes over the edited time of
    // 2500 along with the typed text.
    EXPECT_EQ(Lines(dialog)[1], "Note: 2500, Press\r\nStartLook");
    EXPECT_EQ(list->currentRow(), 1);

    // A delay at the end, moved up, then the first command deleted.
    delay->setValue(300);
    Click(dialog, "btAddDelay");
    EXPECT_EQ(Lines(dialog).last(), "Delay: 300");
    // The added delay is selected as the last of five rows, so it cannot go further down. Moving
    // it up swaps it with the 1000 delay, and the selection follows it from row 4 to row 3.
    EXPECT_FALSE(Enabled(dialog, "btMoveDown"));
    Click(dialog, "btMoveUp");
    EXPECT_EQ(list->currentRow(), 3);
    list->setCurrentRow(0);
    EXPECT_FALSE(Enabled(dialog, "btMoveUp"));
    Click(dialog, "btDeleteCommand");
    const QStringList expected = {"Note: 2500, Press\r\nStartLook", "Note: 2500, Press\r\nStart",
                                  "Delay: 300", "Delay: 1000"};
    EXPECT_EQ(Lines(dialog), expected);

    // Changing a delay.
    list->setCurrentRow(3);
    EXPECT_EQ(delay->value(), 1000);
    delay->setValue(1500);
    Click(dialog, "btModifyDelay");
    EXPECT_EQ(Lines(dialog).last(), "Delay: 1500");

    EXPECT_EQ(shared.Count(), 3); // untouched until OK
    Click(dialog, "btOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Fatal, because the lines below index up to item 3. Three commands plus the inserted note and
    // the added delay, less the deleted click, make four.
    ASSERT_EQ(shared.Count(), 4);
    EXPECT_EQ(std::get<TShowCmdNote>(*shared.Items(0)).Text, "Press\r\nStartLook");
    EXPECT_EQ(std::get<TShowCmdDelay>(*shared.Items(3)).Delay, 1500);
    EXPECT_EQ(shared.FileName, "/ex/demo.shw");
    EXPECT_EQ(shared.InitialState, (std::vector<uint8_t>{1, 2, 3}));
}

// The deletion is made in the dialog's own copy, so the shared list still holds its three commands
// after Cancel.
TEST(MasterEditForm, CancelDropsTheChanges) {
    TShowList shared;
    Recorded(shared);
    TMasterEditForm dialog(shared);
    Child<QListWidget>(dialog, "lstCommands")->setCurrentRow(0);
    Click(dialog, "btDeleteCommand");
    Click(dialog, "btCancel");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(shared.Count(), 3);
}

TEST(MasterEditForm, TheStopwatchFillsTheTimeBox) {
    TShowList shared;
    TMasterEditForm dialog(shared);
    auto* timer = Child<QPushButton>(dialog, "btTimer");
    auto* delay = Child<QSpinBox>(dialog, "speDelay");
    // A high starting value lets the checks below tell a measured time from one left over in the
    // box.
    delay->setValue(99999);
    timer->click();
    EXPECT_EQ(timer->text(), "Stop Timer");
    // Sleeping blocks this thread, so no timer event can be handled between the two clicks. The
    // stopwatch has to take its time from a clock rather than from counted ticks.
    QThread::msleep(30);
    timer->click();
    EXPECT_EQ(timer->text(), "Start Timer");
    EXPECT_GE(delay->value(), 30);
    EXPECT_LT(delay->value(), 99999);
    EXPECT_TRUE(Enabled(dialog, "btAddDelay"));
}

} // namespace
