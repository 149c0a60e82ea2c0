// What a user reaches for in the first hour: the keys that close and zoom, the wheel, the Window
// menu's list, the history's limits, the cut tool, a resized picture's window, Open Recent and
// help opened from a dialog.
#include "app/Techniques.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/OptionsForm.h"
#include "app/ui/TipBox.h"
#include "base/ToolKind.h"
#include "document/HistorySetting.h"
#include "geometry/ui/GeometryCommands.h"
#include "support/FrameFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Drives the frame as a user would, with key presses, wheel events, button clicks and menu
// commands, then reads the state back from the windows. Open() puts a picture in the frame,
// Action() finds a menu command and WindowList() reads the Window menu. Where a command opens a
// modal dialog, the test queues its answer on a timer first, because the call does not return
// until the dialog is closed.
class FirstHourTest : public FrameFixture {
  protected:
    // The base SetUp() comes first because the lines after it use window. The frame is made the
    // active window because Qt gives the keyboard focus only to widgets of the active window, and
    // the key tests depend on that focus.
    void SetUp() override {
        FrameFixture::SetUp();
        window->Config.PromptToSave = 0;
        window->Config.ProgressDelay = 59;
        QApplication::setActiveWindow(window.get());
    }
    TfrmMDIChild* Open(int width, int height) {
        return window->OpenNewImage(MakeImage(width, height));
    }
    // The name must be the action's object name, not its text. findChild gives null for an unknown
    // name, and the callers use the result directly.
    QAction* Action(const char* name) const { return window->findChild<QAction*>(name); }
    // The Window menu's entries for the open windows, as the menu lists them when it opens.
    QStringList WindowList() const {
        QMenu* menu = window->findChild<QMenu*>("mmnWindows");
        // The menu is never opened on screen here, so the signal is sent by hand. It has to come
        // before actions() is read, or the list could be out of date.
        emit menu->aboutToShow();
        QStringList titles;
        bool listing = false;
        for (QAction* item : menu->actions()) {
            // Each separator starts the list afresh, so only the entries after the last one are
            // returned: A, separator, B, separator, C gives just C. A menu without a separator
            // gives an empty list.
            if (item->isSeparator())
                listing = true, titles.clear();
            else if (listing)
                titles << item->text();
        }
        return titles;
    }
};

TEST_F(FirstHourTest, CtrlWClosesTheImageWindowThatHasTheFocus) {
    Open(80, 60);
    TfrmMDIChild* second = Open(90, 70);
    second->viewport()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(second->viewport()->hasFocus());
    QTest::keyClick(second->viewport(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(window->ImageWindows().size(), 1);
    // The window behind second has been closed, so its address is only compared and never
    // followed.
    EXPECT_NE(window->ImageWindows()[0], second);
}

TEST_F(FirstHourTest, TheReferenceToolsAnswerTheirLetterButNotWhileTyping) {
    TfrmMDIChild* child = Open(80, 60);
    // The keys belong to the frame's window, as the user's active window.
    QApplication::setActiveWindow(window.get());
    child->viewport()->setFocus();
    QApplication::processEvents();
    // The order matters for the end of the test: R comes last and leaves tkColorRegion chosen, so
    // a W that wrongly got through from the edit would show as a change to tkRefWhite.
    for (auto [key, tool] : {std::pair{Qt::Key_W, tkRefWhite},
                             {Qt::Key_B, tkRefBlack},
                             {Qt::Key_G, tkRefGray},
                             {Qt::Key_R, tkColorRegion}}) {
        QTest::keyClick(child->viewport(), key);
        // The button shows itself pressed for a moment, then runs its command.
        QTest::qWait(150);
        EXPECT_EQ(window->CurrentTool(), tool) << QKeySequence(key).toString().toStdString();
    }
    auto* white = window->findChild<QAbstractButton*>("btWhite");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->toolTip(), "Reference White (W)");

    // A letter typed into an edit of the panel stays in the edit.
    auto* gamma = window->findChild<QWidget*>("edt_Gamma");
    ASSERT_NE(gamma, nullptr);
    // The named widget may be a line edit itself or a compound one, such as a spin box, with the
    // line edit inside. The key has to go to the line edit in both cases.
    QLineEdit* edit = qobject_cast<QLineEdit*>(gamma) ? qobject_cast<QLineEdit*>(gamma)
                                                      : gamma->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_W);
    // The same wait as in the loop gives a wrongly triggered button time to act; without it the
    // check below could pass too early.
    QTest::qWait(150);
    EXPECT_EQ(window->CurrentTool(), tkColorRegion);
}

TEST_F(FirstHourTest, TheWindowListShowsTitlesAsTheTitleBarDoes) {
    TfrmMDIChild* child = Open(80, 60);
    child->Document().MarkSaved("/tmp/cast & co.jpg");
    // The first "&" makes the digit the entry's key, and the doubled one shows as a single "&"
    // from the file name. After MarkChanged() the same entry ends in "*".
    EXPECT_EQ(WindowList(), QStringList{"&1 cast && co.jpg (1:1)"});
    child->Document().MarkChanged();
    EXPECT_EQ(WindowList(), QStringList{"&1 cast && co.jpg (1:1)*"});
}

TEST_F(FirstHourTest, CtrlZeroFitsTheWindowAndCtrlOneShowsOneToOne) {
    EXPECT_EQ(Action("mnZoomToFitWindow")->shortcut(), QKeySequence("Ctrl+0"));
    EXPECT_EQ(Action("mnZoom1to1")->shortcut(), QKeySequence("Ctrl+1"));
    TfrmMDIChild* child = Open(3000, 2000);
    const int fitted = child->Scale();
    // The picture has to open reduced, otherwise Ctrl+1 would change nothing and the checks below
    // would prove nothing.
    ASSERT_LT(fitted, 1);
    child->viewport()->setFocus();
    QTest::keyClick(child->viewport(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(child->Scale(), 1);
    QTest::keyClick(child->viewport(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(child->Scale(), fitted);
}

TEST_F(FirstHourTest, TheWheelZoomsAboutThePointerWithCtrlAndScrollsSidewaysWithShift) {
    window->Config.AdjustWindowSize = 0;
    TfrmMDIChild* child = Open(400, 300);
    child->SetScale(1);
    // The window is made smaller than the 400 x 300 picture in both directions, so that at scale 1
    // both scroll bars have room to move for the scrolling checks.
    child->parentWidget()->resize(300, 250);
    QApplication::processEvents();
    // Sends one wheel event at a point of the viewport. The pixel delta is left empty, so only the
    // angle counts, where 120 is one notch of a common mouse wheel. The angle is vertical even
    // with Shift held, so turning it into sideways scrolling is up to the window.
    auto turn = [&](QPoint at, int delta, Qt::KeyboardModifiers keys) {
        QWheelEvent wheel(at, child->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, keys, Qt::NoScrollPhase, false);
        QApplication::sendEvent(child->viewport(), &wheel);
    };
    const QPoint at(120, 80);
    const QPoint before = child->ImagePointAt(at);
    turn(at, 120, Qt::ControlModifier);
    EXPECT_EQ(child->Scale(), 2);
    EXPECT_EQ(child->ImagePointAt(at), before); // the point under the pointer stays
    turn(at, 60, Qt::ControlModifier);          // half a notch waits for the other half
    EXPECT_EQ(child->Scale(), 2);
    turn(at, 60, Qt::ControlModifier);
    EXPECT_EQ(child->Scale(), 3);
    // Two notches back in a single event: the scale goes from 3 to 1, and the point under the
    // pointer must still be the one from the start.
    turn(at, -240, Qt::ControlModifier);
    EXPECT_EQ(child->Scale(), 1);
    EXPECT_EQ(child->ImagePointAt(at), before);

    // Without Ctrl the wheel scrolls: down, and sideways with Shift.
    const int x = child->horizontalScrollBar()->value(), y = child->verticalScrollBar()->value();
    turn(at, -120, Qt::NoModifier);
    EXPECT_EQ(child->Scale(), 1);
    EXPECT_GT(child->verticalScrollBar()->value(), y);
    turn(at, -120, Qt::ShiftModifier);
    EXPECT_GT(child->horizontalScrollBar()->value(), x);
    // Unless Options set the wheel to zoom by itself: the windows follow, and so does the next
    // start.
    TOptionsForm options(window->Config, window.get());
    options.SetWheelZooms(window->WheelZooms());
    options.findChild<QCheckBox*>("chbWheelZooms")->setChecked(true);
    options.findChild<QPushButton*>("btOK")->click();
    ASSERT_TRUE(options.WheelZooms());
    // The dialog only holds the choice; the test passes it on to the frame by hand.
    window->SetWheelZooms(options.WheelZooms());
    turn(at, 120, Qt::NoModifier);
    EXPECT_EQ(child->Scale(), 2);
    turn(at, -120, Qt::ShiftModifier); // Shift still scrolls
    EXPECT_EQ(child->Scale(), 2);
    // The second frame is built while the first still exists, so the choice must have been stored
    // by now and not wait for the first frame to close.
    TfrmMDIParent next(File("Tintwise.cfg"));
    EXPECT_TRUE(next.WheelZooms());
    next.Config.PromptToSave = 0;
}

// Each case replaces a picture in an open window, notes the window's size and scale, then closes
// it and opens a new picture of the same final size. Both ways must end in the same size and
// scale, whether the picture shrinks, grows or passes between a small size and 3000 x 2000.
TEST_F(FirstHourTest, APictureResizedInPlaceGetsTheWindowOpeningWouldGiveIt) {
    struct Case {
        int width, height, newWidth, newHeight;
    };
    for (Case c : {Case{400, 300, 150, 90}, Case{200, 150, 600, 450}, Case{300, 200, 3000, 2000},
                   Case{3000, 2000, 300, 200}}) {
        TfrmMDIChild* child = Open(c.width, c.height);
        auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
        const QPoint place = sub->pos();
        child->Document().Replace(MakeImage(c.newWidth, c.newHeight), child->Document().FileName,
                                  "Resize");
        QApplication::processEvents();
        // Size and scale are copied now because CloseAllImages() takes the window away before the
        // comparison.
        const QSize resized = sub->size();
        const int scale = child->Scale();
        window->CloseAllImages();
        TfrmMDIChild* fresh = Open(c.newWidth, c.newHeight);
        auto* freshSub = qobject_cast<QMdiSubWindow*>(fresh->parentWidget());
        // The two windows are compared only if they stand at the same place.
        ASSERT_EQ(freshSub->pos(), place);
        EXPECT_EQ(resized, freshSub->size()) << c.newWidth << "x" << c.newHeight;
        EXPECT_EQ(scale, fresh->Scale()) << c.newWidth << "x" << c.newHeight;
        window->CloseAllImages();
    }
}

TEST_F(FirstHourTest, TheFirstUndoStepTheHistoryDropsIsToldOnceWithWhatIsKept) {
    // The rotations have to change the same picture, so that their steps gather in one history.
    // With room for two steps, the third rotation drops the first step and brings the message; the
    // fourth drops another and must stay silent.
    window->Config.CreateNewWindow = 0;
    window->SetHistoryBlocks(2);
    Open(60, 40);
    QStatusBar* status = window->statusBar();
    window->GeometryCommands().RotateCommand(0);
    window->GeometryCommands().RotateCommand(1);
    EXPECT_EQ(status->currentMessage(), "");
    window->GeometryCommands().RotateCommand(0);
    EXPECT_EQ(status->currentMessage(),
              "Undo keeps the last 2 steps of this picture; History size… keeps more");
    status->clearMessage();
    window->GeometryCommands().RotateCommand(0);
    EXPECT_EQ(status->currentMessage(), "");
}

TEST_F(FirstHourTest, HistorySizeOffersTheAutomaticSize) {
    window->SetHistoryBlocks(4);
    QString shown;
    // trigger() blocks while the dialog is open, so the answer is queued beforehand and runs in
    // the dialog's own event loop. Capturing shown by reference is sound because trigger() returns
    // only after the dialog has been accepted.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setIntValue(kAutomaticHistory);
        // The text is read instead of the value, because the user should see a word here and not a
        // number.
        shown = dialog->findChild<QSpinBox*>()->text();
        dialog->accept();
    });
    Action("mnHistorySize")->trigger();
    EXPECT_EQ(shown, "Automatic");
    EXPECT_EQ(window->HistoryBlocks(), kAutomaticHistory);
    EXPECT_EQ(LoadHistoryBlocks(File("Tintwise.ini")), kAutomaticHistory);
}

// The help windows on screen.
QList<QWidget*> HelpWindows() {
    QList<QWidget*> shown;
    // A help window that belongs to a dialog is still a top-level widget, so it is found here too.
    // Hidden ones are left out, so a closed window does not count even if its object still exists.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "HelpWindow" && w->isVisible()) shown << w;
    return shown;
}

TEST_F(FirstHourTest, HelpFromAModalDialogShowsItsPageAboveItAndGoesWithIt) {
    TOptionsForm options(window->Config, window.get());
    options.OnHelp = [this](int topic) { window->ShowHelp(topic); };
    QString page, text;
    bool above = false, owned = false;
    QTimer::singleShot(0, [&] {
        options.findChild<QPushButton*>("btHelp")->click();
        QApplication::processEvents();
        const QList<QWidget*> help = HelpWindows();
        // The findings are only noted here and checked after exec(). A failing ASSERT would leave
        // the lambda before reject(), and the dialog would then stay open and hold up the test.
        if (help.size() == 1) {
            auto* browser = help[0]->findChild<QTextBrowser*>("HelpBrowser");
            page = browser->source().fileName();
            text = browser->toPlainText();
            // It takes the clicks the dialog would, and belongs to it.
            above = QApplication::activeModalWidget() == help[0];
            owned = help[0]->parentWidget() == &options;
        }
        options.reject();
    });
    options.exec();
    QApplication::processEvents();
    EXPECT_EQ(page, "3.html");
    EXPECT_TRUE(text.contains("Program options")) << text.toStdString();
    EXPECT_TRUE(above);
    EXPECT_TRUE(owned);
    EXPECT_TRUE(HelpWindows().isEmpty()) << "help outlived its dialog";

    // From a dialog that is not modal (the example player): above it, and gone when it goes.
    QDialog player(window.get());
    player.show();
    QApplication::setActiveWindow(&player);
    // The player is the active window at this point, and the help window is expected to take it as
    // its parent.
    window->ShowHelp(2);
    ASSERT_EQ(HelpWindows().size(), 1);
    EXPECT_EQ(HelpWindows()[0]->parentWidget(), &player);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    player.hide();
    QApplication::processEvents();
    EXPECT_TRUE(HelpWindows().isEmpty()) << "help outlived the player";

    // Help from the frame itself stays one window of its own.
    QApplication::setActiveWindow(window.get());
    window->ShowHelp(0);
    ASSERT_EQ(HelpWindows().size(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // HelpWindows() searches the whole application, so a window left open here could be counted by
    // a later test.
    HelpWindows()[0]->close();
}

TEST_F(FirstHourTest, DialogsOfFixedContentsKeepTheirSizeAndGrowingOnesStayResizable) {
    // Nothing in these grows downwards: the window manager gets no size to offer.
    TTipBox tips(window->Config, window.get());
    TOptionsForm options(window->Config, window.get());
    for (QDialog* dialog : std::initializer_list<QDialog*>{&tips, &options}) {
        dialog->show();
        QApplication::processEvents();
        // Equal minimum and maximum sizes are what make a window fixed in Qt. The dialog is shown
        // and its events are handled before the limits are read.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize())
            << dialog->objectName().toStdString();
        EXPECT_EQ(dialog->size(), dialog->sizeHint()) << dialog->objectName().toStdString();
        dialog->hide();
    }
    // A longer technique still fits.
    tips.show();
    for (int i = 0; i < kTechniqueCount; ++i) {
        tips.findChild<QPushButton*>("btNext")->click();
        QApplication::processEvents();
        auto* text = tips.findChild<QLabel*>("lbTip");
        // heightForWidth() is the height the wrapped text needs at the label's present width; a
        // lower label would cut off the last lines. The index in the message tells which click
        // failed.
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << i;
    }
    tips.hide();
    // One given a size of its own keeps that size.
    TOptionsForm sized(window->Config, window.get());
    // The size is given before show(), and showing the dialog must fix both limits at it, 80 wider
    // and 40 higher than the hint, instead of going back to the hint.
    sized.resize(sized.sizeHint() + QSize(80, 40));
    sized.show();
    QApplication::processEvents();
    EXPECT_EQ(sized.minimumSize(), sized.sizeHint() + QSize(80, 40));
    EXPECT_EQ(sized.maximumSize(), sized.minimumSize());
    sized.hide();
    // A page of text can use any room.
    window->ShowHelp(0);
    ASSERT_EQ(HelpWindows().size(), 1);
    EXPECT_NE(HelpWindows()[0]->minimumSize(), HelpWindows()[0]->maximumSize());
    HelpWindows()[0]->close();
}

} // namespace
