// The print commands on their own workspace, printing to PDF files read back with poppler.
#include "print/ui/PrintCommands.h"
#include "print/ui/PrintForm.h"

#include "PrintTestImages.h"
#include "document/ImageDocument.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestWorkspace.h"

#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Width, height and the x and y pixels per inch of every picture in the PDF (pdfimages -list).
struct TPlacedImage {
    int Width = 0, Height = 0, PpiX = 0, PpiY = 0;
};
std::vector<TPlacedImage> ImagesOf(const std::string& pdf) {
    QProcess tool;
    tool.start("pdfimages", {"-list", QString::fromStdString(pdf)});
    EXPECT_TRUE(tool.waitForFinished(60000));
    std::istringstream lines(tool.readAllStandardOutput().toStdString());
    std::vector<TPlacedImage> images;
    std::string line;
    for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
    }
    while (std::getline(lines, line)) {
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;)
            f.push_back(w);
        if (f.size() < 14 || f[2] != "image") continue;
        images.push_back({std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[12]), std::stoi(f[13])});
    }
    return images;
}

class PrintCommandsTest : public testing::Test {
  protected:
    TempFolder folder;
    TestWorkspace workspace;
    ScriptedDialogs dialogs;
    std::unique_ptr<TPrintCommands> commands;
    std::deque<QString> fileAnswers; // what the PDF file dialog is answered, in turn
    std::vector<QString> proposed;   // what it proposed each time

    void SetUp() override {
        SetDefaultConfiguration(workspace.Config);
        // A 1200 x 900 scan at 72 dpi: larger than the sheet both ways.
        workspace.Opened.push_back(
            std::make_shared<TImageDocument>(MakePrintImage(1200, 900, 2835, 2835), "scan.jpg"));
        commands =
            std::make_unique<TPrintCommands>(workspace, folder.File("Tintwise.prn"), nullptr);
        QPrinter& printer = commands->Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(600);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(6.35, 6.35, 6.35, 6.35),
                                          QPageLayout::Millimeter));
        printer.setOutputFileName({});
        commands->OnDialogOpen = [this](TPrintForm& form) {
            form.AskPdfFileName = [this](const QString& name) {
                proposed.push_back(name);
                if (fileAnswers.empty()) return QString();
                const QString answer = fileAnswers.front();
                fileAnswers.pop_front();
                return answer;
            };
            QTimer::singleShot(0, &form, [&form] {
                form.findChild<QPushButton*>("btStart")->click();
                if (form.isVisible()) form.reject(); // the question was cancelled
            });
        };
    }
    QString Pdf(const char* name) { return QString::fromStdString(folder.File(name)); }
};

TEST_F(PrintCommandsTest, EveryPrintAsksForThePdfFileAndAsksBeforeReplacingOne) {
    fileAnswers = {Pdf("a.pdf")};
    commands->mnPrintImageClick();
    ASSERT_EQ(proposed, std::vector<QString>{"Tintwise.pdf"});
    ASSERT_FALSE(ImagesOf(folder.File("a.pdf")).empty());
    EXPECT_TRUE(dialogs.messages.empty());
    const std::vector<uint8_t> first = ReadWholeFile(folder.File("a.pdf"));

    // The next print proposes the last file; No to replacing it brings the file dialog back.
    fileAnswers = {Pdf("a.pdf"), Pdf("b.pdf")};
    dialogs.yesNoAnswers = {false};
    commands->mnPrintImageClick();
    EXPECT_EQ(proposed.size(), 3u);
    EXPECT_EQ(proposed[1], Pdf("a.pdf"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("a.pdf already exists"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(folder.File("a.pdf")), first);
    EXPECT_FALSE(ImagesOf(folder.File("b.pdf")).empty());

    // Yes replaces it.
    WriteWholeFile(folder.File("b.pdf"), {'o', 'l', 'd'});
    fileAnswers = {Pdf("b.pdf")};
    dialogs.yesNoAnswers = {true};
    commands->mnPrintImageClick();
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(ImagesOf(folder.File("b.pdf")).size(), 1u);
}

TEST_F(PrintCommandsTest, APhotoPrintedWithTheDefaultLayoutKeepsItsProportions) {
    fileAnswers = {Pdf("scan.pdf")};
    commands->mnPrintImageClick();
    const std::vector<TPlacedImage> images = ImagesOf(folder.File("scan.pdf"));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].Width, 1200);
    EXPECT_EQ(images[0].Height, 900);
    EXPECT_NEAR(images[0].PpiX, images[0].PpiY, 1);
    // Made smaller to fit the A4 sheet's printable width (197 mm): about 155 ppi.
    EXPECT_NEAR(images[0].PpiX, 1200 / (197 / 25.4), 2);
}

// After a PDF that found the disk full, the next print with room again writes its file.
TEST_F(PrintCommandsTest, APdfThatFoundTheDiskFullDoesNotSpoilTheNextOne) {
    // Noise, which no compression shrinks: the writer meets the limit while it draws.
    auto noise = MakePrintImage(1200, 900, 2835, 2835);
    uint32_t seed = 1;
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 3 * 1200; ++x)
            noise->TopRow(y)[x] = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    workspace.Opened[0] = std::make_shared<TImageDocument>(std::move(noise), "noise.jpg");
    fileAnswers = {Pdf("full.pdf")};
    {
        FileSizeLimit limit(100000); // the picture alone is over 3 MB
        commands->mnPrintImageClick();
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("could not be completed"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.File("full.pdf")));
    fileAnswers = {Pdf("room.pdf")};
    commands->mnPrintImageClick();
    EXPECT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.back().text;
    const std::vector<TPlacedImage> images = ImagesOf(folder.File("room.pdf"));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].Width, 1200);
    EXPECT_EQ(commands->Printer().resolution(), 600);
    EXPECT_EQ(commands->Printer().pageLayout().pageSize().id(), QPageSize::A4);
}

} // namespace
