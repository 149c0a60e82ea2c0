#include "print/ui/PrintImages.h"
#include "print/PrintLayoutModel.h"
#include "print/ui/AbortPrintForm.h"

#include "PrintTestImages.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "ui/PageSearch.h"
#include "ui/PdfPrinter.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TDIBImage> Solid(int width, int height, uint8_t b, uint8_t g, uint8_t r) {
    auto image = MakePrintImage(width, height, 11811, 11811); // 300 dpi
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->TopRow(y) + 3 * x;
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    return image;
}

// The pages of the PDF as pictures at the given resolution, or a crop (x, y, w, h in pixels at
// that resolution) of the first page.
std::vector<QImage> Render(const std::string& pdf, int dpi, const QRect& crop = {}) {
    TempFolder out;
    QStringList args = {"-r", QString::number(dpi), "-png"};
    if (!crop.isNull())
        args << "-f"
             << "1"
             << "-l"
             << "1"
             << "-x" << QString::number(crop.x()) << "-y" << QString::number(crop.y()) << "-W"
             << QString::number(crop.width()) << "-H" << QString::number(crop.height());
    args << QString::fromStdString(pdf) << QString::fromStdString(out.File("page"));
    QProcess tool;
    tool.start("pdftoppm", args);
    EXPECT_TRUE(tool.waitForFinished(120000)) << "pdftoppm";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QStringList names = QDir(QString::fromStdString(out.Path().string()))
                            .entryList({"page*.png"}, QDir::Files, QDir::Name);
    std::vector<QImage> pages;
    for (const QString& name : names)
        pages.push_back(QImage(QString::fromStdString(out.File(name.toStdString())))
                            .convertToFormat(QImage::Format_RGB32));
    return pages;
}

// Records the text the image name label had each time it was painted, and how often the window
// was painted. Installed on the application, so it sees the paints that happen before a test
// first gets hold of the window.
class PaintRecorder : public QObject {
  public:
    PaintRecorder() { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }
    int WindowPaints() const { return windowPaints_; }
    QString LastText() const { return lastText_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (qobject_cast<TAbortPrintForm*>(watched)) ++windowPaints_;
            if (watched->objectName() == "lbImageName")
                lastText_ = static_cast<QLabel*>(watched)->text();
        }
        return false;
    }

  private:
    int windowPaints_ = 0;
    QString lastText_;
};

struct Job {
    TempFolder folder;
    std::string pdf = folder.File("sheet.pdf");
    std::unique_ptr<QPrinter> printer = MakePdfPrinter(pdf);
    TPrinterGeometry geometry = GeometryOf(*printer);
    std::vector<std::shared_ptr<TDIBImage>> images;
    TPrintList list;
    TProgramConfiguration config = PrintConfiguration();

    // Adds an image; SetImages gives it its size, the test then places it.
    TPrintedImage& Add(std::unique_ptr<TDIBImage> image, const char* title, int left, int top) {
        auto entry = std::make_unique<TPrintedImage>();
        entry->Name = title;
        images.push_back(std::move(image));
        entry->Image = images.back();
        TPrintedImage& e = *list.Add(std::move(entry));
        e.Left = left;
        e.Top = top;
        return e;
    }
};

TEST(PrintImages, TheSheetShowsEachImageWhereTheLayoutPutItWithItsTitleBeneath) {
    Job job;
    ASSERT_EQ(job.geometry.PrinterDpiX, 600);
    ASSERT_EQ(job.geometry.OffsetX, 150); // 6.35 mm
    // Layout: positions set after SetImages, as the dialog would leave them.
    job.Add(Solid(300, 200, 0, 0, 255), "Red", 0, 0);
    job.Add(Solid(200, 300, 255, 0, 0), "Blue", 0, 0);
    TPrintLayout layout(job.list, job.geometry, puMillimetres);
    layout.SetImages();
    TPrintedImage& red = *job.list.Items(0);
    TPrintedImage& blue = *job.list.Items(1);
    red.Left = 600, red.Top = 900; // 1 inch, 1.5 inches from the paper's corner
    blue.Left = 2400, blue.Top = 3000;
    ASSERT_EQ(red.Width, 600); // 300 pixels at 300 dpi: one inch
    ASSERT_EQ(blue.Height, 600);

    EXPECT_EQ(PrintImages(job.list, *job.printer, job.config), TPrintOutcome::Finished);
    const std::vector<QImage> pages = Render(job.pdf, 100);
    ASSERT_EQ(pages.size(), 1u);
    const QImage& page = pages[0];
    EXPECT_EQ(page.width(), 827); // A4 at 100 dpi

    // At 100 dpi a pixel is 6 dots.
    const QRect redBox = Find(page, qRgb(255, 0, 0));
    const QRect blueBox = Find(page, qRgb(0, 0, 255));
    EXPECT_NEAR(redBox.left(), 100, 1);
    EXPECT_NEAR(redBox.top(), 150, 1);
    EXPECT_NEAR(redBox.width(), 100, 1);
    EXPECT_NEAR(blueBox.left(), 400, 1);
    EXPECT_NEAR(blueBox.top(), 500, 1);
    EXPECT_NEAR(blueBox.height(), 100, 1);

    // The edges within two dots: the red image's corner at 600 dpi.
    const std::vector<QImage> corner = Render(job.pdf, 600, QRect(560, 860, 80, 80));
    ASSERT_EQ(corner.size(), 1u);
    const QRect exact = Find(corner[0], qRgb(255, 0, 0));
    EXPECT_NEAR(exact.left(), 40, 2);
    EXPECT_NEAR(exact.top(), 40, 2);

    // Each title lies just below its image, centred on it.
    for (const QRect& image : {redBox, blueBox}) {
        const QRect title =
            FindDark(page, QRect(image.left() - 60, image.bottom() + 1, image.width() + 120, 40));
        ASSERT_FALSE(title.isNull());
        EXPECT_LE(title.top() - image.bottom(), 8);
        EXPECT_NEAR(title.center().x(), image.center().x(), 3);
        EXPECT_LT(title.width(), 60);
        EXPECT_GT(title.height(), 5); // 14 points at 100 dpi: glyphs of about 10 pixels
    }
    // Nothing printed where the layout put nothing.
    EXPECT_TRUE(FindDark(page, QRect(500, 800, 300, 300)).isNull());
}

TEST(PrintImages, CopiesAndTheActiveImageOnTop) {
    Job job;
    job.Add(Solid(300, 300, 0, 0, 255), "", 0, 0);
    job.Add(Solid(300, 300, 255, 0, 0), "", 0, 0);
    TPrintLayout layout(job.list, job.geometry, puMillimetres);
    layout.SetImages();
    // The second image overlaps the first (active) one, which is drawn last.
    job.list.Items(0)->Left = job.list.Items(0)->Top = 600;
    job.list.Items(1)->Left = job.list.Items(1)->Top = 900;
    job.config.PrintCopies = 3;
    EXPECT_EQ(PrintImages(job.list, *job.printer, job.config), TPrintOutcome::Finished);
    const std::vector<QImage> pages = Render(job.pdf, 50);
    ASSERT_EQ(pages.size(), 3u);
    // At 50 dpi a pixel is 12 dots: red from 50 to 100, blue from 75 to 125 (edges blend).
    for (const QImage& page : pages) {
        const QRect red = Find(page, qRgb(255, 0, 0));
        EXPECT_NEAR(red.left(), 50, 1);
        EXPECT_NEAR(red.right(), 100, 1);
        // Blue shows only where red does not cover it.
        EXPECT_EQ(Find(page, qRgb(255, 0, 0)), Find(page.copy(0, 0, 120, 120), qRgb(255, 0, 0)));
        EXPECT_GT(qRed(page.pixel(90, 90)), 200);
        EXPECT_LT(qBlue(page.pixel(90, 90)), 50);
        EXPECT_NEAR(Find(page, qRgb(0, 0, 255)).right(), 125, 1);
    }
    // An empty title draws nothing under the images.
    EXPECT_TRUE(FindDark(pages[0], QRect(40, 128, 120, 30)).isNull());
}

TEST(PrintImages, CancelDuringTheSecondOfThreeImagesStopsAndAbortsTheJob) {
    Job job;
    for (int i = 0; i < 3; ++i)
        job.Add(Solid(100, 100, 0, 200, 0), "", 0, 0);
    TPrintLayout layout(job.list, job.geometry, puMillimetres);
    layout.SetImages();
    int drawn = 0;
    std::vector<std::string> shown;
    // What the window showed on screen: the drawing serves no events, so the name must have
    // been painted before the image was drawn.
    PaintRecorder painted;
    TPrintJobHooks hooks;
    hooks.AfterImage = [&](int count, TAbortPrintForm& form) {
        drawn = count;
        shown.push_back(form.lbImageName->text().toStdString());
        if (count == 1) {
            EXPECT_GT(painted.WindowPaints(), 0) << "the window was not painted before the image";
        }
        EXPECT_EQ(painted.LastText().toStdString(), form.lbImageName->text().toStdString());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.windowTitle(), "Print");
        EXPECT_EQ(form.lbPrinterName->text(), "on " + QString::fromStdString(job.pdf));
        if (count == 2) form.btCancel->click(); // the user presses Cancel
    };
    job.list.Items(0)->Name = "first.bmp";
    job.list.Items(1)->Name = "second.bmp";
    job.list.Items(2)->Name = "third.bmp";
    EXPECT_EQ(PrintImages(job.list, *job.printer, job.config, &hooks), TPrintOutcome::Cancelled);
    EXPECT_EQ(drawn, 2);
    // Drawn from the last entry to the first; the first never came.
    EXPECT_EQ(shown, (std::vector<std::string>{"third.bmp", "second.bmp"}));
    // The aborted job leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(job.pdf));
}

TEST(PrintImages, AJobThatCannotStartSaysSoOnceAndWhy) {
    Job job;
    std::filesystem::create_directories(job.folder.File("taken.pdf"));
    WriteWholeFile(job.folder.File("plain"), {'x'});
    const struct {
        std::string file, reason;
    } cases[] = {
        {job.folder.File("no/such/dir/x.pdf"),
         ": the folder " + job.folder.File("no/such/dir") + " does not exist."},
        {job.folder.File("taken.pdf"), ": it is a folder."},
        {job.folder.File("plain/x.pdf"), ": " + job.folder.File("plain") + " is not a folder."},
    };
    job.Add(Solid(10, 10, 0, 0, 0), "", 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        job.printer->setOutputFileName(QString::fromStdString(c.file));
        ScriptedDialogs dialogs;
        EXPECT_EQ(PrintImages(job.list, *job.printer, job.config), TPrintOutcome::PrinterAborted);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].kind, "Error");
        EXPECT_EQ(dialogs.messages[0].text,
                  "The print job could not be started on the file " + c.file + c.reason);
    }
}

// A disk that fills up while the PDF is written: said so, and the file the user had is kept.
TEST(PrintImages, APdfThatCannotBeWrittenWholeKeepsTheOldFile) {
    Job job;
    auto noise = MakePrintImage(400, 400, 11811, 11811);
    uint32_t seed = 1;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 3 * 400; ++x)
            noise->TopRow(y)[x] = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    job.Add(std::move(noise), "", 0, 0);
    TPrintLayout layout(job.list, job.geometry, puMillimetres);
    layout.SetImages();
    const std::vector<uint8_t> old = {'%', 'P', 'D', 'F', ' ', 'o', 'l', 'd'};
    WriteWholeFile(job.pdf, old);
    ScriptedDialogs dialogs;
    {
        FileSizeLimit limit(100000); // the picture alone is 480000 bytes
        EXPECT_EQ(PrintImages(job.list, *job.printer, job.config), TPrintOutcome::PrinterAborted);
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.rfind(
                  "The print job could not be completed on the file " + job.pdf + ": ", 0),
              0u)
        << dialogs.messages[0].text;
    EXPECT_EQ(ReadWholeFile(job.pdf), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(job.folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(job.printer->outputFileName().toStdString(), job.pdf);
    // With room again a printer writes the file in its place.
    auto fresh = MakePdfPrinter(job.pdf);
    EXPECT_EQ(PrintImages(job.list, *fresh, job.config), TPrintOutcome::Finished);
    EXPECT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.back().text;
    EXPECT_GT(std::filesystem::file_size(job.pdf), 480000u);
}

} // namespace
