/*
 * Drives the main frame the way a user would, through its tools, commands, clipboard and close
 * requests, and checks the resulting windows, messages and files. The fixture tests share the
 * frame `window`, the scripted `dialogs` and the temporary `folder`. Answers for a question must
 * be queued before the action that asks it, and the recorded messages are read afterwards.
 * Config.PromptToSave decides whether an unsaved image asks before it closes, so tests about
 * something else set it to 0 before closing. Code that changes a document directly must call
 * UpdateCommands before it looks at the enabled state of a command. The rule function behind that
 * state is also tested by itself, without a frame.
 */
#include "app/ui/MainWindow.h"
#include "app/ui/FileCommands.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/ProgressForm.h"
#include "base/ui/CommandTable.h"
#include "correction/ui/ColCorParam.h"
#include "correction/ui/CollectionCommands.h"
#include "geometry/ui/GeometryCommands.h"
#include "image/BmpFile.h"
#include "support/FrameFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Adds two lookups to the shared frame fixture, so that the tests can refer to the status hint and
// to buttons by object name.
class MainWindowTest : public FrameFixture {
  protected:
    std::string Hint() const { return window->StatusHint()->text().toStdString(); }
    // Searches all descendants of the frame by object name and gives null when no button has that
    // name, which StartsWithItsControls relies on to report a missing one.
    QAbstractButton* Button(const char* name) const {
        return window->findChild<QAbstractButton*>(name);
    }
};

TEST_F(MainWindowTest, StartsWithItsControls) {
    EXPECT_EQ(window->windowTitle(), "Tintwise 3.86");
    // EXPECT rather than ASSERT lets the loop run on after a missing control, so one run names all
    // that are absent.
    for (const char* name :
         {"tbOpen",        "tbSaveAs",      "tbZoomIn",        "tbZoomOut",      "tbZoom1to1",
          "tbEyedropper",  "tbCutFragment", "tbInternalArea",  "tbExternalArea", "btDeleteAreas",
          "btNextWindow",  "btTile",        "btCloseAll",      "btWhite",        "btBlack",
          "btGray",        "btFromImage",   "btSelectRegions", "btStart",        "btRepeat",
          "tbInformation", "tbMakeExample"})
        EXPECT_NE(Button(name), nullptr) << name;
    EXPECT_FALSE(Button("tbZoomIn")->isEnabled()); // no image yet
}

// The tool can be chosen before any image is open, but its hint stays blank until a window exists.
// Opening the image then shows the hint of the tool already selected, without a second SelectTool.
// A tool without a hint, here the eyedropper, must clear the text of the one before it.
TEST_F(MainWindowTest, ToolHintChangesOnlyWithAnImageWindow) {
    window->SelectTool(tkZoomOut);
    EXPECT_EQ(Hint(), "");
    window->OpenNewImage(MakeImage(20, 10));
    EXPECT_EQ(Hint(), "Click image to zoom out.");
    window->SelectTool(tkRefWhite);
    EXPECT_EQ(Hint(),
              "Click and drag to select a region; click on the label to make a region active.");
    // Tool buttons exclude each other: choosing a new tool has to release the button of the last
    // one, also when the choice comes from code and not from a click.
    EXPECT_TRUE(Button("btWhite")->isChecked());
    EXPECT_FALSE(Button("tbZoomOut")->isChecked());
    window->SelectTool(tkEyedropper);
    EXPECT_EQ(Hint(), "");
    EXPECT_FALSE(Button("btWhite")->isChecked());
}

// Names and WindowNumber count from 0, so the second window is "New 1" with number 1, and the
// cascade puts it 22 pixels right of and below the corner.
TEST_F(MainWindowTest, NewWindowsAreNumberedAndCascaded) {
    TfrmMDIChild* first = window->OpenNewImage(MakeImage(20, 10));
    TfrmMDIChild* second = window->OpenNewImage(MakeImage(20, 10));
    EXPECT_EQ(first->Document().FileName, "New 0");
    EXPECT_EQ(second->Document().FileName, "New 1");
    EXPECT_EQ(second->Document().WindowNumber, 1);
    EXPECT_EQ(second->parentWidget()->pos(), QPoint(22, 22));
    // The "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it literally,
    // while on screen it becomes a star or nothing depending on isWindowModified().
    EXPECT_EQ(first->windowTitle(), "New 0 (1:1)[*]");
    EXPECT_TRUE(first->isWindowModified());
    // Both images are unsaved. With the prompt off they close without a question, so no answer has
    // to be queued.
    window->Config.PromptToSave = 0;
    ASSERT_TRUE(window->CloseAllImages());
    // All closed: the numbering starts again.
    EXPECT_EQ(window->OpenNewImage(MakeImage(20, 10))->Document().FileName, "New 0");
}

// A Cancel ends the whole command. The saved window would have closed without asking, yet it stays
// too, because the active window is handled first and its refusal stops the rest.
TEST_F(MainWindowTest, CloseAllStopsAtARefusingWindow) {
    window->Config.PromptToSave = 1;
    window->OpenNewImage(MakeImage(20, 10))->Document().MarkSaved();
    window->OpenNewImage(MakeImage(20, 10)); // unsaved and active: asked first, answers Cancel
    dialogs->yesNoCancelAnswers = {TAnswer::Cancel};
    EXPECT_FALSE(window->CloseAllImages());
    QApplication::processEvents();
    ASSERT_EQ(window->ImageWindows().size(), 2);
    EXPECT_EQ(window->ActiveImageWindow()->Document().FileName, "New 1");
    EXPECT_EQ(dialogs->messages.back().text, "Tintwise 3.86: Save [New 1] before closing?");
}

// The questions asked so far, each with the name of the window in front when it was asked.
std::vector<std::string> Questions(const ScriptedDialogs& dialogs) {
    std::vector<std::string> texts;
    // Other kinds of message, such as warnings, are left out, so the result holds just the
    // questions in the order they were asked.
    for (const auto& m : dialogs.messages)
        if (m.kind == "Question") texts.push_back(m.text);
    return texts;
}

// CloseAllImages closes each window as soon as it agrees: New 0 answers No and is gone, the next
// one cancels, and two of the three remain. Shutdown behaves differently, see the next test.
TEST_F(MainWindowTest, CloseAllAsksTheActiveWindowFirst) {
    window->Config.PromptToSave = 1;
    TfrmMDIChild* a = window->OpenNewImage(MakeImage(20, 10));
    window->OpenNewImage(MakeImage(20, 10));
    window->OpenNewImage(MakeImage(20, 10));
    // The MDI area activates sub-window frames, not their contents, so the frame is reached as the
    // image window's parent. Without this call the window opened last would be in front and be
    // asked first.
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    dialogs->yesNoCancelAnswers = {TAnswer::No, TAnswer::Cancel};
    EXPECT_FALSE(window->CloseAllImages());
    QApplication::processEvents();
    ASSERT_EQ(window->ImageWindows().size(), 2);
    const auto asked = Questions(*dialogs);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Tintwise 3.86: Save [New 0] before closing?");
    // The window that refused is the one in front.
    const std::string refused = asked[1].substr(asked[1].find('[') + 1, 5);
    // The name was cut out of the question itself, five characters after the bracket as in "New 1"
    // or "New 2", so the test leaves open which of the two remaining windows is asked second.
    EXPECT_EQ(window->ActiveImageWindow()->Document().FileName, refused);
}

// Shutdown works in two passes: first it asks the unsaved windows, and it closes images only when
// all have agreed. A window that answered No therefore survives when a later one cancels, unlike
// in CloseAllImages.
TEST_F(MainWindowTest, ShutdownClosesNothingUntilEveryWindowAgreed) {
    window->Config.PromptToSave = 1;
    TfrmMDIChild* a = window->OpenNewImage(MakeImage(20, 10));
    TfrmMDIChild* b = window->OpenNewImage(MakeImage(20, 10));
    window->OpenNewImage(MakeImage(20, 10))->Document().MarkSaved(); // asks nothing
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
    // "No" for the active one, "Cancel" for the next: nothing is closed, the program runs on.
    dialogs->yesNoCancelAnswers = {TAnswer::No, TAnswer::Cancel};
    EXPECT_FALSE(window->close());
    QApplication::processEvents();
    EXPECT_EQ(window->ImageWindows().size(), 3);
    EXPECT_EQ(Questions(*dialogs),
              (std::vector<std::string>{"Tintwise 3.86: Save [New 1] before closing?",
                                        "Tintwise 3.86: Save [New 0] before closing?"}));
    EXPECT_EQ(window->ActiveImageWindow(), a); // brought to the front when asked
    // The configuration is written only by a shutdown that goes through, so a refused one must
    // leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.File("Tintwise.cfg")));

    // Asked again, each window answers once more, and only then all of them close.
    dialogs->messages.clear();
    // The No given in the first attempt is not remembered. Two answers are needed for three
    // windows, because the saved one asks nothing.
    dialogs->yesNoCancelAnswers = {TAnswer::No, TAnswer::No};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(Questions(*dialogs).size(), 2u);
    QApplication::processEvents();
    EXPECT_TRUE(window->ImageWindows().isEmpty());
}

// A long operation lets events in while it runs, so a close request can arrive in the middle of
// it. Closing then would take the image away from under the running code, so the frame must refuse
// until EndProgress.
TEST_F(MainWindowTest, RefusesToCloseWhileAnOperationRuns) {
    window->Config.PromptToSave = 0;
    window->Config.ProgressDelay = 0;
    window->OpenNewImage(MakeImage(20, 10));
    BeginProgress("Writing photo.bmp", true);
    // The window manager's close arrives while the progress callback lets events in.
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    // The zero timer fires during this call, when the callback handles pending events. The result
    // stays true: the refused close does not cancel the operation either.
    EXPECT_TRUE(ProgressCallback(0.5f));
    EXPECT_TRUE(window->isVisible());
    // A direct close between two callbacks must be refused as well, not just one that arrives
    // while events are being handled.
    EXPECT_FALSE(window->close());
    QApplication::processEvents();
    EXPECT_EQ(window->ImageWindows().size(), 1);
    EndProgress();
    // The same call succeeds once the progress has ended, which shows that the running operation
    // was the reason for the refusals.
    EXPECT_TRUE(window->close());
}

// Goes through the answers to the save question. Yes closes the window only if a file was really
// written; a cancelled file dialog or a name with an unknown extension keeps it open, so the image
// is not lost.
TEST_F(MainWindowTest, SaveQuestionAnswers) {
    window->Config.PromptToSave = 1;
    struct Case {
        TAnswer answer;
        std::string fileName; // chosen in the save dialog; "" cancels it
        bool closes;
    };
    for (const Case& c : {Case{TAnswer::No, "", true}, Case{TAnswer::Cancel, "", false},
                          Case{TAnswer::Yes, "", false}, // the save was cancelled: keep it
                          Case{TAnswer::Yes, folder.File("kept.xyz"), false}, // nothing written
                          Case{TAnswer::Yes, folder.File("saved.bmp"), true}}) {
        TfrmMDIChild* child = window->OpenNewImage(MakeImage(20, 10));
        // Both lists are assigned, not appended to, so an answer left unused by one case, such as
        // the file name after a No, cannot reach the next.
        dialogs->yesNoCancelAnswers = {c.answer};
        dialogs->fileNameAnswers = {c.fileName};
        // close() on the sub-window goes through the same question as its close button and returns
        // false when the window stays.
        const bool closed = child->parentWidget()->close();
        EXPECT_EQ(closed, c.closes) << int(c.answer) << " " << c.fileName;
        // A window that refused is closed here with the prompt off, so the next case starts
        // without it and asks exactly one question. The prompt is then switched on again for that
        // case.
        if (!closed) {
            window->Config.PromptToSave = 0;
            child->parentWidget()->close();
            window->Config.PromptToSave = 1;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(folder.File("saved.bmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("kept.xyz")));
}

// The extension alone decides how a file is read or written, and its case does not matter:
// "PHOTO.BMP" opens like a lower-case name.
TEST_F(MainWindowTest, OpenAndSaveByExtension) {
    auto image = MakeImage(7, 5);
    const std::string upper = folder.File("PHOTO.BMP");
    ASSERT_EQ(WriteBitmapFile(upper, image->Header, image->Bits), 0);

    ASSERT_TRUE(window->FileCommands().OpenImageFile(upper));
    TfrmMDIChild* opened = window->ActiveImageWindow();
    ASSERT_NE(opened, nullptr);
    // An image read from a file starts as saved, in contrast to a new or pasted one, which would
    // ask before closing.
    EXPECT_TRUE(opened->Document().Saved());
    EXPECT_TRUE(SamePixels(opened->Image(), *image));
    EXPECT_EQ(opened->windowTitle(), "PHOTO.BMP (1:1)[*]");
    EXPECT_FALSE(opened->isWindowModified());

    // An unknown extension reads nothing and says which types open.
    std::filesystem::copy_file(upper, folder.File("photo.png"));
    // The file is a valid bitmap copied under another name. Its refusal shows that the name is
    // judged and not the content.
    EXPECT_FALSE(window->FileCommands().OpenImageFile(folder.File("photo.png")));
    // rfind with position 0 can match only at the start, so this is a prefix test; the list of
    // types after the colon may change freely.
    EXPECT_EQ(dialogs->OnlyMessage().rfind("Cannot open " + folder.File("photo.png") + ":", 0), 0u);
    EXPECT_EQ(window->ImageWindows().size(), 1);

    // The earlier message is removed so that the next check sees the one about the missing file by
    // itself.
    dialogs->messages.clear();
    EXPECT_FALSE(window->FileCommands().OpenImageFile(folder.File("missing.bmp")));
    EXPECT_EQ(dialogs->OnlyMessage(), "File " + folder.File("missing.bmp") + " not found.");

    // Marked as changed first, since otherwise Saved() would be true already and prove nothing
    // about the save.
    opened->Document().MarkChanged();
    const std::string copy = folder.File("copy.bmp");
    ASSERT_TRUE(window->FileCommands().SaveImageFile(opened, copy));
    EXPECT_TRUE(opened->Document().Saved());
    EXPECT_EQ(opened->Document().FileName, copy);
    // A successful save also remembers the folder, with a slash at the end, as the folder for
    // images.
    EXPECT_EQ(window->Config.ImagesFolder, folder.Path().string() + "/");
    // A refused save must leave the document's name at the last file actually written.
    EXPECT_FALSE(window->FileCommands().SaveImageFile(opened, folder.File("copy.png")));
    EXPECT_EQ(opened->Document().FileName, copy);
}

// A row of 13 pixels takes 39 bytes, not a multiple of four, so a mistake with the padding of
// bitmap rows would show up as differing pixels. A width of 20 gives 60 bytes and would hide it.
TEST_F(MainWindowTest, CopyThenPasteKeepsEveryPixel) {
    window->OpenNewImage(MakeImage(13, 9, 3));
    window->FileCommands().CopyImage();
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
    window->FileCommands().PasteImage();
    QList<TfrmMDIChild*> windows = window->ImageWindows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[1]->Document().FileName, "New 1");
    EXPECT_TRUE(SamePixels(windows[0]->Image(), windows[1]->Image()));
}

// Limits the process's address space to what it uses now plus `headroom` bytes, for its lifetime.
class AddressSpaceLimit {
  public:
    // The first number in /proc/self/statm is the process's total virtual size in pages. With
    // 4096-byte pages, 100000 of them and a headroom of 64 << 20 give 409600000 + 67108864 =
    // 476708864 bytes. Only the soft limit is lowered, because an unprivileged process could not
    // raise a lowered hard limit again. The limit holds for the whole process, all its threads
    // included.
    explicit AddressSpaceLimit(long headroom) {
        getrlimit(RLIMIT_AS, &saved_);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limit = saved_;
        limit.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + headroom);
        setrlimit(RLIMIT_AS, &limit);
    }
    // Puts the old limit back at the end of the scope, so that later allocations, those of the
    // checks included, are not affected.
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }

  private:
    rlimit saved_{};
};

// An allocation that fails inside a command must end as a message to the user, with the frame
// usable again and the open image kept, not as the end of the program.
TEST_F(MainWindowTest, CommandRunningOutOfMemoryEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address space limit cannot work beside the sanitizer's shadow memory";
#endif
    // 120 MB of pixels; copying them needs as much again, more than the process may have.
    window->OpenNewImage(MakeImage(8000, 5000));
    QAction* copy = window->findChild<QAction*>("mnCopyImage");
    ASSERT_NE(copy, nullptr);
    // Once without the limit, so that the worker threads the copy uses already run: a thread
    // started under the limit cannot get its stack, and the thread libraries end the process
    // then rather than report it.
    copy->trigger();
    // The unlimited copy has to succeed silently; a message here would be mistaken for the one
    // expected below.
    ASSERT_TRUE(dialogs->messages.empty());
    {
        // 64 << 20 is 67108864 bytes, well below the 120000000 the second copy asks for, but
        // enough for the small allocations that showing the message needs. The inner braces lift
        // the limit before the results are checked.
        AddressSpaceLimit limit(64 << 20);
        copy->trigger();
    }
    EXPECT_EQ(dialogs->OnlyMessage(), "Out of memory.");
    EXPECT_EQ(window->ImageWindows().size(), 1);
    // Commands disable the frame while they run, so a failure that skipped the clean-up would
    // leave it disabled.
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(MainWindowTest, PastesAPictureFromAnotherProgram) {
    // Half opaque red, half transparent: the transparent half comes out white.
    QImage picture(4, 2, QImage::Format_ARGB32);
    // The fill makes all pixels transparent, and the loop then paints columns 0 and 1 red, leaving
    // columns 2 and 3 to be turned white.
    picture.fill(Qt::transparent);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            picture.setPixelColor(x, y, QColor(255, 0, 0));
    auto* data = new QMimeData;
    data->setImageData(picture);
    // The clipboard takes ownership of the mime data, so the test must not delete it.
    QApplication::clipboard()->setMimeData(data);
    window->FileCommands().PasteImage();
    TfrmMDIChild* pasted = window->ActiveImageWindow();
    ASSERT_NE(pasted, nullptr);
    // Pixels are three bytes in the order blue, green, red. Pixel x starts at byte 3 * x, so bytes
    // 0 and 2 belong to the red pixel at x = 0 and bytes 9 to 11 to the white one at x = 3.
    const uint8_t* row = pasted->Image().TopRow(1);
    EXPECT_EQ(row[0], 0);   // blue of red
    EXPECT_EQ(row[2], 255); // red
    EXPECT_EQ(row[9], 255); // white at x = 3
    EXPECT_EQ(row[10], 255);
    EXPECT_EQ(row[11], 255);
}

TEST_F(MainWindowTest, RefusesAnEightBitClipboardBitmap) {
    // An 8-bit bitmap file: 1 x 1 with a two-entry palette.
    std::vector<uint8_t> bmp(14 + 40 + 8 + 4, 0);
    // The buffer is a 14-byte file header, a 40-byte info header, two palette entries of 4 bytes
    // and one pixel row padded to 4 bytes: 66 bytes together. Numbers are little-endian and below
    // 256, so setting the lowest byte of each field is enough.
    bmp[0] = 'B', bmp[1] = 'M';
    // Offset of the pixels from the start of the file: 14 + 40 + 8 = 62.
    bmp[10] = 14 + 40 + 8;
    bmp[14] = 40;
    // Width 1, height 1, one plane and 8 bits per pixel; the last of these is what the paste must
    // refuse.
    bmp[18] = 1, bmp[22] = 1, bmp[26] = 1, bmp[28] = 8;
    bmp[46] = 2;
    auto* data = new QMimeData;
    // Offered as raw "image/bmp" bytes and not as a QImage, so the bit depth reaches the paste
    // code unchanged.
    data->setData("image/bmp",
                  QByteArray(reinterpret_cast<const char*>(bmp.data()), qsizetype(bmp.size())));
    QApplication::clipboard()->setMimeData(data);
    window->FileCommands().PasteImage();
    EXPECT_EQ(dialogs->OnlyMessage(), "Unsupported bit depth (not 24 bits).");
    EXPECT_TRUE(window->ImageWindows().isEmpty());
}

// Follows one operation from BeginProgress to EndProgress. The delay of 0 lets the progress window
// appear at the first callback, so the test need not wait for it.
TEST_F(MainWindowTest, ProgressDisablesTheMainWindow) {
    window->Config.ProgressDelay = 0;
    BeginProgress("Reading photo.bmp", true);
    EXPECT_TRUE(window->IsBusy());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_TRUE(ProgressCallback(0.25f));
    EXPECT_TRUE(window->ProgressForm()->isVisible());
    EXPECT_EQ(window->ProgressForm()->windowTitle(), "Reading photo.bmp");
    EXPECT_EQ(window->ProgressForm()->lbPercent->text(), "25%");
    // The click only records the wish to stop. The operation learns of it from the false returned
    // by its next ProgressCallback, and EndProgress is still called after that to enable the frame
    // again.
    window->ProgressForm()->btCancel->click();
    EXPECT_FALSE(ProgressCallback(0.5f));
    EndProgress();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->IsBusy());
    EXPECT_FALSE(window->ProgressForm()->isVisible());
}

TEST_F(MainWindowTest, WritesTheConfigurationAtShutdown) {
    window->Config.JpegQuality = 42;
    window->Config.PromptToSave = 0;
    window->OpenNewImage(MakeImage(20, 10));
    ASSERT_TRUE(window->close());
    const auto size = std::filesystem::file_size(folder.File("Tintwise.cfg"));
    // The file has 426 bytes of fixed size plus the characters of two strings. A 7-character image
    // folder and an empty collection name would make 433. A field added or resized changes this
    // sum and breaks the layout that existing files have.
    EXPECT_EQ(size,
              426 + window->Config.ImagesFolder.size() + window->Config.CollectionFile.size());
    TProgramConfiguration reread;
    LoadConfigurationFile(folder.File("Tintwise.cfg"), reread);
    EXPECT_EQ(reread.JpegQuality, 42);
}

// Taking a colour from an image adds it to the collection, selects it, marks the collection as
// modified and makes it the reference colour in the configuration.
TEST_F(MainWindowTest, ColourFromImageJoinsTheCollectionAndShutdownAsks) {
    // Red lies in the lowest byte, then green, then blue: 10 + 20 * 256 + 30 * 65536 = 1971210.
    window->ColorFromImage(10 | 20 << 8 | 30 << 16);
    TColorCollection& collection = window->CollectionCommands().Collection();
    ASSERT_EQ(collection.Count(), 1);
    EXPECT_EQ(collection.SelectedIndex(), 0);
    EXPECT_TRUE(collection.Modified);
    EXPECT_EQ(
        (std::tuple(window->Config.RefColorR, window->Config.RefColorG, window->Config.RefColorB)),
        std::tuple(10, 20, 30));

    dialogs->yesNoAnswers = {false};
    window->close();
    // No image is open, so the question about the collection is the only one. It was answered with
    // no, hence no collection file gets recorded.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "Collection was modified. Save it?");
    EXPECT_EQ(window->Config.CollectionFile, "");
}

// The button works as a switch and, unlike the image commands, is enabled without an image.
TEST_F(MainWindowTest, ParametersButtonShowsAndHidesTheParametersWindow) {
    auto* button = window->findChild<QPushButton*>("btParameters");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(window->ColCorParam()->isVisible());
    button->click();
    EXPECT_TRUE(window->ColCorParam()->isVisible());
    button->click();
    EXPECT_FALSE(window->ColCorParam()->isVisible());
}

} // namespace

// The enabled commands among a choice of them, in each state a user can bring the frame into.
TEST_F(MainWindowTest, CommandsFollowTheirEnablingRules) {
    // The order of this list matters: the loop below joins the enabled names in it, and each
    // expected string has to name them in the same order.
    const char* const watched[] = {"tbOpen",  "mnSaveAs", "tbSaveAs",     "mnCopyImage",
                                   "btStart", "btRepeat", "btNextWindow", "btDeleteAreas",
                                   "mnUndo",  "mnRedo",   "mnRotate90",   "btParameters",
                                   "mnExit",  "mnTile"};
    auto image = [this] { window->OpenNewImage(MakeImage(20, 10)); };
    // What one plain image enables. Next window needs a second image, deleting areas needs an
    // area, and undo and redo need a history, so these four are missing.
    const std::string all = "tbOpen mnSaveAs tbSaveAs mnCopyImage btStart btRepeat mnRotate90 "
                            "btParameters mnExit mnTile";
    const struct {
        const char* state;
        std::function<void()> enter;
        std::string enabled; // the watched commands that are enabled, in the order above
    } cases[] = {
        {"no image", [] {}, "tbOpen btParameters mnExit"},
        {"one image", image, all},
        {"two images",
         [&] {
             image();
             image();
         },
         "tbOpen mnSaveAs tbSaveAs mnCopyImage btStart btRepeat btNextWindow mnRotate90 "
         "btParameters mnExit mnTile"},
        {"recording",
         [&] {
             image();
             window->SetRecording(true);
         },
         "tbOpen mnCopyImage btStart btRepeat mnRotate90 btParameters mnExit mnTile"},
        {"cut tool",
         [&] {
             image();
             window->SelectTool(tkCutFragment);
         },
         "tbOpen mnSaveAs tbSaveAs mnCopyImage btStart mnRotate90 btParameters mnExit mnTile"},
        {"areas",
         [&] {
             image();
             // The area is put straight into the document, which bypasses the commands, so
             // UpdateCommands has to be called by hand.
             window->ActiveImageWindow()->Document().Areas.Add(std::make_unique<TRefRegion>());
             window->UpdateCommands();
         },
         "tbOpen mnSaveAs tbSaveAs mnCopyImage btStart btRepeat btDeleteAreas mnRotate90 "
         "btParameters mnExit mnTile"},
        {"rotated",
         [&] {
             image();
             window->GeometryCommands().mnRotate90Click();
         },
         "tbOpen mnSaveAs tbSaveAs mnCopyImage btStart btRepeat mnUndo mnRotate90 btParameters "
         "mnExit mnTile"},
        {"undone",
         [&] {
             image();
             window->GeometryCommands().mnRotate90Click();
             window->mnUndoClick();
         },
         "tbOpen mnSaveAs tbSaveAs mnCopyImage btStart btRepeat mnRedo mnRotate90 btParameters "
         "mnExit mnTile"},
    };
    // A rotation that opened a second window would also enable btNextWindow, which the last two
    // cases do not list.
    window->Config.CreateNewWindow = 0; // rotations in place
    for (const auto& c : cases) {
        // Each case starts from the same state: no images, no recording, no tool. Without the
        // reset the cut tool, for example, would keep btRepeat disabled in the "areas" case that
        // follows it.
        window->Config.PromptToSave = 0;
        window->CloseAllImages();
        window->SetRecording(false);
        window->SelectTool(tkNone);
        c.enter();
        QApplication::processEvents();
        std::string enabled;
        for (const char* name : watched) {
            // A watched name may belong to a menu item or to a button. The menu item is asked
            // first, and a name known to neither is an error in the list, not a disabled command.
            QAction* item = window->Commands().Action(name);
            QAbstractButton* button = window->Commands().Button(name);
            ASSERT_TRUE(item || button) << name;
            if (item ? item->isEnabled() : button->isEnabled())
                enabled += (enabled.empty() ? "" : " ") + std::string(name);
        }
        EXPECT_EQ(enabled, c.enabled) << c.state;
        // While a command runs, none other starts.
        const TWorkspace::TBusyScope busy(*window);
        // The busy scope lasts until the end of this round, so opening and even exiting are
        // disabled here, and the next case can enable them again.
        for (const char* name : watched) {
            QAction* item = window->Commands().Action(name);
            EXPECT_FALSE(item ? item->isEnabled() : Button(name)->isEnabled())
                << c.state << " busy: " << name;
        }
    }
}

// Checks the rule by itself on made-up states. Needs are bits that can be combined, and all of
// them must be met: in the last row the image is there but nothing can be undone, so the command
// stays disabled.
TEST(CommandRules, EachNeedAgainstTheStates) {
    TCommandState none, one, two;
    one.ActiveImage = two.ActiveImage = true;
    one.Windows = 1;
    two.Windows = 2;
    TCommandState clipboard = none;
    // Differs from the empty state in this one flag, so the two clipboard rows show its effect
    // alone; no window has to be open.
    clipboard.ClipboardImage = true;
    const struct {
        unsigned needs;
        TCommandState state;
        bool enabled;
    } cases[] = {
        {kNeedsNoImage, none, true},
        {kNeedsNoImage, one, false},
        {kNeedsTwoWindows, one, false},
        {kNeedsTwoWindows, two, true},
        {kNeedsClipboard, none, false},
        {kNeedsClipboard, clipboard, true},
        {kNeedsImage | kNeedsUndo, one, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandEnabled(c.needs, c.state), c.enabled)
            << c.needs << " with " << c.state.Windows << " windows";
}

// Example commands find the controls they act on by these codes.
TEST_F(MainWindowTest, AnchorCodesNameTheirControls) {
    // Position in this list plus 9 is the code, from 9 for tbOpen to 43 for btParameters. Code 37
    // is entry 28, cbAuto. Inserting or reordering a control would shift the codes after it, and
    // example commands would act on the wrong controls.
    const char* const controls[] = {"tbOpen",
                                    "tbSaveAs",
                                    "tbPrint",
                                    "tbPrintAll",
                                    "tbZoomIn",
                                    "tbZoom1to1",
                                    "tbZoomOut",
                                    "tbAdjustWindowSize",
                                    "tbZoomToFitWindow",
                                    "tbEyedropper",
                                    "tbCutFragment",
                                    "tbInternalArea",
                                    "tbExternalArea",
                                    "btDeleteAreas",
                                    "btStart",
                                    "btRepeat",
                                    "btNextWindow",
                                    "btTile",
                                    "btCloseAll",
                                    "tbInformation",
                                    "tbMakeExample",
                                    "cmbCreateNewImage",
                                    "btFromImage",
                                    "cmbImageOperation",
                                    "btSelectRegions",
                                    "btWhite",
                                    "btGray",
                                    "btBlack",
                                    "cbAuto",
                                    "page_Image",
                                    "page_Layer",
                                    "grboxGamma",
                                    "grboxLayerRange",
                                    "grboxLayerPasses",
                                    "btParameters"};
    for (int code = 9; code <= 43; ++code) {
        QWidget* control = window->AnchorControl(code);
        ASSERT_NE(control, nullptr) << code;
        EXPECT_EQ(control->objectName(), controls[code - 9]) << code;
        // window() gives the top-level widget that holds the control, so this fails for a control
        // that was created but never placed in the frame.
        EXPECT_EQ(control->window(), window.get()) << code; // laid out in the frame
    }
    // The codes just below and above the range give null rather than a neighbouring control.
    EXPECT_EQ(window->AnchorControl(8), nullptr);
    EXPECT_EQ(window->AnchorControl(44), nullptr);
}

// The budget of a document is the number of blocks times the bytes of one image. A 20 x 10 image
// has 20 * 10 * 3 = 600 bytes, so 5 blocks make 3000.
TEST_F(MainWindowTest, HistorySizeIsASettingBesideTheConfiguration) {
    TfrmMDIChild* open = window->OpenNewImage(MakeImage(20, 10)); // 600 bytes a block
    EXPECT_EQ(window->HistoryBlocks(), kAutomaticHistory);
    // The automatic budget depends on the memory of the machine, so the expected value is computed
    // and not written down as a number.
    EXPECT_EQ(open->Document().HistoryBudget(), AutomaticHistoryBudget(600, PhysicalMemoryBytes()));
    window->SetHistoryBlocks(5);
    EXPECT_EQ(open->Document().HistoryBudget(), 3000); // the open documents follow at once
    // The setting is stored as soon as it is made, not at shutdown.
    EXPECT_TRUE(std::filesystem::exists(folder.File("Tintwise.ini")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("Tintwise.cfg"))); // its layout is fixed

    // The next start reads it, and its documents keep that much.
    TfrmMDIParent next(folder.File("Tintwise.cfg"));
    // The second frame is given the same configuration path and finds the setting in the file
    // beside it, while the first is still open.
    EXPECT_EQ(next.HistoryBlocks(), 5);
    EXPECT_EQ(next.OpenNewImage(MakeImage(20, 10))->Document().HistoryBudget(), 3000);
    next.Config.PromptToSave = 0;
}

// The Auto box needs an open image that is not yet corrected and does not have both black and
// white reference regions. Each condition is changed separately, so that a failure points to the
// one at fault.
TEST_F(MainWindowTest, AutoWaitsForAnImageThatItCanStillCorrect) {
    QWidget* automatic = window->AnchorControl(37); // "Auto"
    EXPECT_FALSE(automatic->isEnabled());
    TfrmMDIChild* child = window->OpenNewImage(MakeImage(20, 10));
    EXPECT_TRUE(automatic->isEnabled());
    // Reference black and white together fix the correction themselves.
    for (uint8_t kind : {rkRefBlack, rkRefWhite}) {
        auto region = std::make_unique<TRefRegion>();
        region->Kind = kind;
        child->Document().Regions.Add(std::move(region));
    }
    window->UpdateCommands();
    EXPECT_FALSE(automatic->isEnabled());
    // The regions are cleared before the flag is set, so that Corrected alone must account for the
    // box being disabled.
    child->Document().Regions.Clear();
    child->Document().Image().Corrected = true; // a correction's result
    window->UpdateCommands();
    EXPECT_FALSE(automatic->isEnabled());
    // Taking the flag back enables the box again, which shows that the state is worked out anew at
    // each update and not latched.
    child->Document().Image().Corrected = false;
    window->UpdateCommands();
    EXPECT_TRUE(automatic->isEnabled());
}

// Other parts of the program add their commands from outside.
TEST_F(MainWindowTest, CommandsAddedFromOutsideFollowTheRulesToo) {
    // The handler below captures this counter by reference, so the counter has to outlive the last
    // use of the command.
    int played = 0;
    TCommand row;
    row.Item = "mnPlayNow";
    row.Menu = "mnExamples";
    row.Caption = "Play &now";
    row.Needs = kNeedsNoImage;
    row.Handler = [&] { ++played; };
    // Names the item in front of which the command goes. That item opens a group, so the new one
    // lands before the group's separator and becomes the end of the group above.
    row.Before = "mnShowPlayer";
    window->Commands().Add(row);
    // Adding the row is followed by an update, so that its need for no open image is applied to
    // the new item as to the built-in ones.
    window->UpdateCommands();
    QAction* maker = window->Commands().Action("mnShowMaker");
    QAction* play = window->Commands().Action("mnPlayNow");
    ASSERT_TRUE(maker->isEnabled());
    ASSERT_TRUE(play->isEnabled());
    play->trigger();
    EXPECT_EQ(played, 1);
    // Listed in its group, in front of the separator that opens the player's.
    const QList<QAction*> items = window->Commands().Menu("mnExamples")->actions();
    // indexOf gives -1 for an item that is not in the menu, so the check for more than 0 also
    // guards the accesses after it. The expected order is the new item, the separator, then
    // mnShowPlayer.
    const qsizetype at = items.indexOf(play);
    ASSERT_GT(at, 0);
    EXPECT_TRUE(items[at + 1]->isSeparator());
    EXPECT_EQ(items[at + 2], window->Commands().Action("mnShowPlayer"));
    // An image window is open: both wait, as the rule says.
    window->OpenNewImage(MakeImage(20, 10));
    EXPECT_FALSE(maker->isEnabled());
    EXPECT_FALSE(play->isEnabled());
}
