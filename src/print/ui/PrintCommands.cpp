#include "print/ui/PrintCommands.h"

#include "base/UserDialogs.h"
#include "print/PrintLayout.h"
#include "print/ui/PrintForm.h"
#include "print/ui/PrintHost.h"
#include "print/ui/PrintImages.h"

#include <QPrinter>
#include <new>

TPrintCommands::TPrintCommands(TPrintHost& host, QObject* parent) : QObject(parent), host_(host) {}

TPrintCommands::~TPrintCommands() = default;

QPrinter& TPrintCommands::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        SetUpPrinter(*printer_);
    }
    return *printer_;
}

void TPrintCommands::Print(bool activeOnly) {
    const std::vector<TPrintHost::TOpenImage> images = host_.OpenImages(activeOnly);
    if (images.empty()) return; // the active child is no image window
    TPrintList list;
    try {
        for (const TPrintHost::TOpenImage& image : images) {
            auto entry = std::make_unique<TPrintedImage>();
            const size_t slash = image.FileName.rfind('/');
            entry->Name =
                slash == std::string::npos ? image.FileName : image.FileName.substr(slash + 1);
            entry->Image = image.Image;
            list.Add(std::move(entry));
        }
    } catch (const std::bad_alloc&) {
        list.Clear();
        ShowError("Out of memory.");
        return;
    }
    TPrintForm form(Printer(), host_.Configuration(), host_.PageFillingFile(),
                    host_.ParentWidget());
    form.OnHelp = [this](int topic) { host_.ShowHelp(topic); };
    form.SetImages(list);
    if (OnDialogOpen) OnDialogOpen(form);
    if (form.exec() == QDialog::Accepted && !list.Empty())
        PrintImages(list, Printer(), host_.Configuration());
}
