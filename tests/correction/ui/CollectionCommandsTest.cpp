/*
 * Drives the colour collection strip as a user would, with mouse events, menu actions and answered
 * dialogs, and checks what reaches the collection, the labels, the scroll bar and the
 * configuration. A Fixture joins a panel and its commands over a temporary folder: input on the
 * panel goes to the commands, which change the collection and update the panel. Every test builds
 * its own Fixture, so no colours carry over. Answers to a dialog have to be prepared before the
 * action that opens it.
 */
#include "correction/ui/CollectionCommands.h"
#include "base/ToolKind.h"
#include "base/ui/UpDown.h"
#include "correction/ui/CollectionPanel.h"
#include "correction/ui/ColorStrip.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestWorkspace.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// Presses (and for a double click presses twice) a mouse button on a widget.
void Mouse(QWidget* widget, Qt::MouseButton button, QPoint at, bool doubleClick = false) {
    // Events sent with sendEvent are handled before it returns, so a test can check the outcome
    // straight after the call without running an event loop.
    const QPointF local(at), global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    if (!doubleClick) return;
    // The order is press, release, double click, release, as Qt delivers it. The first press
    // therefore acts as an ordinary click and selects the cell before the double click arrives.
    QMouseEvent twice(QEvent::MouseButtonDblClick, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &twice);
    QApplication::sendEvent(widget, &release);
}

// A panel at the strip's size with its commands, over a temporary collection folder.
struct Fixture {
    // The order of the members matters: commands is built from the workspace, the panel and the
    // folder, so it has to come after them, and it is destroyed before them.
    TempFolder folder;
    TestWorkspace workspace;
    TProgramConfiguration& config = workspace.Config;
    TCollectionPanel panel;
    TCollectionCommands commands{workspace, panel, folder.Path()};
    // How often "Select regions" was pressed.
    int Presses() const {
        return int(std::count(workspace.ToolsSelected.begin(), workspace.ToolsSelected.end(),
                              int(tkColorRegion)));
    }
    // Bound once, at construction. Checks made after a file is opened hold only as long as the
    // commands keep using this same collection object.
    TColorCollection& collection = commands.Collection();

    void AddColors(int count) {
        // The red value tells the colours apart: colour 5 has 100 and colour 11 has 220. It fits a
        // byte up to i = 12; a larger count would wrap round.
        for (int i = 0; i < count; ++i)
            commands.AddCollectionColor(uint8_t(i * 20), 10, 20, "color " + std::to_string(i));
    }
    void Click(int x) { Mouse(panel.Strip(), Qt::LeftButton, QPoint(x, 12)); }
    QString ColorText() const { return panel.ColorLabel()->text(); }
    QString CommentText() const { return panel.CommentLabel()->text(); }
};

// Fills the colour dialog once it is shown and presses OK.
void AnswerColorDialog(const char* caption, const char* red, const char* comment) {
    // The zero timer fires only once an event loop runs, which is the dialog's own. So this is
    // called before the action that opens the dialog, since that action does not return until OK
    // is pressed. The lambda copies the pointers, not the text, so the arguments must outlive the
    // call, as literals do.
    QTimer::singleShot(0, [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), caption);
        dialog->findChild<QLineEdit*>("edtRed")->setText(red);
        dialog->findChild<QPlainTextEdit*>("memComment")->setPlainText(comment);
        dialog->findChild<QPushButton*>("btOK")->click();
    });
}

TEST(CollectionStrip, StripGeometryAndScrollingWithTwelveColors) {
    Fixture f;
    // Five cells of 25 pixels and one more pixel make the width of 126.
    EXPECT_EQ(f.panel.Strip()->size(), QSize(126, 25));
    EXPECT_EQ(f.panel.Strip()->Geometry().Visible, 5);
    EXPECT_FALSE(f.panel.ScrollBar()->isEnabled());
    f.AddColors(12);
    // With 12 colours and 5 visible cells, the first visible one can be at most 12 - 5 = 7.
    EXPECT_EQ(f.panel.ScrollBar()->maximum(), 7);
    EXPECT_TRUE(f.panel.ScrollBar()->isEnabled());
    EXPECT_EQ(f.panel.Strip()->Position(), 7); // an added colour scrolls into view
    EXPECT_EQ(f.ColorText(), "R:220, G:10, B:20");

    f.panel.ScrollBar()->setValue(2);
    EXPECT_EQ(f.panel.Strip()->Position(), 2);
    // x = 80 lies in cell 3, and with the strip scrolled to 2 that is colour 5, whose red is 5 *
    // 20 = 100. The click also presses the region tool once and hands the colour to the
    // configuration as the reference.
    f.Click(3 * 25 + 5); // the fourth visible cell: colour 5
    EXPECT_EQ(f.collection.SelectedIndex(), 5);
    EXPECT_EQ(f.Presses(), 1);
    EXPECT_EQ((std::tuple(f.config.RefColorR, f.config.RefColorG, f.config.RefColorB)),
              std::tuple(100, 10, 20));
    EXPECT_EQ(f.panel.MoveColor()->Position(), 5);
    EXPECT_EQ(f.panel.MoveColor()->Maximum(), 11);

    // Moving the colour past the last visible cell scrolls it to the last place.
    f.panel.ScrollBar()->setValue(0);
    f.panel.MoveColor()->SetPosition(10);
    // The step ends at index 11, the last one. A strip that starts at 0 shows only colours 0 to 4,
    // so it has to scroll until 11 is its fifth cell: 11 - 4 = 7.
    f.panel.MoveColor()->Step(+1);
    EXPECT_EQ(f.collection.Colors.Items(11)->Comment, "color 5");
    EXPECT_EQ(f.panel.Strip()->Position(), 7);
    EXPECT_EQ(f.panel.ScrollBar()->value(), 7);
}

TEST(CollectionStrip, ClicksPastTheLastColorDoNothing) {
    Fixture f;
    f.AddColors(2);
    // Adding colours marks the collection as modified. The flag is cleared so that the last check
    // can show that selecting a colour does not set it.
    f.collection.Modified = false;
    // x = 77 falls in cell 3, but only cells 0 and 1 are filled. The selection stays on colour 1,
    // the last one added, and no tool is pressed.
    f.Click(3 * 25 + 2);
    EXPECT_EQ(f.collection.SelectedIndex(), 1);
    EXPECT_EQ(f.Presses(), 0);
    Mouse(f.panel.Strip(), Qt::RightButton, QPoint(2, 12));
    EXPECT_EQ(f.collection.SelectedIndex(), 1);
    f.Click(2);
    EXPECT_EQ(f.collection.SelectedIndex(), 0);
    EXPECT_FALSE(f.collection.Modified);
}

TEST(CollectionStrip, LabelsShowTheFirstLineCutTo19Characters) {
    Fixture f;
    f.commands.AddCollectionColor(1, 2, 3, "sunlit grass\r\nin the morning");
    EXPECT_EQ(f.CommentText(), "sunlit grass");
    // Thirty characters go in and nineteen, a to s, come out; the twelve of the first comment fit
    // and end at the line break, with the carriage return dropped as well.
    f.commands.AddCollectionColor(1, 2, 3, "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(f.CommentText(), "abcdefghijklmnopqrs");
    EXPECT_EQ(f.ColorText(), "R:1, G:2, B:3");
}

TEST(CollectionStrip, OneColorDisablesMoveAndDeletingItKeepsTheReference) {
    Fixture f;
    EXPECT_FALSE(f.panel.EditItem()->isEnabled());
    f.commands.AddCollectionColor(40, 50, 60, "only");
    EXPECT_FALSE(f.panel.MoveColor()->isEnabled());
    EXPECT_TRUE(f.panel.DeleteItem()->isEnabled());
    f.commands.AddCollectionColor(1, 1, 1, "");
    EXPECT_TRUE(f.panel.MoveColor()->isEnabled());
    // The deleted colour is the selected one, added last. The selection falls back to the
    // remaining colour, as the label shows.
    f.panel.DeleteItem()->trigger();
    EXPECT_FALSE(f.panel.MoveColor()->isEnabled());
    EXPECT_EQ(f.ColorText(), "R:40, G:50, B:60");

    f.collection.Modified = false;
    f.panel.DeleteItem()->trigger();
    EXPECT_EQ(f.collection.Count(), 0);
    EXPECT_TRUE(f.collection.Modified);
    EXPECT_EQ(f.ColorText(), "");
    EXPECT_EQ(f.CommentText(), "");
    EXPECT_FALSE(f.panel.EditItem()->isEnabled());
    EXPECT_FALSE(f.panel.DeleteItem()->isEnabled());
    // With nothing left to select, the configuration keeps the values of the last selected colour
    // rather than being reset.
    EXPECT_EQ((std::tuple(f.config.RefColorR, f.config.RefColorG, f.config.RefColorB)),
              std::tuple(40, 50, 60));
}

TEST(CollectionStrip, AddAndEditGoThroughTheColorDialog) {
    Fixture f;
    f.config.RefColorR = 7;
    AnswerColorDialog("Add color", "90", "added");
    f.panel.AddItem()->trigger();
    ASSERT_EQ(f.collection.Count(), 1);
    EXPECT_EQ(f.collection.Colors.Items(0)->Red, 90);
    EXPECT_EQ(f.collection.Colors.Items(0)->Comment, "added");

    // A double click on a filled strip edits the selected colour.
    AnswerColorDialog("Edit color", "300", "edited");
    Mouse(f.panel.Strip(), Qt::LeftButton, QPoint(5, 12), true);
    EXPECT_EQ(f.collection.Colors.Items(0)->Red, 255);
    EXPECT_EQ(f.CommentText(), "edited");
    EXPECT_EQ(f.config.RefColorR, 255);
}

TEST(CollectionStrip, OpenAndSaveCollections) {
    ScriptedDialogs dialogs;
    Fixture f;
    f.AddColors(3);
    const std::string file = f.folder.File("three.col");
    dialogs.fileNameAnswers = {file};
    EXPECT_TRUE(f.commands.mnSaveCollectionClick());
    EXPECT_EQ(dialogs.dialogFolders.back(), f.folder.Path().string());
    EXPECT_EQ(f.panel.Strip()->toolTip(), "three.col");
    EXPECT_FALSE(f.collection.Modified);

    // Opening over a modified collection asks first; No opens without saving.
    f.commands.AddCollectionColor(9, 9, 9, "unsaved");
    dialogs.yesNoAnswers = {false};
    dialogs.fileNameAnswers = {file};
    f.commands.mnOpenCollectionClick();
    // Exactly one message so far means that the earlier save to a new file asked nothing.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Collection was modified. Save it?");
    // The fourth colour is gone, as the file holds three, and the selection and the strip both
    // start again at the first.
    EXPECT_EQ(f.collection.Count(), 3);
    EXPECT_EQ(f.collection.SelectedIndex(), 0);
    EXPECT_EQ(f.panel.Strip()->Position(), 0);
    EXPECT_EQ(f.ColorText(), "R:0, G:10, B:20");

    // At start-up the configured collection is loaded; a missing one is reported and forgotten.
    f.config.CollectionFile = f.folder.File("gone.col");
    f.commands.LoadConfiguredCollection();
    EXPECT_EQ(dialogs.messages.back().text,
              "Collection file " + f.folder.File("gone.col") + " not found.");
    f.commands.CloseCollection();
    EXPECT_EQ(f.config.CollectionFile, "");
}

} // namespace
