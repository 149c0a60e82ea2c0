#pragma once
#include <QObject>
#include <functional>
#include <memory>

class QPrinter;
class TPrintForm;
class TPrintHost;

// "&Print image..." and "P&rint all images...": build the list of images, lay it out in the
// "Print" dialog and print it. The frame creates one and routes the actions and buttons to it.
class TPrintCommands : public QObject {
  public:
    TPrintCommands(TPrintHost& host, QObject* parent);
    ~TPrintCommands() override;

    void mnPrintImageClick() { Print(true); }
    void mnPrintAllImagesClick() { Print(false); }

    // The printer the commands use, set up on first use; kept for the session so that the
    // choices of "Printer setup" stay.
    QPrinter& Printer();
    // Called with the dialog before it opens; tests use it to act in the modal dialog.
    std::function<void(TPrintForm&)> OnDialogOpen;

  private:
    void Print(bool activeOnly);

    TPrintHost& host_;
    std::unique_ptr<QPrinter> printer_;
};
