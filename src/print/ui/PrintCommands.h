#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QPrinter;
class TPrintForm;
struct TPrintJobHooks;
class TWorkspace;

// "&Print image..." and "P&rint all images...": build the list of images, lay it out in the
// "Print" dialog and print it. The frame creates one and routes the actions and buttons to it.
// The list keeps a snapshot of every image, and the job runs in the workspace's busy state, so
// closing or changing a window while the job pumps events never takes pixels from under it.
class TPrintCommands : public QObject {
  public:
    // pageFillingFile: where the used areas are kept ("Tintwise.prn" beside the configuration).
    TPrintCommands(TWorkspace& workspace, std::string pageFillingFile, QObject* parent);
    ~TPrintCommands() override;

    void mnPrintImageClick() { Print(true); }
    void mnPrintAllImagesClick() { Print(false); }

    // The printer the commands use, set up on first use; kept for the session so that the
    // choices of "Printer setup" stay.
    QPrinter& Printer();
    // Called with the dialog before it opens; tests use it to act in the modal dialog.
    std::function<void(TPrintForm&)> OnDialogOpen;
    // Passed to the print job; tests act through it while the job runs.
    const TPrintJobHooks* JobHooks = nullptr;

  private:
    void RenewPdfPrinter();
    void Print(bool activeOnly);

    TWorkspace& workspace_;
    std::string pageFillingFile_;
    std::unique_ptr<QPrinter> printer_;
    QString lastPdfName_; // the PDF file of the last print, proposed to the next
};
