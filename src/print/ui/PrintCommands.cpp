#include "print/ui/PrintCommands.h"

#include "base/UserDialogs.h"
#include "document/Workspace.h"
#include "print/PrintLayout.h"
#include "print/ui/PrintForm.h"
#include "print/ui/PrintImages.h"

#include <QPrinter>
#include <new>

TPrintCommands::TPrintCommands(TWorkspace& workspace, std::string pageFillingFile, QObject* parent)
    : QObject(parent), workspace_(workspace), pageFillingFile_(std::move(pageFillingFile)) {}

// Defined here because the header knows QPrinter by declaration only, and unique_ptr needs the
// full type to delete it.
TPrintCommands::~TPrintCommands() = default;

QPrinter& TPrintCommands::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        SetUpPrinter(*printer_);
    }
    return *printer_;
}

void TPrintCommands::RenewPdfPrinter() {
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fresh->setOutputFormat(QPrinter::PdfFormat);
    fresh->setResolution(printer_->resolution());
    fresh->setPageLayout(printer_->pageLayout());
    fresh->setOutputFileName(printer_->outputFileName());
    printer_ = std::move(fresh);
}

void TPrintCommands::Print(bool activeOnly) {
    std::vector<std::shared_ptr<TImageDocument>> documents = ActiveFirst(workspace_);
    if (documents.empty()) return; // the active child is no image window
    if (activeOnly) documents.resize(1);
    TPrintList list;
    try {
        for (const std::shared_ptr<TImageDocument>& document : documents) {
            auto entry = std::make_unique<TPrintedImage>();
            const std::string& fileName = document->FileName;
            const size_t slash = fileName.rfind('/');
            entry->Name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
            entry->Image = document->Snapshot();
            entry->ColorProfile = document->ColorProfile();
            list.Add(std::move(entry));
        }
    } catch (const std::bad_alloc&) {
        list.Clear();
        ShowError("Out of memory.");
        return;
    }
    TPrintForm form(Printer(), workspace_.Configuration(), pageFillingFile_,
                    workspace_.DialogParent());
    form.OnHelp = [this](int topic) { workspace_.ShowHelp(topic); };
    form.SetImages(list);
    form.ProposedPdfName = lastPdfName_;
    if (OnDialogOpen) OnDialogOpen(form);
    if (form.exec() == QDialog::Accepted && !list.Empty()) {
        // The job shows its window and serves its Cancel button between images.
        TWorkspace::TBusyScope busy = workspace_.Busy();
        const TPrintOutcome outcome =
            PrintImages(list, Printer(), workspace_.Configuration(), JobHooks);
        if (outcome == TPrintOutcome::Finished) form.RecordUsedAreas();
        // Qt's PDF writer ignores every write after one has failed (a full disk), for good:
        // the next PDF gets a new writer with the same sheet.
        if (outcome == TPrintOutcome::PrinterAborted && PrintsToPdf(Printer())) RenewPdfPrinter();
    }
    // A PDF file the user chose is for this print only: the next one asks again, from it.
    if (form.AskedPdfName()) {
        lastPdfName_ = Printer().outputFileName();
        Printer().setOutputFileName({});
    }
}
