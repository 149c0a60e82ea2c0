// Saved corrections and the batch dialog in the real main window, offscreen.
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "batch/ui/CorrectionFileCommands.h"
#include "correction/PixelRoutines.h"
#include "correction/TestImages.h"
#include "correction/ui/CorrectionCommands.h"
#include "correction/ui/ReferencesDock.h"
#include "image/JpegFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

namespace {

// The single table set maps level v to 255 - v in blue, green and red alike, so 0 becomes 255 and
// 200 becomes 55. A test can therefore work out the corrected picture from the source bytes alone.
TCorrectionFile Inverting(int operation = ioCorrectImage) {
    TCorrectionFile c;
    c.Operation = operation;
    TCorrectionParams p;
    TTableSet t;
    for (int v = 0; v < 256; ++v)
        t.Blue[v] = t.Green[v] = t.Red[v] = uint8_t(255 - v);
    p.TableSets = {t};
    c.Remembered.ImageCorrection = p;
    c.Remembered.FilterBoxes = std::vector<TColorBox>{{0, 65535, 0, 65535, 0, 255}};
    return c;
}

// Copies ImageSize() bytes from Bits, the padding at the row ends included. The copy stays valid
// after the image is moved into a window or changed.
std::vector<uint8_t> Pixels(const TDIBImage& image) {
    return std::vector<uint8_t>(image.Bits, image.Bits + image.ImageSize());
}

// Each test runs against its own main window, whose settings file lies in a temporary folder.
// Questions and messages go to ScriptedDialogs, and the correction file names come from the queue
// `names`, so no test waits for a person.
class BatchUi : public testing::Test {
  protected:
    TempFolder folder;
    std::unique_ptr<TfrmMDIParent> window;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::deque<std::string> names; // the answers of the correction file dialogs

    void SetUp() override {
        window = std::make_unique<TfrmMDIParent>(folder.File("Tintwise.cfg"));
        window->show();
        QApplication::processEvents();
        dialogs = std::make_unique<ScriptedDialogs>();
        // The lambda reads the queue when the program asks, not now, so a test fills `names` just
        // before it triggers a menu item. Each question uses up one entry, and front() is called
        // only on a queue that holds one.
        window->CorrectionFileCommands().AskCorrectionName = [this](bool) {
            std::string name = names.empty() ? "" : names.front();
            if (!names.empty()) names.pop_front();
            return name;
        };
    }
    void TearDown() override {
        // PromptToSave is set to 0 while the window still exists. The scripted dialogs then go
        // before the window, the reverse of the order in SetUp.
        window->Config.PromptToSave = 0;
        dialogs.reset();
        window.reset();
    }
    // findChildren searches recursively, so submenus are covered as well as the top menus. The
    // caption must match exactly, mnemonic mark included, as in "E&xit"; the first match wins, and
    // nullptr means there is none.
    QAction* MenuItem(const char* caption) {
        for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
            for (QAction* a : menu->actions())
                if (a->text() == caption) return a;
        return nullptr;
    }
    // A failed ASSERT here leaves only this helper, not the calling test, which goes on to its own
    // checks. The enabled check matters because trigger() on a disabled action does nothing and
    // would hide the cause.
    void Trigger(const char* caption) {
        QAction* a = MenuItem(caption);
        ASSERT_NE(a, nullptr) << caption;
        ASSERT_TRUE(a->isEnabled()) << caption;
        a->trigger();
        // Slots connected directly have already run inside trigger(); this pass delivers what they
        // queued.
        QApplication::processEvents();
    }
};

TEST_F(BatchUi, ALoadedCorrectionIsWhatRepeatApplies) {
    std::string message;
    ASSERT_TRUE(SaveCorrectionFile(folder.File("inv.twcorr"), Inverting(), message));
    // Starts from another operation than the file's, so the later check for ioCorrectImage proves
    // that loading switched it.
    window->Config.ImageOperation = ioFilter;
    auto image = std::make_unique<TDIBImage>();
    testimg::Noise(*image, 30, 20, 7);
    // Taken before the image is moved into the window, since the pointer is empty afterwards.
    const std::vector<uint8_t> source = Pixels(*image);
    window->OpenNewImage(std::move(image));
    window->Config.CreateNewWindow = true;

    names = {folder.File("inv.twcorr")};
    Trigger("Load correction...");
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(window->Config.ImageOperation, ioCorrectImage);
    // The combo box lists the operations in the order of their constants, so its index can be
    // compared with ioCorrectImage directly.
    EXPECT_EQ(window->findChild<QComboBox*>("cmbImageOperation")->currentIndex(), ioCorrectImage);
    window->CorrectionCommands().btRepeatClick();
    QApplication::processEvents();
    // Two windows: the source and the corrected copy, because CreateNewWindow is set. The copy is
    // the active one, which is why its pixels are read next.
    ASSERT_EQ(window->ImageWindows().size(), 2);
    const std::vector<uint8_t> corrected = Pixels(window->ActiveImageWindow()->Image());
    ASSERT_EQ(corrected.size(), source.size());
    // Rows are padded to a multiple of 4 bytes: 30 pixels take 90 bytes, and (90 + 3) / 4 * 4
    // gives 92. The loop skips bytes 90 and 91 of each row, which hold no colour.
    const int stride = (30 * 3 + 3) / 4 * 4;
    for (size_t i = 0; i < source.size(); ++i)
        if (int(i % stride) < 30 * 3) {
            ASSERT_EQ(corrected[i], 255 - source[i]) << i;
        }

    // Saved again, it is the same correction.
    names = {folder.File("again.twcorr")};
    Trigger("Save correction...");
    EXPECT_TRUE(dialogs->messages.empty());
    // Compares the files byte for byte, so the writer must give the same output for a correction
    // that has been through a load.
    EXPECT_EQ(ReadWholeFile(folder.File("again.twcorr")), ReadWholeFile(folder.File("inv.twcorr")));
}

TEST_F(BatchUi, ALoadedMeasureEachFileCorrectionMeasuresTheActivePictureOnRepeat) {
    // A gray card at the same place in every frame, under a different cast in each.
    TCorrectionFile c;
    TMeasureEachFile m;
    // The bounds 4 and 14 match the loops in `frame`, which paint the pixels from 4 to 13 in both
    // directions.
    m.Regions = {{akRefGray, {4, 4, 14, 14}, 0, {}}};
    c.Measure = m;
    std::string message;
    ASSERT_TRUE(SaveCorrectionFile(folder.File("card.twcorr"), c, message)) << message;
    auto frame = [](int red, int green, int blue, int width = 40) {
        auto image = std::make_unique<TDIBImage>();
        testimg::Noise(*image, width, 30, 5);
        for (int y = 4; y < 14; ++y)
            for (int x = 4; x < 14; ++x)
                testimg::Set(*image, x, y, red, green, blue);
        // Computed last, because painting the card changes the pixels the points are taken from.
        ComputeWhiteBlackPoints(*image);
        return image;
    };
    window->Config.CreateNewWindow = true;
    names = {folder.File("card.twcorr")};
    Trigger("Load correction...");
    EXPECT_TRUE(dialogs->messages.empty());

    // The casts lean opposite ways: red 150 over blue 100, then red 100 under blue 160. Tables
    // kept from the first picture would push the second further from gray, so passing both shows
    // that each picture is measured anew.
    for (const TPixelColor cast : {MakeColor(150, 128, 100), MakeColor(100, 128, 160)}) {
        window->OpenNewImage(frame(cast.Red, cast.Green, cast.Blue));
        // Counted after the source is opened, so the one window added below can only be the
        // corrected copy.
        const int before = int(window->ImageWindows().size());
        window->CorrectionCommands().btRepeatClick();
        QApplication::processEvents();
        ASSERT_EQ(int(window->ImageWindows().size()), before + 1);
        // Pixel (8, 8) lies well inside the card. Neutral here means that red and blue end within
        // 2 levels of green.
        const TPixelColor card = testimg::Get(window->ActiveImageWindow()->Image(), 8, 8);
        EXPECT_LE(std::abs(card.Red - card.Green), 2) << int(cast.Red);
        EXPECT_LE(std::abs(card.Blue - card.Green), 2) << int(cast.Red);
        // The card's result is reported too.
        const TReferenceReport& report =
            static_cast<TReferencesDock*>(window->findChild<QDockWidget*>("ReferencesDock"))
                ->Report();
        ASSERT_EQ(report.Rows.size(), 1u);
        EXPECT_LT(report.Rows[0].DeltaE, 2.0);
    }

    // A picture too small for the card fails by name and opens nothing.
    window->OpenNewImage(frame(150, 128, 100, 10));
    const int before = int(window->ImageWindows().size());
    window->CorrectionCommands().btRepeatClick();
    QApplication::processEvents();
    EXPECT_EQ(int(window->ImageWindows().size()), before);
    // No message had come up before this repeat, so the one counted here belongs to it.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_NE(dialogs->messages[0].text.find("The region Gray"), std::string::npos);

    // Saved again, it still measures each file.
    names = {folder.File("again.twcorr")};
    Trigger("Save correction...");
    EXPECT_EQ(dialogs->messages.size(), 1u);
    // The file must still hold the region to measure, not the tables worked out for the last
    // picture.
    EXPECT_EQ(ReadWholeFile(folder.File("again.twcorr")),
              ReadWholeFile(folder.File("card.twcorr")));
}

TEST_F(BatchUi, ADamagedCorrectionFileChangesNothingAndSaysWhy) {
    // The braces hold nothing between them, so the file exists and can be read but lacks what a
    // correction needs. The error must name the file and mention the format.
    WriteWholeFile(folder.File("bad.twcorr"), {'{', '}'});
    names = {folder.File("bad.twcorr")};
    Trigger("Load correction...");
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, "Error");
    EXPECT_NE(dialogs->messages[0].text.find("bad.twcorr"), std::string::npos);
    EXPECT_NE(dialogs->messages[0].text.find("format"), std::string::npos);
    // The failed load must leave the remembered correction empty, which the save below relies on.
    EXPECT_FALSE(window->CorrectionCommands().Operations().Remembered.ImageCorrection);
    // Nothing remembered yet: nothing to save, and no file dialog.
    names = {folder.File("never.twcorr")};
    Trigger("Save correction...");
    // The count goes from 1 to 2: the refusal is a message of its own. The queued name would have
    // created never.twcorr had the file dialog been asked.
    EXPECT_EQ(dialogs->messages.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder.File("never.twcorr")));
}

TEST_F(BatchUi, TheDialogCorrectsFilesWhileTheProgramStaysUsable) {
    TempFolder in;
    for (int i = 0; i < 6; ++i) {
        TDIBImage image;
        testimg::Noise(image, 300, 200, uint32_t(i));
        ASSERT_EQ(WriteJpegFile(in.File("p" + std::to_string(i) + ".jpg"), image, 90),
                  TJpegStatus::jsOk);
    }
    WriteWholeFile(in.File("notes.txt"), {'x'});
    // This picture is open in the program but not part of the batch; its pixels are compared at
    // the end to show that the batch left it alone.
    auto open = std::make_unique<TDIBImage>();
    testimg::Noise(*open, 20, 20, 99);
    const std::vector<uint8_t> openPixels = Pixels(*open);
    window->OpenNewImage(std::move(open));
    // Sets the remembered correction directly, so this test does not depend on loading a file.
    window->CorrectionCommands().Operations().Remembered = Inverting().Remembered;
    window->Config.ImageOperation = ioCorrectImage;

    Trigger("Correct many files...");
    TBatchDialog* dialog = window->CorrectionFileCommands().Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    dialog->AddFolder(QString::fromStdString(in.Path().string()));
    // A path that does not exist is still listed and fails only when the batch reaches it. It
    // follows the 6 pictures, so its row is 6 and the list has 7.
    dialog->AddFiles({QString::fromStdString(in.File("gone.jpg"))});
    auto* list = dialog->findChild<QTreeWidget*>("lstFiles");
    ASSERT_EQ(list->topLevelItemCount(), 7); // the text file is not an image type
    TempFolder out;
    dialog->findChild<QLineEdit*>("edtOutputFolder")
        ->setText(QString::fromStdString(out.Path().string()));

    // The timer fires only while events are processed, so ticks above 0 mean that the loop ran
    // during the batch.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    ASSERT_TRUE(dialog->StartBatch());
    QElapsedTimer clock;
    clock.start();
    // Running() changes through events, so the loop must process them rather than sleep. The 60
    // second limit turns a hang into a failure.
    while (dialog->Running() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    ASSERT_FALSE(dialog->Running());
    EXPECT_GT(ticks, 0) << "the event loop kept turning";
    EXPECT_TRUE(window->isEnabled());

    EXPECT_EQ(dialog->Summary().Done, 6);
    EXPECT_EQ(dialog->Summary().Failed, 1);
    EXPECT_EQ(list->topLevelItem(6)->text(2).left(6), "failed");
    const QString summary = dialog->findChild<QPlainTextEdit*>("txtSummary")->toPlainText();
    EXPECT_TRUE(summary.startsWith("6 done, 0 skipped, 1 failed")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("gone.jpg"));
    // One output for each readable picture, with no leftover for gone.jpg.
    EXPECT_EQ(out.Names().size(), 6u);
    EXPECT_EQ(Pixels(window->ImageWindows().front()->Image()), openPixels);

    // A picture of the dialog for a person to look at: TINTWISE_SCREENSHOTS=<folder>.
    const QByteArray shots = qgetenv("TINTWISE_SCREENSHOTS");
    if (!shots.isEmpty()) dialog->grab().save(QString(shots) + "/batch-dialog.png");
}

TEST_F(BatchUi, QuittingDuringABatchAsksAndACancelLeavesTheRestNotStarted) {
    TempFolder in, out;
    QStringList files;
    // Pictures large enough that the rest of the batch cannot end while the test answers the
    // question, however busy the machine.
    for (int i = 0; i < 24; ++i) {
        TDIBImage image;
        testimg::Noise(image, 2400, 1600, uint32_t(i));
        const std::string name = in.File("p" + std::to_string(i) + ".jpg");
        ASSERT_EQ(WriteJpegFile(name, image, 90), TJpegStatus::jsOk);
        files << QString::fromStdString(name);
    }
    window->CorrectionCommands().Operations().Remembered = Inverting().Remembered;
    window->Config.ImageOperation = ioCorrectImage;
    Trigger("Correct many files...");
    TBatchDialog* dialog = window->CorrectionFileCommands().Dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->AddFiles(files);
    dialog->findChild<QLineEdit*>("edtOutputFolder")
        ->setText(QString::fromStdString(out.Path().string()));
    // With one job at most one file is in progress at any time, which the counts after the cancel
    // depend on.
    dialog->findChild<QSpinBox*>("edtJobs")->setValue(1);
    auto* list = dialog->findChild<QTreeWidget*>("lstFiles");
    ASSERT_TRUE(dialog->StartBatch());
    QElapsedTimer clock;
    clock.start();
    // Waits until the first row shows a status, so that the quit comes during the work and not
    // before it. The Running() check then rules out a batch that has already ended.
    while (list->topLevelItem(0)->text(2).isEmpty() && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(dialog->Running()) << "the batch ended before the test could quit during it";

    // No: the program and the batch go on.
    dialogs->yesNoAnswers = {false};
    Trigger("E&xit");
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_NE(dialogs->messages[0].text.find("Correct many files"), std::string::npos);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dialog->Running());

    // Yes: the batch stops after the file in progress, and the program quits.
    dialogs->yesNoAnswers = {true};
    Trigger("E&xit");
    EXPECT_EQ(dialogs->messages.size(), 2u);
    EXPECT_FALSE(window->isVisible());
    // No waiting loop stands between the quit and this check: the batch must have stopped by the
    // time Trigger returns. The window is closed but still owned by the fixture, so the dialog can
    // be read.
    ASSERT_FALSE(dialog->Running());
    const TBatchSummary& summary = dialog->Summary();
    EXPECT_TRUE(summary.Cancelled);
    EXPECT_EQ(summary.Skipped, 0);
    EXPECT_GT(summary.NotStarted, 0);
    // The file in progress is finished and counted as done, so these two counts make up all 24. A
    // file that failed or was lost would break the sum.
    EXPECT_EQ(summary.Done + summary.NotStarted, 24);
    EXPECT_EQ(list->topLevelItem(23)->text(2).left(11), "not started");
    // The bar stays where the files done brought it.
    EXPECT_EQ(dialog->findChild<QProgressBar*>("pbOverall")->value(), summary.Done);
    const QByteArray shots = qgetenv("TINTWISE_SCREENSHOTS");
    if (!shots.isEmpty()) dialog->grab().save(QString(shots) + "/batch-cancelled.png");
}

TEST_F(BatchUi, TheDialogRemembersTheOutputFolderAndFormat) {
    TempFolder in, out;
    TDIBImage image;
    testimg::Noise(image, 30, 20, 1);
    ASSERT_EQ(WriteJpegFile(in.File("a.jpg"), image, 90), TJpegStatus::jsOk);
    window->CorrectionCommands().Operations().Remembered = Inverting().Remembered;
    window->Config.ImageOperation = ioCorrectImage;
    const QString chosen = QString::fromStdString(out.Path().string());
    {
        Trigger("Correct many files...");
        // A QPointer turns null when its dialog is deleted, which lets the test prove below that
        // the next dialog is a new one.
        QPointer<TBatchDialog> dialog = window->CorrectionFileCommands().Dialog();
        dialog->AddFiles({QString::fromStdString(in.File("a.jpg"))});
        dialog->findChild<QLineEdit*>("edtOutputFolder")->setText(chosen);
        dialog->findChild<QComboBox*>("cmbFormat")->setCurrentIndex(3); // PNG
        ASSERT_TRUE(dialog->StartBatch());
        QElapsedTimer clock;
        clock.start();
        while (dialog->Running() && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        dialog->close();
        // The closed dialog is deleted through a posted DeferredDelete event, and processEvents
        // called from a test need not deliver it. Sending it explicitly makes the deletion happen
        // here.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(dialog.isNull());
    }
    EXPECT_TRUE(std::filesystem::exists(out.File("a.png")));
    // Opened again, also by a program started afresh.
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            // The old window goes first. Assignment alone would build the new one while the old
            // still lived, with both on the same settings file.
            window.reset();
            window = std::make_unique<TfrmMDIParent>(folder.File("Tintwise.cfg"));
        }
        Trigger("Correct many files...");
        TBatchDialog* dialog = window->CorrectionFileCommands().Dialog();
        EXPECT_EQ(dialog->findChild<QLineEdit*>("edtOutputFolder")->text(), chosen) << run;
        EXPECT_EQ(dialog->findChild<QComboBox*>("cmbFormat")->currentIndex(), 3) << run;
    }
}

} // namespace
