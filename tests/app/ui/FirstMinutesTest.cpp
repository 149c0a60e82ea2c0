// What a new user meets first: the file dialogs, the image windows' scroll bars and sizes, the
// read-out, messages about files, shortcuts and files given from outside.
#include "app/ui/FileCommands.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/QtDialogs.h"
#include "image/BmpFile.h"
#include "image/ui/JpegOptionsDialog.h"
#include "support/FrameFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Drives a real main window through the steps of a first session and checks what the user would
// see. The fixture supplies the window, a temporary folder and scripted dialogs: a test queues the
// answers a dialog will give, runs a file command or triggers a menu action, then reads the
// recorded messages and start folders. Images come from MakeImage, either straight into a window
// or by way of a BMP on disk. Actions and widgets are found by object name, so renaming one breaks
// its test. Where an effect arrives with a later event, processEvents has to run before the check.
class FirstMinutesTest : public FrameFixture {
  protected:
    // The base SetUp goes first because both settings are written through window.
    void SetUp() override {
        FrameFixture::SetUp();
        window->Config.PromptToSave = 0;
        window->Config.ProgressDelay = 59;
    }
    // Header and pixels come from two MakeImage calls, so they fit together only while equal sizes
    // give equal layouts. A failed assertion returns from this helper alone; the test goes on and
    // stops at its own check of the file.
    void WriteBmp(const std::string& name, int width, int height) {
        ASSERT_TRUE(WriteBitmapFile(File(name), MakeImage(width, height)->Header,
                                    MakeImage(width, height)->Bits) == 0);
    }
    TfrmMDIChild* Open(int width, int height) {
        return window->OpenNewImage(MakeImage(width, height));
    }
};

// The names a file dialog lists in its folder under its current filter.
QStringList ListedNames(QFileDialog& dialog) {
    // Both children belong to Qt's own dialog. If either is not found, the empty list fails the
    // caller's comparison instead of crashing here.
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* view = dialog.findChild<QAbstractItemView*>("listView");
    if (!model || !view) return {};
    // The model reads the folder in the background; wait for it (or give up after a while).
    if (model->rowCount(model->index(dialog.directory().absolutePath())) == 0) {
        // The local loop ends at directoryLoaded or after 5000 ms, whichever comes first, and the
        // rows are then read as they stand. A folder that already has rows skips the wait, since
        // no further signal need come for it.
        QEventLoop loop;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A new filter is applied by a zero-time timer of the model.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QStringList names;
    // Rows are read through the view's own model, because its root index is valid only there and
    // the view may show a proxy instead of the file system model.
    QAbstractItemModel* shown = view->model();
    for (int row = 0; row < shown->rowCount(view->rootIndex()); ++row)
        names << shown->index(row, 0, view->rootIndex()).data().toString();
    // Sorting makes the result independent of the order the view shows.
    names.sort();
    return names;
}

// The files hold a single byte, so the lists can depend on names alone. c.JPEG shows that the
// patterns ignore case, and f.txt must appear in no list.
TEST_F(FirstMinutesTest, EveryDialogFilterListsItsFiles) {
    for (const char* name : {"a.bmp", "b.jpg", "c.JPEG", "d.tif", "e.tiff", "f.txt"})
        std::ofstream(File(name)) << "x";
    for (bool save : {false, true}) {
        std::unique_ptr<QFileDialog> dialog =
            MakeImageFileDialog(nullptr, save, folder.Path().string());
        // ListedNames looks for Qt's own widgets, which a native dialog would not provide.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        const QStringList filters = dialog->nameFilters();
        ASSERT_EQ(filters.size(), 4);
        // Entry i belongs to filter i, so this fixes the order of the filters as well: all images
        // first, then BMP, JPEG and TIFF.
        const QStringList expected[] = {{"a.bmp", "b.jpg", "c.JPEG", "d.tif", "e.tiff"},
                                        {"a.bmp"},
                                        {"b.jpg", "c.JPEG"},
                                        {"d.tif", "e.tiff"}};
        for (int i = 0; i < 4; ++i) {
            dialog->selectNameFilter(filters[i]);
            EXPECT_EQ(ListedNames(*dialog), expected[i]) << filters[i].toStdString();
        }
    }
}

TEST_F(FirstMinutesTest, ScrollRangesFollowEveryResize) {
    TfrmMDIChild* child = Open(900, 700);
    QMdiSubWindow* sub = window->MdiArea()->activeSubWindow();
    sub->resize(300, 250);
    QApplication::processEvents();
    // Kept for the check after tiling: a resize may change the scroll ranges but not the scale.
    const int scale = child->Scale();
    // The range is the part of the picture that does not fit: a display 900 wide in a viewport 280
    // wide would give 620.
    EXPECT_EQ(child->horizontalScrollBar()->maximum(),
              child->DisplayWidth() - child->viewport()->width());
    EXPECT_EQ(child->verticalScrollBar()->maximum(),
              child->DisplayHeight() - child->viewport()->height());
    // Guards the two equalities above, which say little about scrolling if the whole picture fits.
    EXPECT_GT(child->horizontalScrollBar()->maximum(), 0);
    // Tile and Cascade resize through the same path.
    Open(50, 40);
    window->findChild<QAction*>("mnTile")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(child->Scale(), scale);
    // Tiling can make the viewport taller than the picture. The difference is then negative, and
    // the maximum has to be 0.
    EXPECT_EQ(child->verticalScrollBar()->maximum(),
              std::max(0, child->DisplayHeight() - child->viewport()->height()));
}

TEST_F(FirstMinutesTest, TileMakesColumnsAndCascadeKeepsUsefulSizes) {
    for (int i = 0; i < 3; ++i)
        Open(200 + 10 * i, 150);
    window->findChild<QAction*>("mnTile")->trigger();
    const QSize area = window->MdiArea()->viewport()->size();
    // Running sum of the widths so far, which is where the next column must start. It relies on
    // subWindowList giving the windows from left to right.
    int left = 0;
    for (QMdiSubWindow* sub : window->MdiArea()->subWindowList()) {
        EXPECT_EQ(sub->y(), 0);
        EXPECT_EQ(sub->height(), area.height());
        EXPECT_EQ(sub->x(), left);
        left += sub->width();
    }
    // The columns must fill the area exactly, whatever the division by three leaves over: in an
    // area 1000 wide, three columns of 333 would miss one pixel and fail.
    EXPECT_EQ(left, area.width());

    window->findChild<QAction*>("mnCascade")->trigger();
    const QList<QMdiSubWindow*> subs = window->MdiArea()->subWindowList();
    for (int i = 0; i < subs.size(); ++i) {
        // Each window sits 22 pixels further right and down than the one before, so the third is
        // at (44, 44).
        EXPECT_EQ(subs[i]->pos(), QPoint(22 * i, 22 * i));
        // Each keeps a useful size: the whole of its small picture shows.
        auto* child = qobject_cast<TfrmMDIChild*>(subs[i]->widget());
        EXPECT_GE(child->viewport()->width(), child->DisplayWidth());
        EXPECT_GE(child->viewport()->height(), child->DisplayHeight());
    }
}

TEST_F(FirstMinutesTest, SmallImagesGetAWindowThatShowsItsCaption) {
    TfrmMDIChild* child = Open(37, 23);
    QMdiSubWindow* sub = window->MdiArea()->activeSubWindow();
    EXPECT_EQ(child->Scale(), 1);
    // The picture is only 37 pixels wide, so the width has to come from the caption, with 60
    // pixels to spare beside the text.
    EXPECT_GE(sub->width(), sub->fontMetrics().horizontalAdvance(child->windowTitle()) + 60);
    // Qt holds a resize to the minimum size, so asking for 10 by 10 shows whether a useful minimum
    // was set.
    sub->resize(10, 10);
    EXPECT_GE(sub->width(), sub->minimumWidth());
    EXPECT_GT(sub->minimumWidth(), 100);
    EXPECT_EQ(child->horizontalScrollBar()->maximum(), 0);
}

TEST_F(FirstMinutesTest, ReadOutShowsWholeAndClearsWithTheLastWindow) {
    QLabel* readOut = window->StatusPixel();
    // The colour arguments come in the order blue, green, red, while the text names red first:
    // 255, 228, 170 reads as R:170,G:228,B:255.
    window->ShowPixelInfo(26880, 11970, 255, 228, 170);
    EXPECT_EQ(readOut->text(), "(26880,11970)   R:170,G:228,B:255");
    // Five-digit coordinates make a long text, and the label must be wide enough to show it uncut.
    EXPECT_LE(readOut->fontMetrics().horizontalAdvance(readOut->text()), readOut->width());

    TfrmMDIChild* child = Open(800, 600);
    child->SetScale(4);
    QApplication::processEvents();
    // A mouse resting over the picture: scrolling by keys or wheel moves the picture under it.
    QCursor::setPos(child->viewport()->mapToGlobal(QPoint(10, 10)));
    // Cleared so that text left by the earlier pointer move cannot pass for the update that
    // scrolling has to cause.
    readOut->clear();
    child->horizontalScrollBar()->setValue(child->horizontalScrollBar()->value() + 40);
    // With the bars starting at 0, the pointer at (10, 10) is over (40 + 10) / 4 = 12 across and
    // 10 / 4 = 2 down, both rounded down. No mouse event is sent after the scroll.
    EXPECT_EQ(readOut->text().left(7), "(12,2) ") << readOut->text().toStdString();

    window->CloseAllImages();
    QApplication::processEvents();
    EXPECT_TRUE(readOut->text().isEmpty());
}

TEST_F(FirstMinutesTest, FourLetterExtensionsOpenAndSaveAndOthersAreNamed) {
    WriteBmp("source.dib", 12, 8);
    ASSERT_TRUE(window->FileCommands().OpenImageFile(File("source.dib"))) << dialogs->OnlyMessage();
    TfrmMDIChild* child = window->ActiveImageWindow();
    // One answer is queued because only the .jpeg save below asks for a quality.
    dialogs->jpegQualityAnswers = {90};
    ASSERT_TRUE(window->FileCommands().SaveImageFile(child, File("copy.jpeg")));
    ASSERT_TRUE(window->FileCommands().SaveImageFile(child, File("copy.TIFF")));
    EXPECT_TRUE(window->FileCommands().OpenImageFile(File("copy.jpeg")));
    EXPECT_TRUE(window->FileCommands().OpenImageFile(File("copy.TIFF")));
    EXPECT_TRUE(dialogs->messages.empty());

    // Saving under a name the program cannot write says so, and the window keeps its name.
    child->Document().MarkChanged();
    // MarkChanged came first so that the check of Saved below means something: a refused save must
    // leave the document unsaved.
    EXPECT_FALSE(window->FileCommands().SaveImageFile(child, File("copy.png")));
    EXPECT_NE(dialogs->OnlyMessage().find("Cannot save " + File("copy.png")), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(File("copy.png")));
    EXPECT_FALSE(child->Document().Saved());
    // The name is that of the last save that worked, since each successful save renames the
    // document.
    EXPECT_EQ(child->Document().FileName, File("copy.TIFF"));
}

TEST_F(FirstMinutesTest, EmptyOrCutTiffSaysDamagedNotAccessDenied) {
    WriteBmp("source.bmp", 40, 30);
    ASSERT_TRUE(window->FileCommands().OpenImageFile(File("source.bmp")));
    ASSERT_TRUE(
        window->FileCommands().SaveImageFile(window->ActiveImageWindow(), File("whole.tif")));
    std::ifstream in(File("whole.tif"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Opening the stream and dropping it at once leaves a file of zero bytes.
    std::ofstream(File("empty.tif"));
    std::ofstream(File("cut.tif"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    for (const char* name : {"empty.tif", "cut.tif"}) {
        // OnlyMessage is about a single message, so the one from the previous file has to go
        // first.
        dialogs->messages.clear();
        EXPECT_FALSE(window->FileCommands().OpenImageFile(File(name)));
        // The reason libtiff gives follows.
        EXPECT_EQ(dialogs->OnlyMessage().rfind(
                      "The file " + File(name) + " is damaged or is not a TIFF file: ", 0),
                  0u)
            << dialogs->OnlyMessage();
    }
}

TEST_F(FirstMinutesTest, DamagedJpegOpensUnsavedWithAWarning) {
    WriteBmp("source.bmp", 64, 64);
    ASSERT_TRUE(window->FileCommands().OpenImageFile(File("source.bmp")));
    dialogs->jpegQualityAnswers = {80};
    ASSERT_TRUE(window->FileCommands().SaveImageFile(window->ActiveImageWindow(), File("a.jpg")));
    std::ifstream in(File("a.jpg"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Two thirds of the bytes keep the start of the file and lose the end of the picture data, so
    // there is still something to show.
    std::ofstream(File("cut.jpg"), std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);

    ASSERT_TRUE(window->FileCommands().OpenImageFile(File("cut.jpg")));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, "Warning");
    // The picture in memory is no longer what a whole file would give, so it counts as unsaved.
    // The intact a.jpg below is the counterpart: it opens as saved.
    EXPECT_FALSE(window->ActiveImageWindow()->Document().Saved());
    ASSERT_TRUE(window->FileCommands().OpenImageFile(File("a.jpg")));
    EXPECT_TRUE(window->ActiveImageWindow()->Document().Saved());
}

TEST_F(FirstMinutesTest, FoldersAreRememberedOnlyAfterASuccessAndNeverSystemOnes) {
    WriteBmp("source.bmp", 8, 8);
    ASSERT_TRUE(window->FileCommands().OpenImageFile(File("source.bmp")));
    // Set after the image is opened, so that the save dialog below meets exactly this folder.
    window->Config.ImagesFolder = "/proc/self/";
    // The dialog never starts in /proc; a failed save remembers nothing.
    dialogs->fileNameAnswers = {"/proc/self/x.bmp"};
    // Nobody can create a file in /proc, so the save fails after the dialog has given its answer.
    EXPECT_FALSE(window->FileCommands().SaveImageAs(window->ActiveImageWindow()));
    ASSERT_EQ(dialogs->dialogFolders.size(), 1u);
    EXPECT_EQ(dialogs->dialogFolders[0].rfind("/proc", 0), std::string::npos);
    EXPECT_EQ(window->Config.ImagesFolder, "/proc/self/");

    window->Config.ImagesFolder = File("missing");
    dialogs->fileNameAnswers = {File("saved.bmp")};
    EXPECT_TRUE(window->FileCommands().SaveImageAs(window->ActiveImageWindow()));
    // The folder of the saved file is stored with a slash at its end, replacing the missing one.
    EXPECT_EQ(window->Config.ImagesFolder, folder.Path().string() + "/");
    // Entry 0 came from the failed save above; entry 1 is where this second dialog started.
    EXPECT_EQ(dialogs->dialogFolders[1].find("missing"), std::string::npos);
}

TEST_F(FirstMinutesTest, ShortcutsAreTheUsualOnes) {
    struct Case {
        const char* action;
        QKeySequence keys;
    };
    for (const Case& c : {Case{"mnOpen", QKeySequence("Ctrl+O")},
                          {"mnSaveAs", QKeySequence("Ctrl+S")},
                          {"mnCopyImage", QKeySequence("Ctrl+C")},
                          {"mnPasteImage", QKeySequence("Ctrl+V")},
                          {"mnCloseImage", QKeySequence("Ctrl+W")},
                          {"mnExit", QKeySequence("Ctrl+Q")},
                          {"mnZoomInStep", QKeySequence("Ctrl++")},
                          {"mnZoomOutStep", QKeySequence("Ctrl+-")},
                          {"mnContents", QKeySequence("F1")}}) {
        auto* action = window->findChild<QAction*>(c.action);
        ASSERT_NE(action, nullptr) << c.action;
        EXPECT_EQ(action->shortcut(), c.keys) << c.action;
    }
    // Zoom by keys steps the active window.
    TfrmMDIChild* child = Open(100, 60);
    window->findChild<QAction*>("mnZoomInStep")->trigger();
    EXPECT_EQ(child->Scale(), 2);
    window->findChild<QAction*>("mnZoomOutStep")->trigger();
    window->findChild<QAction*>("mnZoomOutStep")->trigger();
    // From 2 the two steps go to 1 and then to -2: scales below 1:1 are negative.
    EXPECT_EQ(child->Scale(), -2);
    window->findChild<QAction*>("mnCloseImage")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->ImageWindows().isEmpty());
}

TEST_F(FirstMinutesTest, FilesFromOutsideOpenAndBadOnesAreReported) {
    WriteBmp("one.bmp", 10, 10);
    WriteBmp("two.bmp", 12, 10);
    // Lets the bare name one.bmp be found, and the check below shows that the document then holds
    // the full path.
    std::filesystem::current_path(folder.Path());
    window->OpenFiles({"one.bmp", QString::fromStdString(File("nothing.jpg")),
                       QString::fromStdString(File("two.bmp"))});
    // The missing file in the middle must not stop the one after it from opening.
    EXPECT_EQ(window->ImageWindows().size(), 2);
    EXPECT_EQ(window->ImageWindows()[0]->Document().FileName, File("one.bmp"));
    EXPECT_EQ(dialogs->OnlyMessage(), "File " + File("nothing.jpg") + " not found.");

    // Files dropped on the main window open once the drop is over.
    QMimeData dropped;
    // The events keep only a pointer to this data, so it has to outlive both of them.
    dropped.setUrls({QUrl::fromLocalFile(QString::fromStdString(File("two.bmp")))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QApplication::processEvents();
    // two.bmp is open already, and dropping it opens it again in a window of its own.
    EXPECT_EQ(window->ImageWindows().size(), 3);
}

TEST_F(FirstMinutesTest, RotateMenuFollowsItsItemsAndPopupZoomCentres) {
    Open(400, 300);
    auto* rotate = window->menuBar()->findChild<QMenu*>("mnRotate");
    ASSERT_NE(rotate, nullptr);
    EXPECT_TRUE(rotate->menuAction()->isEnabled()); // its items work with an image open

    TfrmMDIChild* child = window->ActiveImageWindow();
    // At scale 1 an image point is the viewport point plus the scroll offsets, which the next step
    // relies on.
    child->SetScale(1);
    // Right-click at image point (300, 200), then "Zoom In" > "16:1".
    const QPoint at = QPoint(300, 200) - QPoint(child->horizontalScrollBar()->value(),
                                                child->verticalScrollBar()->value());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, child->viewport()->mapToGlobal(at));
    QApplication::sendEvent(child->viewport(), &event);
    auto* zoomIn = child->findChild<QMenu*>("mnZoomIn");
    ASSERT_NE(zoomIn, nullptr);
    // The last entry of the submenu is the largest zoom, so adding one after it changes what this
    // test triggers.
    zoomIn->actions().last()->trigger();
    EXPECT_EQ(child->Scale(), 16);
    const QPoint middle(child->viewport()->width() / 2, child->viewport()->height() / 2);
    const QPoint shown = child->ClientToImage(child->viewport()->mapToGlobal(middle));
    // The point (300, 200) lies away from the picture's middle at (200, 150), so a zoom about the
    // middle would fail. Four image pixels are 64 screen pixels at 16:1.
    EXPECT_NEAR(shown.x(), 300, 4);
    EXPECT_NEAR(shown.y(), 200, 4);
}

TEST(JpegQualityDialog, KeyboardMovesTheQualityAndNoMinimiseButton) {
    TJPEGOptions dialog;
    dialog.SetQuality(50);
    auto* bar = dialog.findChild<QScrollBar*>("scbQuality");
    ASSERT_NE(bar, nullptr);
    // A scroll bar takes no keyboard focus by default, so the dialog has to ask for it.
    EXPECT_EQ(bar->focusPolicy(), Qt::StrongFocus);
    struct Case {
        Qt::Key key;
        int quality;
    };
    // The keys build on each other: from 50, Right gives 51, Page Up 61, Left 60, Page Down 50 and
    // End 100. Changing the order changes the expected values.
    for (Case c : {Case{Qt::Key_Right, 51},
                   {Qt::Key_PageUp, 61},
                   {Qt::Key_Left, 60},
                   {Qt::Key_PageDown, 50},
                   {Qt::Key_End, 100}}) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        EXPECT_EQ(dialog.Quality(), c.quality) << c.key;
    }
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
}

} // namespace
