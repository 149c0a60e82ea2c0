#include "print/ui/PrintImages.h"

#include "base/Configuration.h"
#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"
#include "image/DIBImage.h"
#include "print/ui/AbortPrintForm.h"
#include "print/ui/PrintFont.h"
#include "print/ui/PrintQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

void SetUpPrinter(QPrinter& printer) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) return; // Qt's default printer
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    const bool letter = QLocale::system().measurementSystem() != QLocale::MetricSystem;
    // A quarter-inch margin, as a real printer leaves unprinted.
    printer.setPageLayout(QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                                      QPageLayout::Portrait, QMarginsF(6.35, 6.35, 6.35, 6.35),
                                      QPageLayout::Millimeter));
}

bool PrintsToPdf(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat;
}

TPrinterGeometry GeometryOf(QPrinter& printer) {
    TPrinterGeometry g;
    g.PrinterDpiX = printer.logicalDpiX();
    g.PrinterDpiY = printer.logicalDpiY();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    g.PaperWidth = paper.width();
    g.PaperHeight = paper.height();
    g.OffsetX = page.left() - paper.left();
    g.OffsetY = page.top() - paper.top();
    const QRectF pageMm = printer.pageRect(QPrinter::Millimeter);
    // Whole millimetres, never more than the printer can reach.
    g.PrintableWidthMm = int(std::floor(pageMm.width() + 1e-6));
    g.PrintableHeightMm = int(std::floor(pageMm.height() + 1e-6));
    return g;
}

namespace {

// Shows the widget and lets the window system put it on screen before the caller goes on with
// work that serves no events for a while.
void ShowAndPaint(QWidget& widget) {
    widget.show();
    QElapsedTimer waited;
    waited.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && waited.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    widget.repaint();
    QApplication::processEvents();
}

// What the print service is told besides the file, as Qt's own printer would tell it.
std::vector<std::pair<std::string, std::string>> QueueOptions(QPrinter& printer) {
    std::vector<std::pair<std::string, std::string>> options;
    options.emplace_back("media", printer.pageLayout().pageSize().key().toStdString());
    if (printer.copyCount() > 1) {
        options.emplace_back("copies", std::to_string(printer.copyCount()));
        if (printer.collateCopies()) options.emplace_back("Collate", "True");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", printer.pageLayout().orientation() == QPageLayout::Portrait
                                          ? "two-sided-long-edge"
                                          : "two-sided-short-edge");
        break;
    }
    if (printer.pageLayout().orientation() == QPageLayout::Landscape)
        options.emplace_back("landscape", "");
    // The choices made in the printer setup dialog, in pairs of name and value, under the key
    // Qt's print support keeps them with the printer.
    constexpr auto kSetupOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList chosen = printer.printEngine()->property(kSetupOptions).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplace_back(chosen[i].toStdString(), chosen[i + 1].toStdString());
    return options;
}

std::string NotAccepted(const std::string& printer, const std::string& reason) {
    return "The printer " + printer + " did not accept the job" +
           (reason.empty() ? std::string(".") : ": " + reason + ".") + " Nothing was printed.";
}

// While a job is drawn for a queue, the printer writes into the job's own file; afterwards it
// prints to its queue again.
class SpoolFileScope {
  public:
    SpoolFileScope(QPrinter& printer, const QString& file) : printer_(printer) {
        printer_.setOutputFileName(file);
    }
    ~SpoolFileScope() { printer_.setOutputFileName({}); }

  private:
    QPrinter& printer_;
};

// A PDF file is drawn into a hidden temporary file beside it and put in its place only when it is
// whole: a full disk or a cancel leaves the file the user had as it was, never half a PDF.
class PdfFileScope {
  public:
    explicit PdfFileScope(QPrinter& printer)
        : printer_(printer), target_(printer.outputFileName()), out_(target_.toStdString()) {
        if (out_.IsOpen()) printer_.setOutputFileName(QString::fromStdString(out_.TempPath()));
    }
    ~PdfFileScope() { printer_.setOutputFileName(target_); }
    PdfFileScope(const PdfFileScope&) = delete;
    PdfFileScope& operator=(const PdfFileScope&) = delete;

    bool IsOpen() const { return out_.IsOpen(); }
    int Error() const { return out_.Error(); }
    // After the painter has ended: true when the file is complete and in place.
    bool Commit() {
        // The PDF writer does not report failed writes; a complete file ends with its trailer.
        QFile written(QString::fromStdString(out_.TempPath()));
        bool whole = written.open(QIODevice::ReadOnly) && written.size() > 32;
        if (whole) {
            written.seek(written.size() - 32);
            whole = written.read(32).contains("%%EOF");
        }
        written.close();
        if (!whole) {
            out_.Abandon();
            return false;
        }
        return out_.Commit();
    }

  private:
    QPrinter& printer_;
    QString target_;
    SafeFileWriter out_;
};

// Why the PDF file could not be written to the end, for the message.
std::string PdfIncompleteReason(const QString& file) {
    const QStorageInfo storage(QFileInfo(file).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() < 1024 * 1024) return ": the disk is full";
    return ": not all of it could be written";
}

// Draws on the printer through a painter whose origin is the printable area's corner.
class QtPrintTarget final : public TPrintTarget {
  public:
    QtPrintTarget(QPrinter& printer, QPainter& painter, TAbortPrintForm& form, bool& cancelled,
                  const TPrintJobHooks* hooks)
        : printer_(printer), painter_(painter), form_(form), cancelled_(cancelled), hooks_(hooks) {}

    bool Aborted() const override {
        return printer_.printerState() == QPrinter::Aborted ||
               printer_.printerState() == QPrinter::Error;
    }
    bool Cancelled() override {
        QApplication::processEvents();
        return cancelled_;
    }
    void ShowImageName(const std::string& name) override {
        // Painted now: the drawing that follows serves no events until it is done.
        form_.lbImageName->setText(QString::fromStdString(name));
        form_.lbImageName->repaint();
    }
    void DrawImage(const TPrintedImage& entry, const TBox& box) override {
        const TDIBImage* image = entry.Image.get();
        if (image && image->Bits && image->Width() > 0 && image->Height() > 0) {
            // The rows are stored bottom-up: wrap them as they are and draw them flipped.
            const QImage rows(image->Bits, image->Width(), image->Height(), image->RowStride(),
                              QImage::Format_BGR888);
            painter_.save();
            painter_.translate(box.Left, box.Top + box.Height);
            painter_.scale(1, -1);
            painter_.drawImage(QRect(0, 0, box.Width, box.Height), rows);
            painter_.restore();
        }
        ++drawn_;
        if (hooks_ && hooks_->AfterImage) hooks_->AfterImage(drawn_, form_);
    }
    void MeasureText(const std::string& text, int& width, int& height) override {
        const QFontMetrics metrics(painter_.font(), painter_.device());
        width = metrics.horizontalAdvance(QString::fromStdString(text));
        height = metrics.height();
    }
    void DrawText(const std::string& text, const TBox& box) override {
        const QRect r(box.Left, box.Top, box.Width, box.Height);
        painter_.fillRect(r, Qt::white);
        painter_.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          QString::fromStdString(text));
    }
    bool NewPage() override { return printer_.newPage(); }

  private:
    QPrinter& printer_;
    QPainter& painter_;
    TAbortPrintForm& form_;
    bool& cancelled_;
    const TPrintJobHooks* hooks_;
    int drawn_ = 0;
};

} // namespace

namespace {
// Why a PDF file cannot be made, said so that the user can choose another: empty when the
// folder and the file look writable and the cause lies elsewhere.
std::string PdfFileProblem(const QString& file) {
    const QFileInfo info(file);
    if (info.isDir()) return "it is a folder";
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return "the folder " + folder.filePath().toStdString() + " does not exist";
    if (!folder.isDir()) return folder.filePath().toStdString() + " is not a folder";
    if (info.exists() && !info.isWritable()) return "the file is read-only";
    if (!info.exists() && !folder.isWritable())
        return "the folder " + folder.filePath().toStdString() + " cannot be written to";
    return {};
}
} // namespace

TPrintOutcome PrintImages(const TPrintList& list, QPrinter& printer,
                          const TProgramConfiguration& config, const TPrintJobHooks* hooks) {
    const int copies = std::clamp(config.PrintCopies, 1, 10000);
    // A printer system makes the copies itself; a PDF file gets one sheet per copy.
    int pages = 1;
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
    } else {
        printer.setCopyCount(1);
        pages = copies;
    }
    printer.setDocName("Tintwise 3.86");
    printer.setFullPage(false);
    const TPrinterGeometry geometry = GeometryOf(printer);

    // A job for a printer queue is drawn into a file of its own and handed to the queue only when
    // it is complete: a cancelled job then never reaches the printer, and a queue that refuses the
    // job can be told apart from one that printed it.
    const bool toQueue = !PrintsToPdf(printer) && printer.outputFileName().isEmpty();
    const std::string queue = printer.printerName().toStdString();
    if (toQueue) {
        const TQueueState state = QueueState(queue);
        if (state.Known && !state.Accepting) {
            ShowError(NotAccepted(queue, state.Reason));
            return TPrintOutcome::PrinterAborted;
        }
    }
    QTemporaryDir spool;
    const QString spoolFile = spool.filePath("job.prn");
    if (toQueue && !spool.isValid()) {
        ShowError("The print job could not be started on the printer " + queue +
                  ": no temporary file can be written.");
        return TPrintOutcome::PrinterAborted;
    }
    std::optional<SpoolFileScope> spoolScope;
    if (toQueue) spoolScope.emplace(printer, spoolFile);
    const QString pdfFile = PrintsToPdf(printer) ? printer.outputFileName() : QString();
    std::optional<PdfFileScope> pdfScope;
    if (!pdfFile.isEmpty()) {
        pdfScope.emplace(printer);
        if (!pdfScope->IsOpen()) {
            std::string problem = PdfFileProblem(pdfFile);
            if (problem.empty() && pdfScope->Error() != 0)
                problem = std::strerror(pdfScope->Error());
            ShowError("The print job could not be started on the file " + pdfFile.toStdString() +
                      (problem.empty() ? "" : ": " + problem) + ".");
            return TPrintOutcome::PrinterAborted;
        }
    }

    auto form = std::make_unique<TAbortPrintForm>();
    bool cancelled = false;
    form->OnCancel = [&cancelled, f = form.get()] {
        cancelled = true;
        f->OnCancel = nullptr;
        f->hide();
    };
    QPainter painter;
    if (!painter.begin(&printer)) {
        form.reset();
        const std::string where =
            PrintsToPdf(printer) ? "the file " + pdfFile.toStdString() : "the printer " + queue;
        const std::string problem = PrintsToPdf(printer) ? PdfFileProblem(pdfFile) : std::string();
        ShowError("The print job could not be started on " + where +
                  (problem.empty() ? "" : ": " + problem) + ".");
        return TPrintOutcome::PrinterAborted;
    }
    // The pixels go out as stored, not recompressed with loss.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    QFont font(TitleFont(config), painter.device());
    painter.setFont(font);
    painter.setPen(TitleColor(config));
    painter.setBrush(Qt::white);
    const QString name = PrintsToPdf(printer) ? pdfFile : QString::fromStdString(queue);
    form->lbPrinterName->setText(QString("on %1").arg(name));
    ShowAndPaint(*form);

    QtPrintTarget target(printer, painter, *form, cancelled, hooks);
    const TPrintOutcome outcome = DrawPrintedImages(list, geometry, pages, target);
    form.reset();
    if (outcome == TPrintOutcome::Cancelled) {
        // Nothing of a cancelled job may reach the printer. When the printer cannot abort, the
        // drawing is ended into the job's own file (never into a queue), which is then removed.
        const QString output = printer.outputFileName();
        printer.abort();
        if (!output.isEmpty()) {
            painter.end();
            QFile::remove(output);
        }
        return outcome;
    }
    if (outcome != TPrintOutcome::Finished) return outcome;
    if (!painter.end()) {
        ShowError(
            "The print job could not be completed on " +
            (PrintsToPdf(printer) ? "the file " + pdfFile.toStdString() : "the printer " + queue) +
            ".");
        return TPrintOutcome::PrinterAborted;
    }
    if (pdfScope && !pdfScope->Commit()) {
        ShowError("The print job could not be completed on the file " + pdfFile.toStdString() +
                  PdfIncompleteReason(pdfFile) + ".");
        return TPrintOutcome::PrinterAborted;
    }
    if (!toQueue) return outcome;
    std::string error;
    if (!SubmitToQueue(queue, spoolFile.toStdString(), "Tintwise 3.86", QueueOptions(printer),
                       error)) {
        ShowError(NotAccepted(queue, error));
        return TPrintOutcome::PrinterAborted;
    }
    const TQueueState state = QueueState(queue);
    if (state.Paused)
        ShowInformation("The printer " + queue +
                        " is paused: the job waits in its queue and is printed when the printer "
                        "is resumed.");
    return outcome;
}
