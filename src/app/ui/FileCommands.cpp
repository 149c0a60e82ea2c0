#include "app/ui/FileCommands.h"

#include "app/DialogFolder.h"
#include "app/ui/ClipboardImage.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/ProgramFolder.h"
#include "correction/PixelRoutines.h"
#include "image/BmpFile.h"
#include "image/ColorProfile.h"
#include "image/ImageFiles.h"
#include "image/ImageSave.h"
#include "image/LoadNotes.h"
#include "scan/Scanner.h"
#include "scan/ui/AcquireOptionsDialog.h"
#include "scan/ui/RunAside.h"
#include "scan/ui/SelectSourceDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QStandardPaths>
#include <QStatusBar>
#include <filesystem>

namespace {

const char* const kNoClipboardImage =
    "The clipboard holds no image to paste. Copy an image in this or another program first.";

// Shows the busy cursor for its lifetime, so that every path restores the previous one.
class BusyCursor {
  public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Where a file dialog starts: the remembered folder, else "Images" beside the program, else the
// user's pictures folder, else home; never a system folder.
std::string StartFolder(const std::string& remembered) {
    return DialogStartFolder(
        {remembered, ProgramFolder() + "Images",
         QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString(),
         QDir::homePath().toStdString()});
}

// A folder is remembered only when a file there was really opened or saved, and never one of
// the system folders.
void RememberFolder(TProgramConfiguration& config, const std::string& fileName) {
    const std::string folder = FolderOf(fileName);
    if (!IsSystemFolder(folder)) config.ImagesFolder = folder;
}

} // namespace

TFileCommands::TFileCommands(TfrmMDIParent& frame) : QObject(&frame), frame_(frame) {}

bool TFileCommands::OpenImageFile(const std::string& fileName) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(fileName, error);
    if (!std::filesystem::exists(status)) {
        ShowError("File " + fileName + " not found.");
        return false;
    }
    // A folder, a pipe or a device with an image's name is there but holds no picture (and a
    // pipe would block the program on reading).
    if (!std::filesystem::is_regular_file(status)) {
        ShowError("Cannot open " + fileName + ": it is not a regular file.");
        return false;
    }
    std::unique_ptr<TDIBImage> image;
    TLoadNotes notes;
    TImageMetadata metadata;
    std::string metadataProblem;
    {
        BusyCursor busy;
        TakeLoadNote(); // nothing left over from an earlier reading
        if (!LoadImageFile(fileName, image, &notes)) return false;
        ComputeWhiteBlackPoints(*image);
        metadata = ReadImageMetadata(fileName, metadataProblem);
    }
    // Converted on opening when the settings say so: the picture then opens as sRGB pixels.
    std::string converted;
    if (frame_.ColourSettings().ConvertOnOpen &&
        CheckProfile(notes.IccProfile) == TProfileCheck::Usable) {
        BusyCursor busy;
        if (ConvertImageToSrgb(*image, notes.IccProfile)) {
            converted = std::filesystem::path(fileName).filename().string() +
                        " was converted from " + ProfileCaption(notes.IccProfile) + " to sRGB.";
            notes.IccProfile.clear();
        } else {
            // A cancelled conversion leaves part of the picture converted: read it again.
            return false;
        }
    }
    auto document = std::make_shared<TImageDocument>(std::move(image), fileName);
    document->SetColorProfile(std::move(notes.IccProfile));
    document->Metadata = std::move(metadata);
    TfrmMDIChild* window = frame_.OpenDocumentWindow(std::move(document));
    // A damaged file's picture is not what the file holds: closing it asks to save.
    if (!notes.Damaged) window->Document().MarkSaved();
    // A picture that held more than 24 bits says so once.
    std::string note = TakeLoadNote();
    if (!metadataProblem.empty()) note += (note.empty() ? "" : " ") + metadataProblem;
    if (!converted.empty()) note += (note.empty() ? "" : " ") + converted;
    if (!note.empty()) frame_.statusBar()->showMessage(QString::fromStdString(note));
    if (OnFileUsed) OnFileUsed(fileName);
    return true;
}

bool TFileCommands::SaveImageFile(TfrmMDIChild* window, const std::string& fileName) {
    // The save may show progress and let events in: it writes a snapshot of the document it was
    // asked for, whatever happens to the window meanwhile.
    const std::shared_ptr<TImageDocument> document = window->SharedDocument();
    const std::shared_ptr<const TDIBImage> image = document->Snapshot();
    const TSaveExtras extras{document->ColorProfile(), document->Metadata};
    bool saved;
    std::string note;
    {
        BusyCursor busy;
        TWorkspace::TBusyScope scope = frame_.Busy();
        saved = SaveImageFileWithExtras(fileName, *image, frame_.Config, extras, note);
    }
    if (!note.empty()) frame_.statusBar()->showMessage(QString::fromStdString(note));
    if (saved) {
        RememberFolder(frame_.Config, fileName);
        document->MarkSaved(fileName);
        if (OnFileUsed) OnFileUsed(fileName);
    }
    return saved;
}

bool TFileCommands::SaveImageAs(TfrmMDIChild* window) {
    std::string fileName;
    int filterIndex = frame_.Config.SaveFilterIndex;
    if (!window ||
        !AskSaveImageName(StartFolder(frame_.Config.ImagesFolder), filterIndex, fileName))
        return false;
    frame_.Config.SaveFilterIndex = filterIndex;
    return SaveImageFile(window, fileName);
}

void TFileCommands::mnOpenClick() {
    std::string fileName;
    int filterIndex = frame_.Config.OpenFilterIndex;
    if (!AskOpenImageName(StartFolder(frame_.Config.ImagesFolder), filterIndex, fileName)) return;
    frame_.Config.OpenFilterIndex = filterIndex;
    if (OpenImageFile(fileName)) RememberFolder(frame_.Config, fileName);
}

void TFileCommands::mnSaveAsClick() {
    if (TfrmMDIChild* window = frame_.ActiveImageWindow()) SaveImageAs(window);
}

void TFileCommands::CopyImage() {
    TfrmMDIChild* window = frame_.ActiveImageWindow();
    if (!window) return;
    BusyCursor busy;
    // The image goes on the clipboard as a bitmap file, which keeps its bytes exactly, and as a
    // picture that any other program can paste.
    std::vector<uint8_t> bmp = EncodeBitmap(window->Image());
    QImage picture = ToQImage(window->Image());
    if (bmp.empty() || picture.isNull()) {
        ShowError("Out of memory.");
        return;
    }
    auto* data = new QMimeData;
    data->setData("image/bmp",
                  QByteArray(reinterpret_cast<const char*>(bmp.data()), qsizetype(bmp.size())));
    data->setImageData(picture);
    QApplication::clipboard()->setMimeData(data);
}

void TFileCommands::PasteImage() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || (!data->hasFormat("image/bmp") && !data->hasImage())) {
        ShowInformation(kNoClipboardImage);
        return;
    }
    std::unique_ptr<TDIBImage> image;
    {
        BusyCursor busy;
        if (data->hasFormat("image/bmp")) {
            const QByteArray bytes = data->data("image/bmp");
            int code =
                ReadBitmapFromMemory(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                               size_t(bytes.size())),
                                     image);
            if (code != brOk) {
                ShowError(BitmapResultMessage(code));
                return;
            }
        } else if (data->hasImage()) {
            image = FromQImage(qvariant_cast<QImage>(data->imageData()));
            if (!image) {
                ShowError("Out of memory.");
                return;
            }
        } else {
            ShowInformation(kNoClipboardImage);
            return;
        }
        ComputeWhiteBlackPoints(*image);
    }
    frame_.OpenNewImage(std::move(image));
}

void TFileCommands::mnSelectSourceClick() {
    SelectScanSource(&frame_);
}

void TFileCommands::mnAcquireClick() {
    TScanSource source = SelectedScanSource();
    TScanOptions options;
    std::string device;
    if (!AskAcquireOptions(&frame_, source, ScanOptionsFilePath(), device, options,
                           RunAcquireOptions))
        return;
    // The options belong to that device: without a choice, the first one SANE listed.
    source.Device = device;
    AcquireImages(
        source, [this](std::unique_ptr<TDIBImage> page) { frame_.OpenNewImage(std::move(page)); },
        options, [this](const std::function<void()>& work) { RunAside(&frame_, work); });
    frame_.raise();
    frame_.activateWindow();
}
