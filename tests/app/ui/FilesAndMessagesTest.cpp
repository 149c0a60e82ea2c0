// Finding the files (Open Recent, the open dialog's preview) and the messages that say what went
// wrong and what to do next.
#include "app/ui/FileCommands.h"
#include "app/ui/ImagePreview.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/QtDialogs.h"
#include "base/ToolKind.h"
#include "image/BmpFile.h"
#include "regions/RefRegionList.h"
#include "support/FrameFixture.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

class FilesAndMessagesTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        window->Config.PromptToSave = 0;
        window->Config.ProgressDelay = 59;
    }
    std::string WriteBmp(const std::string& name, int width = 40, int height = 30) {
        const std::string file = folder.File(name);
        std::unique_ptr<TDIBImage> image = MakeImage(width, height);
        EXPECT_EQ(WriteBitmapFile(file, image->Header, image->Bits), 0);
        return file;
    }
    QMenu* RecentMenu() {
        auto* menu = window->findChild<QMenu*>("mnOpenRecent");
        if (menu) emit menu->aboutToShow();
        return menu;
    }
    // The files the menu lists, from the items' status tips.
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        if (QMenu* menu = RecentMenu())
            for (QAction* item : menu->actions())
                if (!item->statusTip().isEmpty() && item->statusTip().startsWith('/'))
                    names.push_back(item->statusTip().toStdString());
        return names;
    }
    QAction* Item(const std::string& file) {
        for (QAction* item : RecentMenu()->actions())
            if (item->statusTip().toStdString() == file) return item;
        return nullptr;
    }
};

} // namespace

TEST_F(FilesAndMessagesTest, OpenRecentListsOpenedAndSavedFilesAndDropsMissingOnes) {
    ASSERT_NE(RecentMenu(), nullptr);
    EXPECT_TRUE(Listed().empty());
    const std::string one = WriteBmp("one.bmp"), two = WriteBmp("two & more.bmp");
    ASSERT_TRUE(window->FileCommands().OpenImageFile(one));
    ASSERT_TRUE(window->FileCommands().OpenImageFile(two));
    const std::string saved = folder.File("saved.bmp");
    ASSERT_TRUE(window->FileCommands().SaveImageFile(window->ActiveImageWindow(), saved));
    EXPECT_EQ(Listed(), (std::vector<std::string>{saved, two, one}));
    // "&" in a name is shown, not taken for the item's key.
    EXPECT_TRUE(Item(two)->text().contains("two && more.bmp"));
    // The tool tip tells the folder; a name that repeats shows the folders that tell it apart.
    EXPECT_EQ(Item(one)->toolTip().toStdString(), folder.Path().string());
    std::filesystem::create_directory(folder.File("other"));
    const std::string namesake = WriteBmp("other/one.bmp");
    ASSERT_TRUE(window->FileCommands().OpenImageFile(namesake));
    EXPECT_TRUE(Item(namesake)->text().endsWith("…/other/one.bmp"))
        << Item(namesake)->text().toStdString();
    EXPECT_FALSE(Item(one)->text().endsWith("  one.bmp")) << Item(one)->text().toStdString();
    window->CloseAllImages();
    RecentMenu()->findChild<QAction*>("mnClearRecent")->trigger();
    ASSERT_TRUE(window->FileCommands().OpenImageFile(one));
    ASSERT_TRUE(window->FileCommands().OpenImageFile(two));
    ASSERT_TRUE(window->FileCommands().SaveImageFile(window->ActiveImageWindow(), saved));
    // The list is a file of its own beside the configuration, which keeps its fixed layout.
    EXPECT_TRUE(std::filesystem::exists(folder.File("RecentFiles.txt")));

    // Choosing an item opens the file.
    window->CloseAllImages();
    Item(one)->trigger();
    ASSERT_EQ(window->ImageWindows().size(), 1);
    EXPECT_EQ(window->ActiveImageWindow()->Document().FileName, one);
    EXPECT_EQ(Listed().front(), one);

    // A file that has gone is taken off the list with a message, and nothing opens.
    std::filesystem::remove(two);
    Item(two)->trigger();
    EXPECT_EQ(dialogs->OnlyMessage(),
              "File " + two + " not found. It has been removed from the recent files.");
    EXPECT_EQ(window->ImageWindows().size(), 1);
    EXPECT_EQ(Listed(), (std::vector<std::string>{one, saved}));

    // Ten at most, and "Clear list" empties it.
    for (int i = 0; i < 12; ++i)
        window->FileCommands().OpenImageFile(WriteBmp("n" + std::to_string(i) + ".bmp", 4, 4));
    EXPECT_EQ(Listed().size(), 10u);
    RecentMenu()->findChild<QAction*>("mnClearRecent")->trigger();
    EXPECT_TRUE(Listed().empty());
}

TEST_F(FilesAndMessagesTest, OpenDialogPreviewsTheSelectedImageWithItsSize) {
    const std::string file = WriteBmp("photo.bmp", 300, 120);
    std::unique_ptr<QFileDialog> dialog =
        MakeImageFileDialog(nullptr, false, folder.Path().string());
    auto* preview = dialog->findChild<TImagePreview*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(
        MakeImageFileDialog(nullptr, true, folder.Path().string())->findChild<TImagePreview*>(),
        nullptr); // the save dialog has none
    preview->ShowFile(QString::fromStdString(file));
    ASSERT_TRUE(WaitFor([&] { return preview->HasPicture(); }));
    // A picture of the dialog for a person to look at, where TINTWISE_SCREENSHOTS names a folder.
    if (const char* to = std::getenv("TINTWISE_SCREENSHOTS")) {
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        QApplication::processEvents();
        dialog->grab().save(QString("%1/open-dialog.png").arg(to));
        dialog->hide();
    }
    EXPECT_TRUE(preview->SizeText().startsWith("300 × 120 pixels, "))
        << preview->SizeText().toStdString();
    // A folder or nothing clears it; a file that is no picture shows no picture but its size.
    preview->ShowFile(QString::fromStdString(folder.Path().string()));
    EXPECT_FALSE(preview->HasPicture());
    std::ofstream(folder.File("note.jpg")) << "not a picture";
    preview->ShowFile(QString::fromStdString(folder.File("note.jpg")));
    ASSERT_TRUE(WaitFor([&] { return !preview->SizeText().isEmpty(); }));
    EXPECT_FALSE(preview->HasPicture());
    EXPECT_FALSE(preview->SizeText().contains("pixels"));

    // The detail view's size column holds a long size.
    auto* details = dialog->findChild<QTreeView*>();
    ASSERT_NE(details, nullptr);
    EXPECT_GE(details->header()->sectionSize(1),
              details->fontMetrics().horizontalAdvance("1023.99 MiB"));
}

TEST_F(FilesAndMessagesTest, FilesThatAreNoPicturesSayWhy) {
    // A folder and a pipe with an image's name are there, but are not regular files; reading the
    // pipe would wait for ever.
    std::filesystem::create_directory(folder.File("folder.jpg"));
    ASSERT_EQ(mkfifo(folder.File("pipe.bmp").c_str(), 0600), 0);
    for (const char* name : {"folder.jpg", "pipe.bmp"}) {
        dialogs->messages.clear();
        EXPECT_FALSE(window->FileCommands().OpenImageFile(folder.File(name)));
        EXPECT_EQ(dialogs->OnlyMessage(),
                  "Cannot open " + folder.File(name) + ": it is not a regular file.");
    }
    // A picture too large to hold says so with its size, not "Out of memory.".
    TBitmapInfoHeader h;
    h.biWidth = 100000;
    h.biHeight = 100000;
    std::vector<uint8_t> bytes(14 + 40, 0);
    bytes[0] = 'B', bytes[1] = 'M', bytes[10] = 54;
    std::memcpy(bytes.data() + 14, &h, 40);
    std::ofstream(folder.File("huge.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    dialogs->messages.clear();
    EXPECT_FALSE(window->FileCommands().OpenImageFile(folder.File("huge.bmp")));
    EXPECT_EQ(dialogs->OnlyMessage(),
              "The file huge.bmp cannot be opened: the picture is too large: 100000 × 100000 "
              "pixels.");
    EXPECT_TRUE(window->ImageWindows().isEmpty());
}

TEST_F(FilesAndMessagesTest, PasteWithoutAnImageOnTheClipboardSaysSo) {
    QApplication::clipboard()->setText("just words");
    QApplication::processEvents();
    QAction* paste = window->findChild<QAction*>("mnPasteImage");
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->isEnabled()); // Ctrl+V reaches the command, which explains
    paste->trigger();
    EXPECT_EQ(dialogs->OnlyMessage(),
              "The clipboard holds no image to paste. Copy an image in this or another program "
              "first.");
    EXPECT_TRUE(window->ImageWindows().isEmpty());
}

TEST_F(FilesAndMessagesTest, StartWithNothingToCorrectSaysHowAndMakesNoWindow) {
    window->Config.AutoCorrection = 0;
    window->Config.CreateNewWindow = 1;
    window->OpenNewImage(MakeImage(40, 30));
    auto* start = window->findChild<QAbstractButton*>("btStart");
    ASSERT_NE(start, nullptr);
    start->click();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, "Information");
    EXPECT_NE(dialogs->messages[0].text.find("switch Auto on"), std::string::npos);
    EXPECT_EQ(window->ImageWindows().size(), 1);
    EXPECT_FALSE(window->IsBusy());
}

// An internal area on a plain patch warns before the correction; in place, a question in the
// middle of the operation keeps the copy it writes into, so Yes gives one undoable step with the
// corrected pixels and No leaves the picture as it was.
TEST_F(FilesAndMessagesTest, AUniformInternalAreaWarnsAndTheAnswerIsKept) {
    window->Config.CreateNewWindow = 0;
    for (bool yes : {false, true}) {
        dialogs->messages.clear();
        window->CloseAllImages();
        TfrmMDIChild* child = window->OpenNewImage(MakeImage(60, 40));
        auto area = std::make_unique<TRefRegion>();
        area->Kind = rkInternalArea;
        area->Rect = {10, 10, 20, 20};
        {
            TImageDocument::TChange change = child->Document().BeginChange("plain");
            for (int y = 10; y < 20; ++y)
                for (int x = 10; x < 20; ++x)
                    change.Image().TopRow(y)[3 * x] = 120,
                                                 change.Image().TopRow(y)[3 * x + 1] = 130,
                                                 change.Image().TopRow(y)[3 * x + 2] = 140;
            change.Commit();
        }
        child->Document().Areas.Add(std::move(area));
        const std::shared_ptr<const TDIBImage> before = child->Document().Snapshot();
        dialogs->yesNoAnswers = {yes};
        dialogs->yesNoCancelAnswers = {TAnswer::No, TAnswer::No};
        window->findChild<QAbstractButton*>("btStart")->click();
        ASSERT_GE(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].kind, "Warning question");
        EXPECT_EQ(child->Document().UndoSteps(), yes ? 2 : 1);
        EXPECT_EQ(child->Document().Snapshot() == before, !yes);
        EXPECT_FALSE(window->IsBusy());
    }
}

TEST_F(FilesAndMessagesTest, ToolHintsSayWhatTheToolsAreFor) {
    window->OpenNewImage(MakeImage(40, 30));
    window->SelectTool(tkCutFragment);
    EXPECT_NE(window->StatusHint()->text().indexOf("press Start to cut"), -1);
    auto* eyedropper = window->findChild<QAbstractButton*>("tbEyedropper");
    ASSERT_NE(eyedropper, nullptr);
    EXPECT_TRUE(eyedropper->toolTip().contains("status bar"));
    EXPECT_TRUE(eyedropper->toolTip().contains("\"Extract new color from image\""));
}
