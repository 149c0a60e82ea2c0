// Print jobs through a real CUPS queue: a private print service (cupsd) with a cups-pdf queue,
// started by the test; the PDF the queue writes is read back with poppler's tools.
#include "app/ui/MainWindow.h"
#include "print/PageFilling.h"
#include "print/PrintLayoutModel.h"
#include "print/ui/AbortPrintForm.h"
#include "print/ui/PrintCommands.h"
#include "print/ui/PrintForm.h"
#include "print/ui/PrintImages.h"
#include "print/ui/PrintQueue.h"

#include "PrintTestImages.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "ui/PageSearch.h"
#include "ui/PdfPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The same name ties the parts together: lpadmin creates the queue under it, QPrinterInfo and
// cupsGetJobs look it up, and a test expects to read it in the messages shown.
const char* const kQueue = "TintwiseTest";

// Blocks until the program ends; true only for a normal exit with code 0. A program that cannot
// start and one still running after two minutes both give false, with `output` left untouched. A
// program that ran but failed still fills `output`. Destroying the QProcess kills one that
// overran.
bool RunTool(const QString& program, const QStringList& args, QString* output = nullptr) {
    QProcess tool;
    tool.start(program, args);
    if (!tool.waitForFinished(120000)) return false;
    if (output) *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// ASSERT_TRUE leaves only this function: the failure is recorded, but the caller carries on. The
// text is flushed when `out` goes out of scope, so the file is complete on return.
void WriteText(const std::string& file, const std::string& text) {
    QFile out(QString::fromStdString(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text.data(), qint64(text.size()));
}

// A cupsd of the test's own, listening on a socket in a temporary folder, with one cups-pdf queue
// writing into that folder. Skip() says why when it cannot be had here.
class PrintService {
  public:
    // The steps build on one another, and the first that fails stores its reason in why_ and
    // returns. ready_ becomes true only at the very end, so a half-built service never counts as
    // ready.
    PrintService() {
        if (geteuid() != 0) {
            why_ = "the cups-pdf backend runs only under a print service started as root";
            return;
        }
        for (const char* needed :
             {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf",
              "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"})
            if (!QFile::exists(needed)) {
                why_ = std::string(needed) + " is missing (Debian packages cups, cups-pdf)";
                return;
            }
        const std::string d = folder_.Path().string();
        // The two configuration files below point cupsd at most of these; cups-pdf writes into
        // "out", and the tests also put rendered pages and extracted images into "tmp".
        for (const char* sub : {"root", "spool", "tmp", "state", "cache", "log", "out"})
            QDir().mkpath(QString::fromStdString(folder_.File(sub)));
        // The filters run as the service's user "lp": the folders on the way must let it in.
        QFile::setPermissions(QString::fromStdString(d),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                  QFileDevice::ExeOther);
        ::chmod(folder_.File("tmp").c_str(), 01777);
        // A socket path instead of a port keeps this service apart from a cupsd the machine may
        // already run.
        socket_ = folder_.File("cups.sock");
        // The open policy lets lpadmin, cupsreject and the like work without asking for a
        // password, which nobody could type during a test.
        WriteText(folder_.File("root/cupsd.conf"),
                  "Listen " + socket_ +
                      "\nLogLevel debug\nWebInterface No\nBrowsing No\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
                      "  </Limit>\n</Policy>\n");
        // Moves the service's working folders and logs out of the system's places. SheetsCounted()
        // reads the PageLog named here.
        WriteText(folder_.File("root/cups-files.conf"),
                  "ServerRoot " + d + "/root\nRequestRoot " + d + "/spool\nTempDir " + d +
                      "/tmp\nStateDir " + d + "/state\nCacheDir " + d + "/cache\nErrorLog " + d +
                      "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d +
                      "/log/page_log\nPrintcap " + d + "/printcap\n");
        // cups-pdf reads its settings from /etc/cups/cups-pdf-<name>.conf for the device
        // "cups-pdf:/<name>".
        // Settings left by a test that was killed are removed.
        for (const QString& name : QDir("/etc/cups").entryList({"cups-pdf-tintwise-test-*.conf"})) {
            // The process id is the fifth dash-separated field: "cups-pdf-tintwise-test-4711.conf"
            // gives "4711.conf", and cutting at the dot leaves "4711". While /proc/4711 exists
            // that process is still running, so its settings stay.
            const QString pid = name.section('-', 4).section('.', 0, 0);
            if (!QFile::exists("/proc/" + pid)) QFile::remove("/etc/cups/" + name);
        }
        // The process id keeps test programs running side by side from sharing a settings file,
        // and tells the clean-up above whose file it is.
        pdfName_ = "tintwise-test-" + std::to_string(getpid());
        pdfConf_ = "/etc/cups/cups-pdf-" + pdfName_ + ".conf";
        {
            QFile conf(QString::fromStdString(pdfConf_));
            if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                why_ = "cannot write " + pdfConf_;
                // An empty name tells the destructor that there is no settings file to remove.
                pdfConf_.clear();
                return;
            }
            // Named and anonymous users' output goes to the same folder, so Outputs() finds the
            // PDF whoever the job belongs to. Label 1 puts the job number into the file name, so
            // jobs with the same title do not overwrite each other.
            const std::string text = "Out " + d + "/out\nAnonDirName " + d + "/out\nLabel 1\n";
            conf.write(text.data(), qint64(text.size()));
        }
        // With -f cupsd stays in the foreground. Otherwise it would detach, and cupsd_ would hold
        // a process that has already ended and could not stop the real one.
        cupsd_.start("/usr/sbin/cupsd",
                     {"-f", "-c", QString::fromStdString(folder_.File("root/cupsd.conf")), "-s",
                      QString::fromStdString(folder_.File("root/cups-files.conf"))});
        // The socket file appearing is the sign that cupsd listens. It is looked for every 50 ms,
        // for at most ten seconds.
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(QString::fromStdString(socket_)) && waited.elapsed() < 10000)
            QThread::msleep(50);
        if (!QFile::exists(QString::fromStdString(socket_))) {
            why_ = "cupsd did not start: " + cupsd_.readAllStandardError().toStdString();
            return;
        }
        // Qt's printer support and the program ask this service from here on.
        qputenv("CUPS_SERVER", QByteArray::fromStdString(socket_));
        // The environment variable reaches child processes such as lpadmin. This call is needed as
        // well because libcups remembers its server within the process: each test starts a service
        // with a socket of its own, and the previous test's path must be replaced.
        cupsSetServer(socket_.c_str());
        // -E has to follow -p: there it enables the queue and lets it accept jobs, while before -p
        // it would ask for encryption. The name in the device address selects the settings file
        // written above.
        if (!Admin("lpadmin",
                   {"-p", kQueue, "-E", "-v", QString::fromStdString("cups-pdf:/" + pdfName_), "-P",
                    "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"})) {
            why_ = "lpadmin could not add the cups-pdf queue";
            return;
        }
        ready_ = true;
    }
    // Stops cupsd before the members go, while its folders still exist. The settings file lies
    // outside the temporary folder and so has to be removed by name.
    ~PrintService() {
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            cupsd_.waitForFinished(10000);
        }
        if (!pdfConf_.empty()) QFile::remove(QString::fromStdString(pdfConf_));
    }

    bool Ready() const { return ready_; }
    const std::string& Why() const { return why_; }

    // Runs one of CUPS's administration commands against this service.
    bool Admin(const QString& command, const QStringList& args) {
        // The arguments name no server: the tool inherits CUPS_SERVER from the constructor.
        return RunTool("/usr/sbin/" + command, args);
    }

    // Jobs of the queue not yet completed.
    int ActiveJobs() {
        cups_job_t* jobs = nullptr;
        // The 0 asks for everybody's jobs, not just the current user's. A job waiting in a paused
        // queue counts as active too.
        const int count = cupsGetJobs(&jobs, kQueue, 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(count, jobs);
        return count;
    }
    // Waits until the queue has printed everything (or holds it, when `paused`).
    void WaitForQueue() {
        // Gives up after two minutes without reporting it; the callers' checks on the output then
        // show what is absent.
        QElapsedTimer waited;
        waited.start();
        while (ActiveJobs() > 0 && waited.elapsed() < 120000)
            QThread::msleep(100);
    }
    // The PDF files the queue wrote.
    QStringList Outputs() const {
        const QDir out(QString::fromStdString(folder_.File("out")));
        QStringList files;
        for (const QString& name : out.entryList({"*.pdf"}, QDir::Files, QDir::Name))
            files << out.filePath(name);
        return files;
    }
    // The number of sheets the service counted for its jobs (copies included).
    int SheetsCounted() const {
        // Adds up the number after the word "total" in each line: one with "total 2" adds 2, one
        // without the word adds nothing. A log that cannot be opened counts as 0 sheets.
        QFile log(QString::fromStdString(folder_.File("log/page_log")));
        if (!log.open(QIODevice::ReadOnly)) return 0;
        int sheets = 0;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            const qsizetype total = words.indexOf("total");
            if (total >= 0 && total + 1 < words.size()) sheets += words[total + 1].toInt();
        }
        return sheets;
    }
    std::string Folder(const char* sub) const { return folder_.File(sub); }

  private:
    // Declared before cupsd_ and therefore destroyed after it, so the folder outlives the process
    // that writes into it.
    TempFolder folder_;
    QProcess cupsd_;
    std::string socket_, pdfName_, pdfConf_, why_;
    bool ready_ = false;
};

// A macro, because GTEST_SKIP returns from the function it stands in, which must be the test body.
// The service becomes a local of the test and runs until the test ends.
#define NEED_PRINT_SERVICE(service)                                                                \
    PrintService service;                                                                          \
    if (!service.Ready()) GTEST_SKIP() << "No CUPS queue for this test: " << service.Why()

// A picture whose every pixel differs from its neighbours: lossy compression cannot keep it.
std::unique_ptr<TDIBImage> Pattern(int width, int height) {
    auto image = MakePrintImage(width, height, 11811, 11811); // 300 dpi
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->TopRow(y) + 3 * x;
            // A checkerboard of 2 by 2 pixel blocks drives blue and red, while green changes with
            // every pixel. In row 0, x = 1 gives blue 230, green 7, red 10, and x = 2 gives blue
            // 20, green 14, red 240.
            const bool odd = ((x / 2) + (y / 2)) % 2;
            p[0] = uint8_t(odd ? 20 : 230);          // blue
            p[1] = uint8_t((x * 7 + y * 3) % 256);   // green
            p[2] = uint8_t(odd ? 240 : 10 + y % 64); // red
        }
    return image;
}

// The colour is passed in the order the bytes are stored, blue first: 0, 0, 255 is red.
std::unique_ptr<TDIBImage> Solid(int width, int height, uint8_t b, uint8_t g, uint8_t r) {
    auto image = MakePrintImage(width, height, 11811, 11811);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->TopRow(y) + 3 * x;
            p[0] = b, p[1] = g, p[2] = r;
        }
    return image;
}

// Create it only after a PrintService is ready, since the printer is looked up on that service.
// Call Add() for each image, then Lay(); tests that need fixed positions overwrite Left and Top
// after that.
struct QueueJob {
    std::unique_ptr<QPrinter> printer;
    TPrinterGeometry geometry;
    std::vector<std::shared_ptr<TDIBImage>> images;
    TPrintList list;
    TProgramConfiguration config = PrintConfiguration();

    QueueJob() {
        // EXPECT rather than ASSERT, because the latter contains a return that a constructor does
        // not allow.
        const QPrinterInfo info = QPrinterInfo::printerInfo(kQueue);
        EXPECT_FALSE(info.isNull()) << "Qt does not see the queue";
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        // Set before the geometry is taken, so that the geometry describes an A4 sheet.
        printer->setPageSize(QPageSize(QPageSize::A4));
        geometry = GeometryOf(*printer);
    }
    // `images` shares ownership, in the order of adding, so a test can compare the stored pixels
    // after printing. The reference is to the entry held by `list`; tests keep it across further
    // calls of Add().
    TPrintedImage& Add(std::unique_ptr<TDIBImage> image, const char* name) {
        auto entry = std::make_unique<TPrintedImage>();
        entry->Name = name;
        images.push_back(std::move(image));
        entry->Image = images.back();
        return *list.Add(std::move(entry));
    }
    void Lay() {
        TPrintLayout layout(list, geometry, puMillimetres);
        layout.SetImages();
    }
};

// The page rendered at the resolution (pixels per inch).
QImage Render(const QString& pdf, int dpi, const std::string& folder) {
    // With -singlefile pdftoppm adds no page number, so the result is exactly "page.png". If it is
    // not there the returned picture is null, which the caller checks. Find() needs the RGB32
    // format because it reads whole rows as QRgb.
    const QString stem = QString::fromStdString(folder) + "/page";
    EXPECT_TRUE(RunTool("pdftoppm", {"-r", QString::number(dpi), "-f", "1", "-l", "1",
                                     "-singlefile", "-png", pdf, stem}));
    return QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
}

// Millimetres of a length in pixels at the resolution.
double Mm(double pixels, int dpi) {
    return pixels * 25.4 / dpi;
}

// Positions are compared in millimetres because the layout counts in printer dots and the rendered
// page in pixels of another resolution.
TEST(CupsQueue, EveryImageAndTitleLandsWhereTheLayoutSaysInTheRightNumberOfCopies) {
    NEED_PRINT_SERVICE(service);
    QueueJob job;
    ASSERT_GT(job.geometry.PrinterDpiX, 0);
    const int dpi = job.geometry.PrinterDpiX;
    TPrintedImage& red = job.Add(Solid(300, 200, 0, 0, 255), "red.bmp");
    TPrintedImage& blue = job.Add(Solid(200, 300, 255, 0, 0), "blue.bmp");
    job.Lay();
    red.Title = "Red";
    blue.Title = "Blue";
    // One inch and 1.5 inches from the paper's corner; 3 and 4.2 inches.
    red.Left = dpi, red.Top = dpi * 3 / 2;
    // Multiplying first keeps the fraction in whole numbers: at 600 dpi this is 25200 / 10 = 2520
    // dots, or 4.2 inches, whereas 42 / 10 alone would be 4.
    blue.Left = dpi * 3, blue.Top = dpi * 42 / 10;
    job.config.PrintCopies = 2;

    ScriptedDialogs dialogs;
    ASSERT_EQ(PrintImages(job.list, *job.printer, job.config), TPrintOutcome::Finished);
    // The text after << is evaluated only on failure, when there is at least one message to index.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
    // PrintImages returns once the job is handed over; the PDF is written later by the service.
    service.WaitForQueue();
    const QStringList pdfs = service.Outputs();
    ASSERT_EQ(pdfs.size(), 1) << "the queue wrote no PDF; see " << service.Folder("log");
    EXPECT_EQ(service.SheetsCounted(), 2); // two copies of one sheet

    const int at = 300; // rendering resolution: a pixel is 0.085 mm
    const QImage page = Render(pdfs[0], at, service.Folder("tmp"));
    ASSERT_FALSE(page.isNull());
    for (const TPrintedImage* entry : {&red, &blue}) {
        const QRect found = Find(page, entry == &red ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        ASSERT_FALSE(found.isNull()) << entry->Name;
        // Where the layout put it, in millimetres from the paper's corner.
        EXPECT_NEAR(Mm(found.left(), at), Mm(entry->Left, dpi), 0.2) << entry->Name;
        EXPECT_NEAR(Mm(found.top(), at), Mm(entry->Top, dpi), 0.2) << entry->Name;
        // QRect::right() and bottom() name the last pixel inside, hence the + 1 for the outer
        // edge: a box from 300 that is 300 wide has right() 599 and ends at 600, or 50.8 mm. The
        // tolerance of 0.2 mm is a little over two pixels.
        EXPECT_NEAR(Mm(found.right() + 1, at), Mm(entry->Left + entry->Width, dpi), 0.2);
        EXPECT_NEAR(Mm(found.bottom() + 1, at), Mm(entry->Top + entry->Height, dpi), 0.2);
        // The title: centred just below the image.
        const QRect title =
            FindDark(page, QRect(found.left() - 100, found.bottom() + 1, found.width() + 200, 100));
        ASSERT_FALSE(title.isNull()) << entry->Name;
        EXPECT_LT(Mm(title.top() - found.bottom(), at), 2.0);
        EXPECT_NEAR(Mm(title.center().x(), at), Mm(found.center().x(), at), 0.5);
    }
}

TEST(CupsQueue, ThePixelsReachThePaperAsStored) {
    NEED_PRINT_SERVICE(service);
    QueueJob job;
    TPrintedImage& entry = job.Add(Pattern(64, 48), "pattern.bmp");
    job.Lay();
    entry.Left = entry.Top = job.geometry.PrinterDpiX;
    ASSERT_EQ(PrintImages(job.list, *job.printer, job.config), TPrintOutcome::Finished);
    service.WaitForQueue();
    const QStringList pdfs = service.Outputs();
    ASSERT_EQ(pdfs.size(), 1);

    QString listing;
    ASSERT_TRUE(RunTool("pdfimages", {"-list", pdfs[0]}, &listing));
    // pdfimages lists each image's encoding as a word of its own, so the spaces keep other text
    // containing "jpeg" from matching.
    EXPECT_FALSE(listing.contains(" jpeg ")) << listing.toStdString();
    const QString stem = QString::fromStdString(service.Folder("tmp")) + "/image";
    ASSERT_TRUE(RunTool("pdfimages", {"-png", pdfs[0], stem}));
    const QDir folder(QString::fromStdString(service.Folder("tmp")));
    // cupsd uses the same folder for its temporary files, so only names with the stem given above
    // are taken.
    const QStringList found = folder.entryList({"image*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(found.size(), 1) << listing.toStdString();
    QImage image = QImage(folder.filePath(found[0])).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(64, 48));
    // Stored bottom-up: the PDF may hold the rows either way round.
    const TDIBImage& stored = *job.images[0];
    // Returns the largest difference in any channel over the whole picture. When flipped, PDF row
    // 0 is held against stored row 47. The stored bytes run blue, green, red, so red is p[2].
    auto differs = [&](bool flipped) {
        int worst = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint8_t* p = stored.TopRow(flipped ? 47 - y : y) + 3 * x;
                const QRgb q = image.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(q) - p[2]), std::abs(qGreen(q) - p[1]),
                                  std::abs(qBlue(q) - p[0])});
            }
        return worst;
    };
    // The smaller value belongs to the right orientation. The wrong one cannot pass: rows y and 47
    // - y always fall on opposite squares of the checkerboard, so blue alone is off by 210.
    EXPECT_LE(std::min(differs(false), differs(true)), 1);
}

TEST(CupsQueue, ACancelledJobReachesThePrinterAsNothing) {
    NEED_PRINT_SERVICE(service);
    QueueJob job;
    for (const char* name : {"one.bmp", "two.bmp", "three.bmp"})
        job.Add(Solid(600, 600, 0, 200, 0), name);
    job.Lay();
    TPrintJobHooks hooks;
    // Presses the form's own button after the second of three images, so the job is cancelled with
    // part of it already drawn.
    hooks.AfterImage = [](int drawn, TAbortPrintForm& form) {
        if (drawn == 2) form.btCancel->click();
    };
    EXPECT_EQ(PrintImages(job.list, *job.printer, job.config, &hooks), TPrintOutcome::Cancelled);
    cups_job_t* jobs = nullptr;
    // Asks for finished and cancelled jobs too, which ActiveJobs() would leave out: 0 means that
    // the queue never received a job at all.
    const int count = cupsGetJobs(&jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(count, 0);
    service.WaitForQueue();
    EXPECT_TRUE(service.Outputs().isEmpty());
    // The printer prints to its queue again afterwards.
    EXPECT_TRUE(job.printer->outputFileName().isEmpty());
    EXPECT_EQ(job.printer->printerName(), kQueue);
}

TEST(CupsQueue, AQueueThatRefusesOrHoldsTheJobSaysSo) {
    NEED_PRINT_SERVICE(service);
    struct Case {
        const char* what;
        bool rejectBefore; // the queue refuses jobs when the job starts
        bool rejectWhileDrawing;
        bool paused;
        TPrintOutcome outcome;
        const char* kind; // the message shown ("" none)
        const char* words;
    };
    for (const Case& c : {Case{"refusing", true, false, false, TPrintOutcome::PrinterAborted,
                               "Error", "did not accept the job"},
                          Case{"refusing once drawn", false, true, false,
                               TPrintOutcome::PrinterAborted, "Error", "did not accept the job"},
                          Case{"paused", false, false, true, TPrintOutcome::Finished, "Information",
                               "waits in its queue"}}) {
        SCOPED_TRACE(c.what);
        // Two separate switches: cupsreject and cupsaccept decide whether the queue takes jobs,
        // cupsdisable and cupsenable whether it prints those it has. Both are set in each case, so
        // nothing carries over from the one before.
        ASSERT_TRUE(service.Admin(c.rejectBefore ? "cupsreject" : "cupsaccept", {kQueue}));
        ASSERT_TRUE(service.Admin(c.paused ? "cupsdisable" : "cupsenable", {kQueue}));
        QueueJob job;
        job.Add(Solid(60, 60, 0, 0, 0), "black.bmp");
        job.Lay();
        TPrintJobHooks hooks;
        // Closes the queue only after the job has begun, so the refusal has to be noticed at the
        // end of drawing and not just at the start.
        hooks.AfterImage = [&](int, TAbortPrintForm&) {
            if (c.rejectWhileDrawing) service.Admin("cupsreject", {kQueue});
        };
        ScriptedDialogs dialogs;
        EXPECT_EQ(PrintImages(job.list, *job.printer, job.config, &hooks), c.outcome);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].kind, c.kind);
        EXPECT_NE(dialogs.messages[0].text.find(c.words), std::string::npos)
            << dialogs.messages[0].text;
        EXPECT_NE(dialogs.messages[0].text.find(kQueue), std::string::npos);
        // A refused job leaves nothing behind, while the paused queue still holds its one job.
        EXPECT_EQ(service.ActiveJobs(), c.paused ? 1 : 0);
        // Clears the held job, so that another case would start with an empty queue.
        cupsCancelJob(kQueue, CUPS_JOBID_ALL);
    }
}

// Goes through the main window's print command rather than calling PrintImages directly, and reads
// the file of used areas back after each attempt.
TEST(CupsQueue, UsedAreasAreRecordedOnlyForAJobTheQueueTook) {
    NEED_PRINT_SERVICE(service);
    TempFolder folder;
    TfrmMDIParent frame(folder.File("Tintwise.cfg"));
    frame.Config.PromptToSave = 0;
    ScriptedDialogs dialogs; // after the frame, which installs the real ones
    frame.OpenNewImage(Solid(300, 300, 0, 0, 255));
    frame.PrintCommands().Printer().setPrinterName(kQueue);
    frame.PrintCommands().OnDialogOpen = [](TPrintForm& form) {
        // The zero timer fires only when control is back in an event loop, so the click comes
        // after this hook has returned. With the form as context, the click is dropped if the form
        // is destroyed first.
        QTimer::singleShot(0, &form, [&form] { form.findChild<QPushButton*>("btStart")->click(); });
    };
    const std::string usedAreas = PageFillingPathBeside(folder.File("Tintwise.cfg"));

    ASSERT_TRUE(service.Admin("cupsreject", {kQueue}));
    frame.PrintCommands().mnPrintImageClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("did not accept"), std::string::npos);
    TPageFilling filling;
    filling.Load(usedAreas);
    EXPECT_EQ(filling.Count(), 0);

    ASSERT_TRUE(service.Admin("cupsaccept", {kQueue}));
    frame.PrintCommands().mnPrintImageClick();
    // Still the one message from the refused attempt: the accepted job adds none.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    filling.Load(usedAreas);
    EXPECT_EQ(filling.Count(), 1);
    service.WaitForQueue();
    EXPECT_EQ(service.Outputs().size(), 1);
}

} // namespace
