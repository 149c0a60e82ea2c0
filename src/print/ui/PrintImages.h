#pragma once
#include "print/PrintJob.h"

#include <functional>

class QPrinter;
class TAbortPrintForm;
struct TProgramConfiguration;

// The printer the print commands use: Qt's default printer, or, when no printer is installed,
// Qt's PDF output at 600 dpi on the paper size of the locale (the file name is asked at Start).
void SetUpPrinter(QPrinter& printer);
// True when the printer writes a PDF file instead of printing.
bool PrintsToPdf(const QPrinter& printer);
// The printer's geometry in its own pixels.
TPrinterGeometry GeometryOf(QPrinter& printer);

// Calls for tests, to act while the job runs (a person would click Cancel).
struct TPrintJobHooks {
    // After the image was drawn; drawn counts the images drawn so far in this job.
    std::function<void(int drawn, TAbortPrintForm& form)> AfterImage;
};

// The print job: copies from PrintCopies, the document "Tintwise 3.86", every entry from the
// last to the first with its title in the configuration's title font, the "Print" window with
// Cancel served while it draws. A cancelled job is aborted (a PDF file is not left behind).
// Shows one error when the printer cannot start the job.
TPrintOutcome PrintImages(const TPrintList& list, QPrinter& printer,
                          const TProgramConfiguration& config,
                          const TPrintJobHooks* hooks = nullptr);
