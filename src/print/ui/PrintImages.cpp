#include "print/ui/PrintImages.h"

#include "base/Configuration.h"
#include "base/UserDialogs.h"
#include "image/DIBImage.h"
#include "print/ui/AbortPrintForm.h"
#include "print/ui/PrintFont.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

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
        form_.lbImageName->setText(QString::fromStdString(name));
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
        const std::string where = PrintsToPdf(printer)
                                      ? "the file " + printer.outputFileName().toStdString()
                                      : "the printer " + printer.printerName().toStdString();
        ShowError("The print job could not be started on " + where + ".");
        return TPrintOutcome::PrinterAborted;
    }
    QFont font(TitleFont(config), painter.device());
    painter.setFont(font);
    painter.setPen(TitleColor(config));
    painter.setBrush(Qt::white);
    const QString name = PrintsToPdf(printer) ? printer.outputFileName() : printer.printerName();
    form->lbPrinterName->setText(QString("on %1").arg(name));
    form->show();

    QtPrintTarget target(printer, painter, *form, cancelled, hooks);
    const TPrintOutcome outcome = DrawPrintedImages(list, geometry, pages, target);
    form.reset();
    if (outcome == TPrintOutcome::Cancelled) {
        // Qt's PDF output cannot abort: finish it and remove the half-made file.
        if (!printer.abort() || PrintsToPdf(printer)) {
            painter.end();
            if (PrintsToPdf(printer)) QFile::remove(printer.outputFileName());
        }
    } else if (outcome == TPrintOutcome::Finished) {
        painter.end();
    }
    return outcome;
}
