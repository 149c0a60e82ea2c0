// Recording and playing examples in the real frame, offscreen: inputs sent to the widgets as the
// window system would send them, and the commands the recorder makes of them.
#include "app/RecentFiles.h"
#include "app/ui/FileCommands.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/ProgramFolder.h"
#include "correction/ui/ColCorParam.h"
#include "correction/ui/CollectionCommands.h"
#include "correction/ui/CorrectionCommands.h"
#include "examples/ExampleStart.h"
#include "examples/MasterRules.h"
#include "examples/ui/ExampleCommands.h"
#include "examples/ui/MasterForm.h"
#include "examples/ui/PlayShowDlg.h"
#include "image/BmpFile.h"
#include "panorama/ui/PanoramaCommands.h"
#include "print/ui/PrintCommands.h"
#include "support/ExampleScreen.h"
#include "support/FrameFixture.h"
#include "support/MouseInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Shared by all the inputs of this program and raised before each one, so the first input is
// stamped 1001 and no two carry the same time.
unsigned long gStamp = 1000;

// One mouse input as the window system delivers it: to the widget, at a point of its own.
void Mouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
           Qt::MouseButtons held) {
    SendMouse(widget, type, local, button, held, ++gStamp);
}
void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    // The button is given twice: as the one that changed and as the one now held. A release names
    // it only as changed.
    Mouse(w, QEvent::MouseButtonPress, p, b, b);
}
void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}
void Click(QWidget* w, QPoint p) {
    Press(w, p);
    Release(w, p);
}

// The commands as the editor lists them.
std::vector<std::string> Texts(const TShowList& list) {
    // Tests compare whole lists of these texts, so a missing, extra or misplaced command shows up
    // at once. Coordinates are not in the mouse texts and are checked through MouseAt.
    std::vector<std::string> texts;
    for (const auto& command : list)
        texts.push_back(CommandText(*command));
    return texts;
}

const TShowCmdMouse& MouseAt(const TShowList& list, int i) {
    // The result of AsMouse is dereferenced unchecked, so i must be the place of a mouse command
    // and not of a delay or a file. Check the texts first.
    return *AsMouse(list.Items(i));
}

// Puts the frame over the whole screen with a saved 120 x 90 picture at hand, and gives the tests
// short ways to record, click and play. Tests drive the widgets with synthetic events and then
// read the recorder's list, or play a list and look at the documents.
class ExamplesUiTest : public FrameFixture {
  protected:
    std::string imagePath;

    ExamplesUiTest() { show = false; } // shown over the whole screen below
    void SetUp() override {
        FrameFixture::SetUp();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The recorded points are measured from places in the frame, so its size and position are
        // fixed before anything is recorded or played.
        window->setGeometry(screen);
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        imagePath = folder.File("photo.bmp");
        ASSERT_TRUE(SaveBitmap(imagePath, *MakeImage(120, 90)));
        // Takes the real waiting out of playback, and speed 20 lets examples finish well within
        // the limit of PlayToEnd. Tests that need an example still running lower the speed to 1.
        Examples().TimeScale = 0;
        window->Config.ExampleSpeed = 20;
    }
    void TearDown() override {
        // Examples() reaches the commands through the frame, so the recording is ended while the
        // base class still has one.
        Examples().StopRecording();
        FrameFixture::TearDown();
    }
    TExampleCommands& Examples() const { return window->Examples(); }
    TShowList& List() const { return Examples().List(); }
    // An example of one long move of the pointer, played at the lowest speed.
    void LongPointerWalk() const {
        // The result is an example that is certain to be under way when a test sends a key or a
        // click to it. Whatever the list held before is lost, and the speed stays at 1 until the
        // test sets another.
        TShowCmdMouse far;
        far.Anchor = snTopLeft;
        far.Event = meMouseMove;
        far.X = 700;
        far.Y = 500;
        List().Clear();
        List().Header.Version = kShowVersion;
        List().AddMouse(far);
        window->Config.ExampleSpeed = 1;
    }
    QWidget* Control(const char* name) const {
        // Dialogs are children of the frame too and may hold controls of the same name. Comparing
        // window() keeps to those in the frame itself, and null comes back when there is none.
        for (QWidget* w : window->findChildren<QWidget*>(name))
            if (w->window() == window.get()) return w;
        return nullptr;
    }
    void Record() {
        Examples().ShowMaster(false);
        // Goes through the button, as a user would, so the checks and questions before a recording
        // are part of the path. The master window has to be there first, since the button is
        // looked up in it.
        Examples().Master()->findChild<QPushButton*>("btRecord")->click();
        ASSERT_TRUE(Examples().Recording());
    }
    TfrmMDIChild* OpenImage() {
        // Opens the file by a direct call, without a dialog or a mouse input, so a running
        // recording gets no command from it. The window returned is null if nothing could be
        // opened, which callers check where they rely on it.
        window->FileCommands().OpenImageFile(imagePath);
        return window->ActiveImageWindow();
    }
    // A point of the image window's viewport over image pixel p.
    static QPoint OverPixel(TfrmMDIChild* child, QPoint p) {
        // Goes from image pixel to screen and back to the viewport, so the zoom and the place of
        // the window are already taken into account.
        return child->viewport()->mapFromGlobal(child->ImageToScreen(p));
    }
    // Runs the event loop until playback ends (or 20 s pass).
    bool PlayToEnd() {
        QElapsedTimer clock;
        clock.start();
        // Each turn handles events for up to 5 ms, which is what lets the playback's own timers
        // run. The clock only keeps a stuck example from hanging the tests; the result then is
        // false.
        while (Examples().Playing() && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return !Examples().Playing();
    }
};

TEST_F(ExamplesUiTest, AClickOnStartIsAMoveAClickAndADelay) {
    Record();
    Click(Control("btStart"), {5, 4});
    EXPECT_EQ(Texts(List()),
              (std::vector<std::string>{"Mouse: MOUSEMOVE, snStart", "Mouse: LBUTTONCLICK, snStart",
                                        "Delay: 1000"}));
    // The point is relative to the button that was clicked, the anchor named in the text, and -1
    // stands for a click outside any image window.
    EXPECT_EQ(MouseAt(List(), 1).X, 5);
    EXPECT_EQ(MouseAt(List(), 1).Y, 4);
    EXPECT_EQ(MouseAt(List(), 1).WindowNumber, -1);
}

TEST_F(ExamplesUiTest, NothingIsRecordedOnTheMasterWhileBusyOrWhenStopped) {
    Record();
    Click(Examples().Master()->findChild<QPushButton*>("btStop"), {3, 3});
    {
        // The frame counts as busy only until the end of this block, so the click inside it falls
        // in that time and the ones below do not.
        TWorkspace::TBusyScope busy(*window);
        Click(Control("btStart"), {5, 4});
    }
    EXPECT_TRUE(List().Empty());
    Examples().Master()->btStopClick();
    Click(Control("btStart"), {5, 4});
    EXPECT_TRUE(List().Empty());
}

TEST_F(ExamplesUiTest, ADragOnAnImageIsInImagePixelsAtAnyZoom) {
    Record();
    TfrmMDIChild* child = OpenImage();
    ASSERT_TRUE(child);
    // The same two image pixels are used at both scales. Their screen points differ, yet the
    // recorded numbers must not: (10, 20) and (50, 60) each time.
    for (int scale : {1, 2}) {
        child->SetScale(scale);
        QApplication::processEvents();
        // Removes the commands of the previous scale, so the list below holds this drag alone.
        List().Clear();
        Press(child->viewport(), OverPixel(child, {10, 20}));
        // No move is sent between press and release. The recorder itself puts a move before each
        // button command, so that the playing pointer travels to the spot first.
        Release(child->viewport(), OverPixel(child, {50, 60}));
        ASSERT_EQ(Texts(List()),
                  (std::vector<std::string>{"Mouse: MOUSEMOVE, snChildImage",
                                            "Mouse: LBUTTONDOWN, snChildImage",
                                            "Mouse: MOUSEMOVE, snChildImage",
                                            "Mouse: LBUTTONUP, snChildImage", "Delay: 1000"}))
            << "scale " << scale;
        EXPECT_EQ(MouseAt(List(), 1).X, 10);
        EXPECT_EQ(MouseAt(List(), 1).Y, 20);
        EXPECT_EQ(MouseAt(List(), 3).X, 50);
        EXPECT_EQ(MouseAt(List(), 3).Y, 60);
        // Zero scale goes with coordinates that are already image pixels and so need no further
        // factor when played.
        EXPECT_EQ(MouseAt(List(), 3).ScaleX, 0);
        EXPECT_EQ(MouseAt(List(), 3).ScaleY, 0);
        EXPECT_EQ(MouseAt(List(), 3).WindowNumber, child->Document().WindowNumber);
    }
}

TEST_F(ExamplesUiTest, AnImageWindowDraggedByItsTitle) {
    Record();
    TfrmMDIChild* child = OpenImage();
    auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    ASSERT_TRUE(sub);
    // The child begins below the title bar, so half its top is the middle of the bar: with a top
    // of 24 the point is at height 12. A third of the width keeps clear of the icon on the left
    // and the buttons on the right.
    const QPoint caption(sub->width() / 3, child->geometry().top() / 2);
    Press(sub, caption);
    Mouse(sub, QEvent::MouseMove, caption + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    Release(sub, caption + QPoint(30, 20));
    // The press leaves a move to the title and marks a drag as pending. The release then turns the
    // whole drag into a single window move, so the moves in between do not appear.
    ASSERT_EQ(Texts(List()), (std::vector<std::string>{"Mouse: MOUSEMOVE, snChildTopLeft",
                                                       "Mouse: MOVEWINDOW, snTopLeft"}));
    EXPECT_EQ(MouseAt(List(), 0).X, caption.x());
    EXPECT_EQ(MouseAt(List(), 0).Y, caption.y());
    // A flag left set would make the next release look like the end of a drag.
    EXPECT_FALSE(Examples().Recorder().CaptionDragPending);
}

TEST_F(ExamplesUiTest, AnImageWindowsCloseBoxIsAClickAtItsTopRight) {
    Record();
    TfrmMDIChild* child = OpenImage();
    auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    // Find the close box along the title bar.
    const int y = child->geometry().top() / 2;
    // The place of the close box depends on the style, so the loop presses from the right edge
    // leftwards in steps of 2 pixels until a press is recorded as a click there.
    int x = sub->width() - 1;
    while (x > 0 && List().Empty()) {
        Press(sub, {x, y});
        // Released only when the press recorded nothing. On the close box a release would close
        // the window, and sub is still needed.
        if (List().Empty()) Release(sub, {x, y});
        x -= 2;
        // A press on the bare title is recorded as the start of a drag. It is taken back, the list
        // as well as the pending flag, and the search goes on; otherwise the loop would end on the
        // wrong command.
        if (!List().Empty() && Texts(List())[0] == "Mouse: MOUSEMOVE, snChildTopLeft") {
            List().Clear();
            Examples().Recorder().CaptionDragPending = false;
        }
    }
    ASSERT_EQ(Texts(List()),
              (std::vector<std::string>{"Mouse: MOUSEMOVE, snChildTopRight",
                                        "Mouse: LBUTTONCLICK, snChildTopRight", "Delay: 1000"}));
    // Measured from the top right corner, so a point inside the window has a negative X and stays
    // right when the window is played at another width.
    EXPECT_LT(MouseAt(List(), 1).X, 0);
}

TEST_F(ExamplesUiTest, APopupItemIsRelativeToTheRightClickThatOpenedIt) {
    Record();
    TfrmMDIChild* child = OpenImage();
    const QPoint at = OverPixel(child, {30, 30});
    Press(child->viewport(), at, Qt::RightButton);
    // A synthetic right press does not bring the context menu event that the window system would
    // send, so it is sent by hand at the same point.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, child->viewport()->mapToGlobal(at));
    QApplication::sendEvent(child->viewport(), &menuEvent);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(popup);
    // Once the menu is open it takes the mouse, so the release belongs to it and not to the image.
    // It must still complete the right click in the recording.
    Release(popup, popup->mapFromGlobal(child->viewport()->mapToGlobal(at)), Qt::RightButton);
    // An enabled item that opens no submenu; the zoom submenus are off while recording.
    QAction* item = nullptr;
    for (QAction* a : popup->actions()) {
        if (a->menu()) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        }
        if (!item && a->isEnabled() && !a->menu() && !a->isSeparator()) item = a;
    }
    ASSERT_TRUE(item);
    const QPoint itemAt = popup->actionGeometry(item).center();
    Mouse(popup, QEvent::MouseMove, itemAt, Qt::NoButton, Qt::NoButton);
    Press(popup, itemAt);
    Release(popup, itemAt);
    // The chosen item may itself open a menu, which would take the inputs that follow.
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
    const std::vector<std::string> expected = {
        "Mouse: MOUSEMOVE, snChildImage", "Mouse: RBUTTONCLICK, snChildImage", "Delay: 1000",
        "Mouse: MOUSEMOVE, snRelative",   "Mouse: LBUTTONCLICK, snRelative",   "Delay: 1000"};
    ASSERT_EQ(Texts(List()), expected);
    // An example: with the right click at (300, 200) on the screen and the item at (340, 260), the
    // command holds 40 and 60. The menu may open elsewhere during playback and the item is still
    // hit.
    const QPoint offset = popup->mapToGlobal(itemAt) - child->viewport()->mapToGlobal(at);
    EXPECT_EQ(MouseAt(List(), 4).X, offset.x());
    EXPECT_EQ(MouseAt(List(), 4).Y, offset.y());
}

TEST_F(ExamplesUiTest, OpeningAnImageLeavesAMoveTowardsOpenAndTheFile) {
    Record();
    // One answer is queued. The first Open uses it up and the second finds none, which counts as
    // cancelling the file dialog.
    dialogs->fileNameAnswers = {imagePath};
    Click(Control("tbOpen"), {4, 4});
    // The click and its delay are replaced by the file command. Playing them would open a file
    // dialog that nobody answers, while the move stays so that the viewer sees where the pointer
    // goes.
    EXPECT_EQ(Texts(List()),
              (std::vector<std::string>{"Mouse: MOUSEMOVE, snOpen", "Open file: photo.bmp"}));
    EXPECT_EQ(window->ImageWindows().size(), 1);
    // Cancelled, only the clicks go.
    Click(Control("tbOpen"), {4, 4});
    EXPECT_EQ(Texts(List()),
              (std::vector<std::string>{"Mouse: MOUSEMOVE, snOpen", "Open file: photo.bmp",
                                        "Mouse: MOUSEMOVE, snOpen"}));
}

TEST_F(ExamplesUiTest, AMenuCommandIsAPressOnTheBarAndAClickOnTheItem) {
    Record();
    QMenuBar* bar = window->menuBar();
    QMenu* help = window->findChild<QMenu*>("mmnHelp");
    ASSERT_TRUE(help);
    // The press opens the menu and the release over the same title leaves it open, so the item can
    // be clicked separately.
    Press(bar, bar->actionGeometry(help->menuAction()).center());
    Release(bar, bar->actionGeometry(help->menuAction()).center());
    ASSERT_TRUE(help->isVisible());
    QAction* about = window->findChild<QAction*>("mnAbout");
    bool shown = false;
    // Takes the place of the modal loop, which would wait for a user. The comma expression notes
    // the call and then returns false, as if the dialog had been dismissed.
    window->RunModal = [&](QWidget&) { return shown = true, false; };
    const QPoint itemAt = help->actionGeometry(about).center();
    Mouse(help, QEvent::MouseMove, itemAt, Qt::NoButton, Qt::NoButton);
    Press(help, itemAt);
    Release(help, itemAt);
    EXPECT_TRUE(shown);
    // On the bar only the press is recorded, since that is what opens the menu. The two moves in a
    // row are the hover over the item and the one put before its click.
    EXPECT_EQ(Texts(List()),
              (std::vector<std::string>{
                  "Mouse: MOUSEMOVE, snTopLeft", "Mouse: LBUTTONDOWN, snTopLeft", "Delay: 1000",
                  "Mouse: MOUSEMOVE, snTopLeft", "Mouse: MOUSEMOVE, snTopLeft",
                  "Mouse: LBUTTONCLICK, snTopLeft", "Delay: 1000"}));
}

TEST_F(ExamplesUiTest, RecordRefusedWhileAnImageStaysOpen) {
    // The fixture may leave the question off, so it is turned on here: the unsaved picture must
    // lead to it, and Cancel keeps the picture open.
    window->Config.PromptToSave = 1;
    window->OpenNewImage(MakeImage(20, 10)); // never saved
    dialogs->yesNoCancelAnswers = {TAnswer::Cancel};
    Examples().ShowMaster(false);
    auto* record = Examples().Master()->findChild<QPushButton*>("btRecord");
    record->click();
    EXPECT_FALSE(Examples().Recording());
    // The click has already checked the button, so a refusal has to uncheck it again or it would
    // show a recording that is not running.
    EXPECT_FALSE(record->isChecked());
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back().text, "You must close all images before recording a show.");
}

TEST_F(ExamplesUiTest, ARecordedAreaPlaysBackOnTheSamePixels) {
    Record();
    dialogs->fileNameAnswers = {imagePath};
    Click(Control("tbOpen"), {4, 4});
    Click(Control("tbInternalArea"), {4, 4});
    TfrmMDIChild* child = window->ActiveImageWindow();
    ASSERT_TRUE(child);
    Press(child->viewport(), OverPixel(child, {10, 12}));
    for (QPoint p : {QPoint(40, 30), QPoint(60, 50)})
        Mouse(child->viewport(), QEvent::MouseMove, OverPixel(child, p), Qt::NoButton,
              Qt::LeftButton);
    Release(child->viewport(), OverPixel(child, {60, 50}));
    ASSERT_EQ(child->Document().Areas.Count(), 1);
    // Copied by value, because the playback closes this window and its areas go with it.
    const TRect recorded = child->Document().Areas.Items(0)->Rect;
    Examples().Master()->btStopClick();
    // Takes away the tool chosen during the recording. If the area appears again, the example's
    // own click on the tool button selected it.
    window->SelectTool(tkNone);
    QApplication::processEvents();

    // The argument is the window that asked for the playback. The master gives no end message,
    // while a start from the frame does, as the next test shows.
    ASSERT_TRUE(Examples().StartPlayback(Examples().Master()));
    EXPECT_TRUE(window->ImageWindows().isEmpty()); // closed when the example starts
    ASSERT_TRUE(PlayToEnd());
    ASSERT_EQ(window->ImageWindows().size(), 1);
    // The window is looked up again, since the one recorded on was closed and this one was opened
    // by the example.
    const TImageDocument& played = window->ImageWindows()[0]->Document();
    ASSERT_EQ(played.Areas.Count(), 1);
    EXPECT_EQ(played.Areas.Items(0)->Rect, recorded);
    // Started from the master: no end message.
    for (const auto& m : dialogs->messages) {
        EXPECT_NE(m.text, "Example is over");
    }
}

TEST_F(ExamplesUiTest, EscStopsWithoutTheEndMessageAndAnEndShowsIt) {
    // A long walk of the pointer at the lowest speed.
    LongPointerWalk();
    ASSERT_TRUE(Examples().StartPlayback(window.get()));
    // Lets the playback take its first steps, for at most 20 ms, so that Esc meets an example that
    // is really moving.
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &esc);
    EXPECT_FALSE(Examples().Playing());
    for (const auto& m : dialogs->messages) {
        EXPECT_NE(m.text, "Example is over");
    }
    EXPECT_EQ(window->windowTitle(), "Tintwise 3.86");

    // The same list is played again at high speed and left to finish, which is the case where the
    // message is due.
    window->Config.ExampleSpeed = 20;
    ASSERT_TRUE(Examples().StartPlayback(window.get()));
    EXPECT_NE(window->windowTitle().toStdString().find(", example: Untitled, Esc - stop"),
              std::string::npos);
    ASSERT_TRUE(PlayToEnd());
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back().text, "Example is over");
}

TEST_F(ExamplesUiTest, PageKeysChangeTheSpeedAndOtherInputIsSwallowed) {
    LongPointerWalk();
    ASSERT_TRUE(Examples().StartPlayback(Examples().Master()));
    for (int key : {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageDown}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &release);
    }
    // LongPointerWalk starts at speed 1; two steps up and one down give 2.
    EXPECT_EQ(window->Config.ExampleSpeed, 2);
    // A real click on Close all does not reach it.
    bool clicked = false;
    auto* closeAll = qobject_cast<QAbstractButton*>(Control("btCloseAll"));
    QObject::connect(closeAll, &QAbstractButton::pressed, [&] { clicked = true; });
    // A disabled button would ignore the click anyway. Enabled, it can be kept from the click only
    // by the playback.
    closeAll->setEnabled(true);
    Click(closeAll, {3, 3});
    EXPECT_FALSE(clicked);
    Examples().StopPlayback(true);
}

// The frame's own keys wait too: the before-and-after key does nothing while an example plays.
TEST_F(ExamplesUiTest, TheBeforeAndAfterKeyWaitsWhileAnExamplePlays) {
    // Called for its low speed. The list is then built anew with the file first and the walk after
    // it, so the example is still playing when the picture is there.
    LongPointerWalk();
    List().Clear();
    List().Header.Version = kShowVersion;
    List().AddOpenFile(imagePath);
    TShowCmdMouse far;
    far.Anchor = snTopLeft;
    far.Event = meMouseMove;
    far.X = 700;
    far.Y = 500;
    List().AddMouse(far);
    ASSERT_TRUE(Examples().StartPlayback(Examples().Master()));
    QElapsedTimer clock;
    clock.start();
    // Waits for the picture and not for the end, with 5 seconds as the limit. The key has to be
    // tried while a picture is open and the example still runs.
    while (window->ImageWindows().isEmpty() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(window->ImageWindows().size(), 1);
    ASSERT_TRUE(Examples().Playing());
    QApplication::setActiveWindow(window.get());
    window->ImageWindows()[0]->setFocus();
    // Offscreen, the focus may not arrive at any widget. The frame is then the target, so that the
    // keys are sent to something in either case.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    // Starts from an empty status bar, so that a text found afterwards can only have come since
    // the key was sent.
    window->statusBar()->clearMessage();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Backslash, Qt::NoModifier, "\\");
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Backslash, Qt::NoModifier, "\\");
    QApplication::sendEvent(target, &up);
    // Without a change there is nothing to show before it, which the frame would have said.
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty())
        << window->statusBar()->currentMessage().toStdString();
    Examples().StopPlayback(true);
}

TEST_F(ExamplesUiTest, AMissingBuiltInExampleIsNamedWithItsFolder) {
    // The built-in examples run from 1 to 15, so this name has no file. The message gives the full
    // file name and the folder, and nothing starts to play.
    Examples().PlayExampleByName("Example16");
    EXPECT_EQ(dialogs->OnlyMessage(),
              "Example Example16.shw not found in " + ProgramFolder() + "Images.");
    EXPECT_FALSE(Examples().Playing());
}

TEST_F(ExamplesUiTest, SendNeedsTheMailProgramAndEveryAttachment) {
    TMasterForm* master = Examples().Master();
    List().Header.Version = kShowVersion;
    List().AddOpenFile(folder.File("missing.bmp"));
    // The example is saved although its picture does not exist. That gives a real file to attach
    // and leaves the picture as the one attachment that cannot be found.
    ASSERT_TRUE(List().SaveToFile(folder.File("demo.shw")));
    QString started;
    QStringList arguments;
    // Both the search for the mail program and its start are replaced, so nothing is sent. The
    // three calls below then go through no program, a missing picture and success.
    master->StartMailProgram = [&](const QString& program, const QStringList& args) {
        started = program, arguments = args;
        return true;
    };
    master->FindMailProgram = [] { return QString(); };
    master->btSendClick();
    EXPECT_EQ(dialogs->OnlyMessage(), "EMail service is not available on your computer.");
    master->FindMailProgram = [] { return QString("/usr/bin/xdg-email"); };
    dialogs->messages.clear();
    master->btSendClick();
    EXPECT_EQ(dialogs->OnlyMessage(), "Can't send mail.");
    // The attachments are checked before the program is started, so a missing one does not lead to
    // a message with only part of the example.
    EXPECT_TRUE(started.isEmpty());

    // Points the same command at a picture that exists, which removes the only obstacle left.
    std::get<TShowCmdOpenFile>(*List().Items(0)).Path = imagePath;
    dialogs->messages.clear();
    master->btSendClick();
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(started, "/usr/bin/xdg-email");
    // The example comes first and its pictures after it, each behind an --attach of its own.
    EXPECT_EQ(arguments, (QStringList{"--subject", "Tintwise Example", "--attach",
                                      QString::fromStdString(folder.File("demo.shw")), "--attach",
                                      QString::fromStdString(imagePath)}));
}

} // namespace

namespace {

TEST_F(ExamplesUiTest, YesInTheTechniquesDialogPlaysTheTechniqueShown) {
    window->Config.ShowTips = 1;
    // Technique 7 is shown, so Example7 must be played although the number kept for the next start
    // has moved on to 8 by then.
    window->Config.TipNumber = 7;
    int shown = 0;
    window->RunModal = [&](QWidget& dialog) {
        // The label tells the techniques dialog from any other that might be run here. Ending it
        // with Accepted is the answer that asks for the example.
        shown = dialog.findChild<QLabel*>("lbTipNumber") ? 1 : 0;
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        return true;
    };
    window->StartupOffer();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(window->Config.TipNumber, 8);
    // The built-in example of technique 7 is looked for (none lies beside the tests).
    const std::string path = ProgramFolder() + "Images/Example7.shw";
    // Whether the examples lie beside the program depends on where the tests run, so the message
    // is expected only when the file is absent.
    if (!std::filesystem::exists(path)) {
        EXPECT_EQ(dialogs->OnlyMessage(),
                  "Example Example7.shw not found in " + ProgramFolder() + "Images.");
    }
    Examples().StopPlayback(true);

    window->Config.ShowTips = 0;
    shown = 0;
    window->StartupOffer();
    EXPECT_EQ(shown, 0);
}

TEST_F(ExamplesUiTest, ExampleCommandsFollowTheImagesAndTheRecording) {
    auto enabled = [&](const char* name) {
        // Some of the names belong to actions and others to buttons in the frame. The action is
        // tried first, and a name that is neither would end in a null pointer, so names must match
        // one of the two.
        return window->findChild<QAction*>(name)
                   ? window->findChild<QAction*>(name)->isEnabled()
                   : qobject_cast<QAbstractButton*>(Control(name))->isEnabled();
    };
    for (const char* name : {"mnExample1", "mnExample15", "mnShowPlayer", "mnShowMaker",
                             "tbMakeExample", "mmnOptions", "mnAbout"})
        EXPECT_TRUE(enabled(name)) << name;
    // The action for a sixteenth example exists without a file to play and must therefore stay out
    // of sight.
    EXPECT_FALSE(window->findChild<QAction*>("mnExample16")->isVisible());
    Record();
    OpenImage();
    for (const char* name :
         {"mnShowPlayer", "mnShowMaker", "tbMakeExample", "tbSaveAs", "mnSaveAs"})
        EXPECT_FALSE(enabled(name)) << name;
    // Save As was off because of the recording and not for want of a picture, so stopping is
    // enough to bring it back.
    Examples().Master()->btStopClick();
    EXPECT_TRUE(enabled("tbSaveAs"));
}

TEST_F(ExamplesUiTest, TheEditorSuspendsTheRecordingAndClosingAsksToSave) {
    Record();
    Click(Control("btStart"), {5, 4});
    TMasterForm* master = Examples().Master();
    bool suspended = false;
    master->RunEditor = [&](TMasterEditForm&) {
        // Looked at from inside the editor, the only moment at which the suspension can be seen.
        // By the time btEditClick returns, the recording is on again.
        suspended = !Examples().Recording() && Examples().EditingExample();
        return false;
    };
    master->btEditClick();
    EXPECT_TRUE(suspended);
    EXPECT_TRUE(Examples().Recording());
    EXPECT_EQ(master->windowTitle(), "Make Example: Untitled");
    master->close();
    // Closing the master ends the recording, asks about the changes and empties the list, so
    // nothing of it is left for the next example.
    EXPECT_FALSE(Examples().Recording());
    EXPECT_EQ(dialogs->OnlyMessage(), "Example was modified. Save it?");
    EXPECT_TRUE(List().Empty());
}

TEST_F(ExamplesUiTest, ASavedRecordingPlaysFromItsFileInThePlayerDialog) {
    Record();
    dialogs->fileNameAnswers = {imagePath};
    Click(Control("tbOpen"), {4, 4});
    TMasterForm* master = Examples().Master();
    master->btStopClick();
    const std::string file = folder.File("demo.shw");
    // Gives the chosen path in place of the file dialog. The example goes into the folder of its
    // picture, so the picture is already beside it.
    master->AskExampleFile = [&](bool, const std::string&) { return file; };
    ASSERT_TRUE(master->btSaveClick());
    EXPECT_FALSE(master->Modified());
    EXPECT_EQ(master->windowTitle(), "Make Example: demo.shw");
    // Turned off so that closing the pictures raises no question of its own between the recording
    // and the playback.
    window->Config.PromptToSave = 0;
    window->CloseAllImages();
    master->close();

    TPlayShowDlg* player = Examples().PlayDialog();
    player->LoadFiles({QString::fromStdString(file)});
    player->findChild<QPushButton*>("btPlay")->click();
    // The dialog steps aside while its example plays and returns at the end, ready for another
    // one.
    EXPECT_FALSE(player->isVisible());
    ASSERT_TRUE(PlayToEnd());
    EXPECT_TRUE(player->isVisible());
    ASSERT_EQ(window->ImageWindows().size(), 1);
    EXPECT_EQ(window->ImageWindows()[0]->Document().FileName, imagePath);
}

} // namespace

namespace {

// The same operations as a built-in example, done directly on the frame: open a picture (with
// the regions and areas the example drew on it), Start, Repeat.
struct TDirectStep {
    // Picture and Index mean something only for the kinds named beside them, and a step that needs
    // neither is written with its kind alone.
    enum { Open, Start, Repeat, Operation, NextWindow, Marks, Panorama, Click } Kind;
    const char* Picture = ""; // Open; Click: the control
    int Index = 0;            // Operation: its index; Marks: the window whose marks are copied
};
struct TDirectResult {
    int Number;
    std::vector<TDirectStep> Steps;
    // Counted over all windows that are open when the example ends, regions and areas together.
    int Marks = 0;        // regions and areas the example draws
    int PrintDialogs = 0; // print dialogs it opens (and closes)
};
const std::string kPictures = ProgramFolder() + "Images/";
// Each entry lists what the example's inputs amount to. Number 10, for instance, opens one
// picture, corrects it with operation 3, goes to the next window, chooses operation 4 and starts
// again, with one mark and no print dialog. The steps must be brought into line when an example is
// recorded anew, or the comparison of pixels fails.
const std::vector<TDirectResult> kDirect = {
    {1, {{TDirectStep::Open, "astronaut_blue.jpg"}, {TDirectStep::Start}}},
    {2, {{TDirectStep::Open, "grass_yellow.jpg"}, {TDirectStep::Start}}, 1},
    {3, {{TDirectStep::Open, "chelsea_green.jpg"}, {TDirectStep::Start}}, 1},
    {4,
     {{TDirectStep::Open, "coffee_dark.jpg"},
      {TDirectStep::Click, "rbColorBrightness"},
      {TDirectStep::Start}},
     1},
    {5, {{TDirectStep::Open, "rocket_cyan.jpg"}, {TDirectStep::Start}}, 1},
    {6, {{TDirectStep::Open, "coffee_faded.jpg"}, {TDirectStep::Start}}, 1},
    {7, {{TDirectStep::Open, "astronaut_lamp.jpg"}, {TDirectStep::Start}}, 1},
    {8, {{TDirectStep::Open, "chelsea_dark.jpg"}, {TDirectStep::Start}}, 2},
    {9, {{TDirectStep::Open, "coffee_cast.jpg"}, {TDirectStep::Start}}, 2},
    {10,
     {{TDirectStep::Open, "rocket.jpg"},
      {TDirectStep::Operation, "", 3},
      {TDirectStep::Start},
      {TDirectStep::NextWindow},
      {TDirectStep::Operation, "", 4},
      {TDirectStep::Start}},
     1},
    {11,
     {{TDirectStep::Open, "astronaut.jpg"},
      {TDirectStep::Open, "chelsea.jpg"},
      {TDirectStep::Open, "coffee.jpg"}},
     0,
     1},
    {12,
     {{TDirectStep::Open, "astronaut_magenta.jpg"},
      {TDirectStep::Operation, "", 0}, // as the example starts; the last one left another
      {TDirectStep::Start},
      {TDirectStep::Marks, "", 1},
      {TDirectStep::Operation, "", 1},
      {TDirectStep::Start}},
     2},
    {13,
     {{TDirectStep::Open, "coffee_purple.jpg"},
      {TDirectStep::Operation, "", 2},
      {TDirectStep::Start}},
     2},
    {14,
     {{TDirectStep::Open, "rocket_left.jpg"},
      {TDirectStep::Open, "rocket_right.jpg"},
      {TDirectStep::Panorama}}},
    {15,
     {{TDirectStep::Open, "chelsea_red_1.jpg"},
      {TDirectStep::Start},
      {TDirectStep::Open, "chelsea_red_2.jpg"},
      {TDirectStep::Repeat}}},
};

TEST_F(ExamplesUiTest, EveryBuiltInExamplePlaysToTheResultOfItsOperations) {
    // Each example is played first, its pictures and marks are kept, and then the same work is
    // done by direct calls. Equal pixels show that the recorded clicks landed on the right
    // controls and places.
    for (const TDirectResult& example : kDirect) {
        const std::string name = "Example" + std::to_string(example.Number);
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(kPictures + name + ".shw"));
        window->Config.ExampleSpeed = 20;
        int printDialogs = 0;
        // Only counts the dialogs. The example's own commands have to close them, which is checked
        // once it is over.
        window->PrintCommands().OnDialogOpen = [&](TPrintForm&) { ++printDialogs; };
        // The viewer's program is the active one (playback waits while another one is); on a
        // display without a window manager nobody else makes it so.
        window->activateWindow();
        QApplication::processEvents();
        Examples().PlayExampleByName(name);
        ASSERT_TRUE(Examples().Playing());
        ASSERT_TRUE(PlayToEnd());
        window->PrintCommands().OnDialogOpen = nullptr;
        EXPECT_EQ(printDialogs, example.PrintDialogs);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // every dialog it opened is closed
        // Nothing asked the viewer anything on the way.
        ASSERT_EQ(dialogs->messages.size(), 1u) << dialogs->messages[0].text;
        EXPECT_EQ(dialogs->messages.back().text, "Example is over");
        std::vector<std::shared_ptr<const TDIBImage>> played;
        // Snapshots are shared pointers to the pixels and so outlive the windows, which are closed
        // before the direct run begins.
        for (TfrmMDIChild* w : window->ImageWindows())
            played.push_back(w->Document().Snapshot());

        // The regions and areas each picture had when the example ended.
        struct Marks {
            std::string File;
            // Kept by value for the same reason: the documents that own the originals are gone
            // when the marks are needed.
            std::vector<TRefRegion> Regions, Areas;
        };
        std::vector<Marks> marks;
        for (TfrmMDIChild* w : window->ImageWindows()) {
            Marks copy{w->Document().FileName, {}, {}};
            for (int i = 0; i < w->Document().Regions.Count(); ++i)
                copy.Regions.push_back(*w->Document().Regions.Items(i));
            for (int i = 0; i < w->Document().Areas.Count(); ++i)
                copy.Areas.push_back(*w->Document().Areas.Items(i));
            marks.push_back(std::move(copy));
        }
        int drawn = 0;
        for (const Marks& m : marks)
            drawn += int(m.Regions.size() + m.Areas.size());
        // Checks that the drawing itself took place. Without it, an example that lost its regions
        // would be compared with a direct run that lacks them too.
        EXPECT_EQ(drawn, example.Marks);
        window->Config.PromptToSave = 0;
        window->CloseAllImages();
        // The same operations under the example's settings, which are gone once it is over.
        RestoreExampleConfiguration(List().InitialState, window->Config);
        // Each step has one kind, so a single branch applies, and the branches run in the order of
        // the list. Opening comes last and is the only kind that gets beyond the continue.
        for (const TDirectStep& step : example.Steps) {
            if (step.Kind == TDirectStep::Start) window->CorrectionCommands().btStartClick();
            if (step.Kind == TDirectStep::Repeat) window->CorrectionCommands().btRepeatClick();
            if (step.Kind == TDirectStep::Operation)
                qobject_cast<QComboBox*>(Control("cmbImageOperation"))->setCurrentIndex(step.Index);
            if (step.Kind == TDirectStep::NextWindow) window->MdiArea()->activateNextSubWindow();
            if (step.Kind == TDirectStep::Click)
                qobject_cast<QAbstractButton*>(Control(step.Picture))->click();
            if (step.Kind == TDirectStep::Panorama) {
                // The right half put beside the left one (at 20, 20), overlapping by 200 pixels.
                const auto run = window->PanoramaCommands().RunEditor;
                // With the left half at x = 20 and the right one at 520, an overlap of 200 means
                // that the left half ends at 720 and is 700 pixels wide.
                window->PanoramaCommands().RunEditor = [](TPanoramaForm& form) {
                    for (auto& entry : form.Layout().Entries)
                        if (entry.Name == "rocket_right.jpg") entry.Position = {520, 20};
                    return true;
                };
                window->PanoramaCommands().mnPanoramaClick();
                // The editor's replacement must not stay behind, since a later example opens the
                // real one and works in it.
                window->PanoramaCommands().RunEditor = run;
            }
            if (step.Kind == TDirectStep::Marks) {
                TImageDocument& active = window->ActiveImageWindow()->Document();
                // Example 12 works in two windows with marks of their own. The step copies those
                // of the given window to the active one, in place of the drawing or copying done
                // in the example.
                for (const TRefRegion& r : marks[size_t(step.Index)].Regions)
                    active.Regions.Add(std::make_unique<TRefRegion>(r));
                for (const TRefRegion& r : marks[size_t(step.Index)].Areas)
                    active.Areas.Add(std::make_unique<TRefRegion>(r));
            }
            if (step.Kind != TDirectStep::Open) continue;
            const std::string path = kPictures + step.Picture;
            ASSERT_TRUE(window->FileCommands().OpenImageFile(path));
            TImageDocument& opened = window->ActiveImageWindow()->Document();
            // The marks are matched by file path, because the direct run opens the pictures itself
            // and only the path links them to the windows of the playback.
            for (Marks& m : marks)
                if (m.File == path) {
                    for (const TRefRegion& r : m.Regions)
                        opened.Regions.Add(std::make_unique<TRefRegion>(r));
                    for (const TRefRegion& r : m.Areas)
                        opened.Areas.Add(std::make_unique<TRefRegion>(r));
                    // An emptied name marks the entry as used, so a picture opened twice would get
                    // the next entry of that file and not the same marks again.
                    m.File.clear();
                    break;
                }
        }
        const QList<TfrmMDIChild*> direct = window->ImageWindows();
        // The counts have to agree before the loop below, which uses one index for both lists.
        // Windows are paired by their order, so both runs must create them in the same one.
        ASSERT_EQ(size_t(direct.size()), played.size());
        for (size_t i = 0; i < played.size(); ++i)
            EXPECT_TRUE(SamePixels(*played[i], direct[int(i)]->Image())) << "window " << i;
        // Set once more, since restoring the example's configuration wrote into Config and may
        // have turned the question on.
        window->Config.PromptToSave = 0;
        window->CloseAllImages();
        // The next round expects exactly one message, so the end message of this example has to
        // go.
        dialogs->messages.clear();
    }
}

} // namespace

// The examples were recorded on a screen of their own size and look.
int main(int argc, char** argv) {
    // Qt takes up its platform and screen when QApplication is constructed, so the screen comes
    // before it, while the look is applied to an application that exists. The tests defined below
    // main run as well, because TEST_F registers them before main is entered.
    UseExampleScreen();
    QApplication app(argc, argv);
    UseExampleLook();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

TEST_F(ExamplesUiTest, AChoiceInTheOperationListIsNamedAfterTheBox) {
    Record();
    auto* combo = qobject_cast<QComboBox*>(Control("cmbImageOperation"));
    ASSERT_TRUE(combo);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    // Takes the place of the fourth row from the list itself, so the test does not depend on the
    // height of a row or the font.
    const QPoint item = list->visualRect(list->model()->index(3, 0)).center();
    // The list is a window of its own, so both points are taken to the screen before they are
    // subtracted. The command then holds the row's distance from the top left corner of the box,
    // which is still there when the list has closed.
    const QPoint offset = list->viewport()->mapToGlobal(item) - combo->mapToGlobal(QPoint(0, 0));
    Click(list->viewport(), item);
    // A list left open would take the mouse inputs of whatever comes next.
    if (combo->view()->isVisible()) combo->hidePopup();
    ASSERT_EQ(Texts(List()),
              (std::vector<std::string>{"Mouse: MOUSEMOVE, snImageOperation",
                                        "Mouse: LBUTTONCLICK, snImageOperation", "Delay: 1000"}));
    EXPECT_EQ(MouseAt(List(), 1).X, offset.x());
    EXPECT_EQ(MouseAt(List(), 1).Y, offset.y());
}

} // namespace

namespace {

TEST_F(ExamplesUiTest, AnotherMenuTitlePressedWhileAMenuIsOpenIsRecorded) {
    Record();
    QMenuBar* bar = window->menuBar();
    QMenu* help = window->findChild<QMenu*>("mmnHelp");
    QMenu* windows = window->findChild<QMenu*>("mmnWindows");
    Press(bar, bar->actionGeometry(help->menuAction()).center());
    Release(bar, bar->actionGeometry(help->menuAction()).center());
    ASSERT_TRUE(help->isVisible());
    // Drops the commands of the first title, so that only the press on the second one is checked.
    List().Clear();
    // The open menu takes the press first.
    const QPoint title = bar->mapToGlobal(bar->actionGeometry(windows->menuAction()).center());
    // The event goes to the open menu at a point outside it, as happens while a menu holds the
    // mouse. The recorder has to see from the screen position that a title of the bar was meant.
    Press(help, help->mapFromGlobal(title));
    EXPECT_EQ(Texts(List()),
              (std::vector<std::string>{"Mouse: MOUSEMOVE, snTopLeft",
                                        "Mouse: LBUTTONDOWN, snTopLeft", "Delay: 1000"}));
    // Closing one menu can leave another open beneath it, so this repeats until none is left.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

namespace {

TEST_F(ExamplesUiTest, DecliningToMaximiseLeavesEverythingAsItWas) {
    OpenImage();
    List().Clear();
    List().Header.Version = kShowVersion;
    // One pixel wider than the frame is enough to raise the question, whatever the screen of the
    // test is.
    List().Header.ScreenWidth = window->width() + 1;
    List().Header.ScreenHeight = 1;
    List().AddDelay(10);
    const int32_t speed = window->Config.ExampleSpeed;
    // Unlike the 20 set for all the tests, so a playback that changed the speed before asking, or
    // put back a default, would be noticed.
    window->Config.ExampleSpeed = 3;
    dialogs->yesNoAnswers = {false};
    EXPECT_FALSE(Examples().StartPlayback(window.get()));
    EXPECT_EQ(dialogs->OnlyMessage(), "For playing this example Tintwise must open up full size "
                                      "on your screen.\nMaximize the window and play the example?");
    EXPECT_FALSE(Examples().Playing());
    // The question comes before the pictures are closed, so a refusal costs the user nothing.
    EXPECT_EQ(window->ImageWindows().size(), 1);
    EXPECT_EQ(window->windowTitle(), "Tintwise 3.86");
    EXPECT_EQ(window->Config.ExampleSpeed, 3);
    window->Config.ExampleSpeed = speed;
}

} // namespace

namespace {

// Counts the mouse inputs a widget receives, in order.
class TInputSpy : public QObject {
  public:
    // Presses, releases and double clicks in the order of arrival; moves are left out, as their
    // number depends on how the pointer travels.
    std::vector<QEvent::Type> Inputs;
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
            t == QEvent::MouseButtonDblClick)
            Inputs.push_back(t);
        // False lets the event go on to the widget, so the spy watches without changing what the
        // button does.
        return false;
    }
};

TEST_F(ExamplesUiTest, ADoubleClickIsRecordedAndPlayedAsOne) {
    Record();
    QWidget* start = Control("btStart");
    // This is the order in which Qt delivers a double click: press, release, double click in place
    // of the second press, release.
    Press(start, {5, 4});
    Release(start, {5, 4});
    Mouse(start, QEvent::MouseButtonDblClick, {5, 4}, Qt::LeftButton, Qt::LeftButton);
    Release(start, {5, 4});
    // The first half is already recorded as a click when the double click arrives, so the list
    // holds both, one after the other.
    EXPECT_EQ(Texts(List()),
              (std::vector<std::string>{"Mouse: MOUSEMOVE, snStart", "Mouse: LBUTTONCLICK, snStart",
                                        "Delay: 1000", "Mouse: MOUSEMOVE, snStart",
                                        "Mouse: LBUTTONDBLCLK, snStart", "Delay: 1000"}));
    Examples().Master()->btStopClick();

    TInputSpy spy;
    start->installEventFilter(&spy);
    ASSERT_TRUE(Examples().StartPlayback(Examples().Master()));
    ASSERT_TRUE(PlayToEnd());
    start->removeEventFilter(&spy);
    using E = QEvent;
    // The four inputs become six: the recorded click plays as two, and the recorded double click
    // as a full sequence of four.
    EXPECT_EQ(spy.Inputs,
              (std::vector<QEvent::Type>{E::MouseButtonPress, E::MouseButtonRelease,
                                         E::MouseButtonPress, E::MouseButtonRelease,
                                         E::MouseButtonDblClick, E::MouseButtonRelease}));
}

} // namespace

namespace {

TEST_F(ExamplesUiTest, ModifiedPicturesAreOfferedForSavingBeforeAnExampleStarts) {
    window->Config.PromptToSave = 1;
    TfrmMDIChild* child = OpenImage();
    ASSERT_NE(child, nullptr);
    // Makes the picture count as unsaved without altering a pixel, which is all the question to
    // save looks at here.
    child->Document().MarkChanged();
    // Cancel at the question to save: nothing is closed and nothing plays.
    dialogs->yesNoAnswers = {true};
    dialogs->yesNoCancelAnswers = {TAnswer::Cancel};
    Examples().PlayExampleByName("Example1");
    EXPECT_FALSE(Examples().Playing());
    ASSERT_EQ(window->ImageWindows().size(), 1);
    // The first message is the yes or no question answered above, and the second is the one about
    // the picture. Cancel at the second must undo the consent given at the first.
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_EQ(dialogs->messages[1].text, "Tintwise 3.86: Save [" + imagePath + "] before closing?");

    // The same from the player dialog's side (any sender but the master).
    dialogs->yesNoCancelAnswers = {TAnswer::Cancel};
    // Replaces what the list holds with an example that needs no file, so that only the unsaved
    // picture can keep it from starting.
    LongPointerWalk();
    EXPECT_FALSE(Examples().StartPlayback(Examples().PlayDialog()));
    EXPECT_EQ(window->ImageWindows().size(), 1);

    // Given up: the picture goes and the example plays.
    dialogs->yesNoAnswers = {true};
    dialogs->yesNoCancelAnswers = {TAnswer::No};
    Examples().PlayExampleByName("Example1");
    EXPECT_TRUE(Examples().Playing());
    // The point was that it starts, so it is stopped here; true is also what the other tests pass
    // when they break off a playback.
    Examples().StopPlayback(true);
}

TEST_F(ExamplesUiTest, TheUsersSettingsAndCollectionComeBackAfterAnExample) {
    auto* operation = qobject_cast<QComboBox*>(Control("cmbImageOperation"));
    auto* whiteLevel = window->ColCorParam()->findChild<QComboBox*>("cmbWhiteLevel");
    ASSERT_TRUE(operation && whiteLevel);
    TColorCollection& collection = window->CollectionCommands().Collection();
    // Both ways out of an example must bring the settings back: running to its end and being
    // stopped half way.
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "to its end");
        operation->setCurrentIndex(1);  // "Correct layer"
        whiteLevel->setCurrentIndex(3); // "mean"
        window->CollectionCommands().AddCollectionColor(1, 2, 3, "Mine");
        // Counted anew in each pass, since the colour of the first pass is still in the collection
        // when the second adds its own.
        const int colors = collection.Count();
        // Example 10 ends on "Transfer layer" with a collection of its own.
        Examples().PlayExampleByName("Example10");
        ASSERT_TRUE(Examples().Playing());
        // Shows that the example has really put its own collection in place. Otherwise the
        // comparison after the end would prove nothing.
        EXPECT_NE(collection.Colors.Items(collection.Count() - 1)->Comment, "Mine");
        if (stopped)
            Examples().StopPlayback(true);
        else
            ASSERT_TRUE(PlayToEnd());
        EXPECT_EQ(operation->currentIndex(), 1);
        // The box and the configuration are checked separately, because restoring one without the
        // other would show the user one operation and run another.
        EXPECT_EQ(window->Config.ImageOperation, 1);
        EXPECT_EQ(whiteLevel->currentIndex(), 3);
        EXPECT_EQ(window->Config.WhiteLevel, 3);
        ASSERT_EQ(collection.Count(), colors);
        EXPECT_EQ(collection.Colors.Items(colors - 1)->Comment, "Mine");
        window->Config.PromptToSave = 0;
        window->CloseAllImages();
    }
}

TEST_F(ExamplesUiTest, PicturesAnExampleOpensStayOutOfOpenRecent) {
    Examples().PlayExampleByName("Example1");
    ASSERT_TRUE(PlayToEnd());
    ASSERT_FALSE(window->ImageWindows().isEmpty());
    // The list is read from the file beside the configuration, as the next start of the program
    // would do, and the names are compared without their folder.
    for (const std::string& file : LoadRecentFiles(RecentFilesPathBeside(File("Tintwise.cfg"))))
        EXPECT_NE(ExampleFileNameOf(file), "astronaut_blue.jpg");
    // The user's own opening still counts.
    OpenImage();
    const auto recent = LoadRecentFiles(RecentFilesPathBeside(File("Tintwise.cfg")));
    ASSERT_FALSE(recent.empty());
    // The newest file stands first, so this also shows that recording recent files was resumed
    // after the example.
    EXPECT_EQ(recent.front(), imagePath);
}

} // namespace

namespace {

TEST_F(ExamplesUiTest, SavingAwayFromThePicturesCopiesThemBesideTheExample) {
    namespace fs = std::filesystem;
    Record();
    dialogs->fileNameAnswers = {imagePath};
    Click(Control("tbOpen"), {4, 4});
    TMasterForm* master = Examples().Master();
    master->btStopClick();
    // The picture stays one folder up, so the example and its picture would be apart if the save
    // did not copy.
    fs::create_directories(File("shows"));
    const std::string file = File("shows/demo.shw");
    master->AskExampleFile = [&](bool, const std::string&) { return file; };
    ASSERT_TRUE(master->btSaveClick());
    const std::string copy = File("shows/photo.bmp");
    ASSERT_TRUE(fs::exists(copy));
    // The sizes are compared as a cheap sign that the whole picture was copied.
    EXPECT_EQ(fs::file_size(copy), fs::file_size(imagePath));
    EXPECT_TRUE(dialogs->messages.empty());
    // It plays from its new folder.
    window->Config.PromptToSave = 0;
    window->CloseAllImages();
    ASSERT_TRUE(List().LoadFromFile(file));
    ASSERT_TRUE(Examples().StartPlayback(master));
    ASSERT_TRUE(PlayToEnd());
    ASSERT_EQ(window->ImageWindows().size(), 1);
    // The path is that of the copy and not of the first picture, which still exists and could have
    // been opened instead.
    EXPECT_EQ(window->ImageWindows()[0]->Document().FileName, copy);
    window->CloseAllImages();

    // Another file of that name in the folder is replaced only when the user agrees; otherwise
    // the user is told that the example will not find its picture.
    List().Clear();
    List().Header.Version = kShowVersion;
    List().AddOpenFile(imagePath);
    fs::create_directories(File("other"));
    const std::string other = File("other/photo.bmp");
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "kept");
        // Put there anew in each pass, as an agreed replacement would leave nothing to ask about.
        // It is also much smaller: at three bytes a pixel, 7 x 5 takes 120 bytes of padded rows
        // against 32400 for 120 x 90, so the size tells which file is there.
        ASSERT_TRUE(SaveBitmap(other, *MakeImage(7, 5)));
        dialogs->messages.clear();
        dialogs->yesNoAnswers = {replace};
        master->AskExampleFile = [&](bool, const std::string&) { return File("other/x.shw"); };
        ASSERT_TRUE(master->btSaveAsClick());
        ASSERT_GE(dialogs->messages.size(), 1u);
        EXPECT_NE(dialogs->messages[0].text.find("A file photo.bmp is already in " + File("other")),
                  std::string::npos);
        // Equal sizes are expected exactly when the user agreed, so one line covers both passes.
        EXPECT_EQ(fs::file_size(other) == fs::file_size(imagePath), replace);
        // Agreement leaves the question alone, while a refusal adds the warning that follows it.
        // The example itself is saved in both cases.
        EXPECT_EQ(dialogs->messages.size(), replace ? 1u : 2u);
        if (!replace) {
            EXPECT_NE(dialogs->messages.back().text.find("will not find photo.bmp"),
                      std::string::npos);
        }
    }
}

} // namespace
