// Jobs that span event-loop turns (printing, the panorama, a save with progress) while the user
// closes, rotates or exits: refused, or the job finishes with the pixels it started with.
#include "app/ui/FileCommands.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/Progress.h"
#include "geometry/ui/GeometryCommands.h"
#include "image/ImageFiles.h"
#include "panorama/ui/PanoramaCommands.h"
#include "print/ui/AbortPrintForm.h"
#include "print/ui/PrintCommands.h"
#include "print/ui/PrintForm.h"
#include "print/ui/PrintImages.h"
#include "support/FrameFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>

namespace {

std::unique_ptr<TDIBImage> Solid(int width, int height, uint8_t b, uint8_t g, uint8_t r) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biXPelsPerMeter = h.biYPelsPerMeter = 11811; // 300 dpi
    auto image = std::make_unique<TDIBImage>();
    EXPECT_TRUE(image->Allocate(h));
    std::memset(image->Bits, 0, size_t(image->ImageSize()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->TopRow(y) + 3 * x;
            p[0] = b, p[1] = g, p[2] = r;
        }
    return image;
}

// The bounding box of the pixels near the colour on the first page of the PDF at 50 dpi.
QRect FindOnSheet(const std::string& pdf, QRgb colour) {
    TempFolder out;
    QProcess tool;
    tool.start("pdftoppm", {"-r", "50", "-png", "-f", "1", "-l", "1", QString::fromStdString(pdf),
                            QString::fromStdString(out.File("page"))});
    EXPECT_TRUE(tool.waitForFinished(120000));
    const QStringList names = QDir(QString::fromStdString(out.Path().string()))
                                  .entryList({"page*.png"}, QDir::Files, QDir::Name);
    if (names.isEmpty()) return {};
    const QImage page = QImage(QString::fromStdString(out.File(names[0].toStdString())))
                            .convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            if (std::abs(qRed(c) - qRed(colour)) < 40 &&
                std::abs(qGreen(c) - qGreen(colour)) < 40 &&
                std::abs(qBlue(c) - qBlue(colour)) < 40)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Runs `meddle` at the first progress step of whatever runs, in place of the progress window.
class MeddlingSink : public ProgressSink {
  public:
    explicit MeddlingSink(std::function<void()> meddle)
        : meddle_(std::move(meddle)), previous_(SetProgressSink(this)) {}
    ~MeddlingSink() override { SetProgressSink(previous_); }
    void Begin(const std::string&, bool) override {}
    bool Step(float) override {
        if (auto meddle = std::exchange(meddle_, nullptr)) meddle();
        return true;
    }
    void End() override {}

  private:
    std::function<void()> meddle_;
    ProgressSink* previous_;
};

class DocumentJobsTest : public FrameFixture {
  protected:
    DocumentJobsTest() { show = false; }
    void SetUp() override {
        FrameFixture::SetUp();
        window->Config.PromptToSave = 0;
        window->Config.CreateNewWindow = 0;
    }
    bool Enabled(const char* action) const {
        return window->findChild<QAction*>(action)->isEnabled();
    }
    // What a user may try while a job runs: each must be refused.
    void ExpectClosingRefused() {
        EXPECT_TRUE(window->IsBusy());
        for (const char* name : {"mnCloseImage", "mnCloseAll", "mnExit", "mnRotate90", "mnUndo"})
            EXPECT_FALSE(Enabled(name)) << name;
        EXPECT_FALSE(window->close()) << "File > Exit";
        for (TfrmMDIChild* w : window->ImageWindows())
            EXPECT_FALSE(w->parentWidget()->close()) << "Ctrl+W";
    }
    // The worst case beyond what the user can reach: the active image rotated in place, then
    // every window destroyed outright.
    void RotateAndDestroyEverything() {
        window->GeometryCommands().RotateCommand(0);
        for (TfrmMDIChild* w : window->ImageWindows())
            delete w->parentWidget();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(DocumentJobsTest, PrintingPrintsThePixelsItStartedWithWhateverHappensMeanwhile) {
    window->OpenNewImage(Solid(300, 300, 255, 0, 0)); // blue, 1 x 1 inch
    window->OpenNewImage(Solid(600, 300, 0, 0, 255)); // red and active, 2 x 1 inches
    const std::string pdf = folder.File("sheet.pdf");
    QPrinter& printer = window->PrintCommands().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter));
    printer.setOutputFileName(QString::fromStdString(pdf));
    window->PrintCommands().OnDialogOpen = [](TPrintForm& form) {
        QTimer::singleShot(0, &form, [&form] { form.findChild<QPushButton*>("btStart")->click(); });
    };
    int drawn = 0;
    TPrintJobHooks hooks;
    hooks.AfterImage = [&](int count, TAbortPrintForm&) {
        drawn = count;
        if (count != 1) return;
        ExpectClosingRefused();
        RotateAndDestroyEverything();
    };
    window->PrintCommands().JobHooks = &hooks;
    window->PrintCommands().mnPrintAllImagesClick();
    EXPECT_EQ(drawn, 2);
    EXPECT_FALSE(window->IsBusy());
    EXPECT_TRUE(Enabled("mnExit"));

    // Both images, the red one still as wide as it was before the rotation.
    const QRect red = FindOnSheet(pdf, qRgb(255, 0, 0));
    const QRect blue = FindOnSheet(pdf, qRgb(0, 0, 255));
    EXPECT_NEAR(red.width(), 100, 2);
    EXPECT_NEAR(red.height(), 50, 2);
    EXPECT_FALSE(blue.isNull());
}

TEST_F(DocumentJobsTest, ThePanoramaComposesThePixelsItStartedWith) {
    window->OpenNewImage(Solid(100, 50, 0, 0, 200));
    window->OpenNewImage(Solid(100, 50, 0, 0, 50)); // active: first and on top
    window->PanoramaCommands().RunEditor = [&](TPanoramaForm&) {
        RotateAndDestroyEverything();
        return true;
    };
    window->PanoramaCommands().mnPanoramaClick();
    ASSERT_EQ(window->ImageWindows().size(), 1);
    const TDIBImage& result = window->ActiveImageWindow()->Image();
    // The active image at (0, 0), the other at (20, 20), as they were when the editor opened.
    EXPECT_EQ(result.Width(), 120);
    EXPECT_EQ(result.Height(), 70);
    EXPECT_EQ(result.TopRow(30)[3 * 28 + 2], 50);
    EXPECT_EQ(result.TopRow(60)[3 * 110 + 2], 200);
}

TEST_F(DocumentJobsTest, ASaveWritesThePixelsItStartedWith) {
    TfrmMDIChild* child = window->OpenNewImage(Solid(64, 48, 10, 20, 30));
    std::shared_ptr<TImageDocument> document = child->SharedDocument();
    const std::string file = folder.File("saved.jpg");
    dialogs->jpegQualityAnswers.push_back(90);
    bool meddled = false;
    MeddlingSink sink([&] {
        meddled = true;
        ExpectClosingRefused();
        RotateAndDestroyEverything();
    });
    ASSERT_TRUE(window->FileCommands().SaveImageFile(child, file))
        << (dialogs->messages.empty() ? "" : dialogs->messages[0].text);
    EXPECT_TRUE(meddled);
    EXPECT_FALSE(window->IsBusy());
    std::unique_ptr<TDIBImage> back;
    ASSERT_TRUE(LoadImageFile(file, back, nullptr));
    EXPECT_EQ(back->Width(), 64);
    EXPECT_EQ(back->Height(), 48);
    EXPECT_NEAR(back->TopRow(20)[3 * 20 + 2], 30, 3);
    // The save is recorded on the document, which the save kept alive.
    EXPECT_EQ(document->FileName, file);
}
