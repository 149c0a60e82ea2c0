/*
 * Changes how the values of the active picture are to be read, either by recomputing the pixels or
 * by attaching a profile and leaving the pixels alone. Both ways open a change on the document,
 * work through it and call Commit as the last step; a change that goes out of scope uncommitted is
 * undone. The menu handlers ask and choose, then hand over to ConvertToSrgb or AssignProfile,
 * which make their own checks and so can be called without a dialog.
 */
#include "geometry/ui/ColourCommands.h"

#include "base/Progress.h"
#include "base/UserDialogs.h"
#include "document/Workspace.h"
#include "image/ColorProfile.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kStep = "Convert to sRGB";
// The dialog lists them in this order, and the first is preselected because getItem is given index
// 0.
constexpr TBuiltInProfile kOffered[] = {TBuiltInProfile::AdobeRgb, TBuiltInProfile::DisplayP3,
                                        TBuiltInProfile::ProPhotoRgb, TBuiltInProfile::Srgb};
constexpr const char* kFromFile = "From a profile file...";

} // namespace

TColourCommands::TColourCommands(TWorkspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace) {}

bool TColourCommands::ConvertToSrgb(TImageDocument& document) {
    // A copy taken before the change opens, so the conversion reads the profile the pixels had at
    // the start.
    const std::vector<uint8_t> profile = document.ColorProfile();
    if (CheckProfile(profile) == TProfileCheck::Srgb) return false;
    TImageDocument::TChange change = document.BeginChange(kStep);
    if (!change) {
        ShowError("Out of memory.");
        return false;
    }
    BeginProgress("Converting to sRGB", true);
    const bool done = ConvertImageToSrgb(change.Image(), profile);
    EndProgress();
    if (!done) return false; // the change gives the previous pixels back
    // The pixels are sRGB now, so the old profile has to go with the same step: left in place, it
    // would describe the new values wrongly and a second conversion would shift them again.
    change.SetColorProfile({});
    change.Commit();
    return true;
}

void TColourCommands::mnConvertToSrgbClick() {
    std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument();
    if (!document) return;
    // Asked here as well, because ConvertToSrgb returns false without a message in this case, just
    // as it does after a cancel.
    if (CheckProfile(document->ColorProfile()) == TProfileCheck::Srgb) {
        ShowInformation("The picture is in sRGB already.");
        return;
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    {
        TWorkspace::TBusyScope scope = workspace_.Busy();
        ConvertToSrgb(*document);
    }
    QApplication::restoreOverrideCursor();
}

bool TColourCommands::AssignProfile(const std::vector<uint8_t>& icc, const std::string& source) {
    std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument();
    if (!document) return false;
    if (!document->ColorProfile().empty()) {
        ShowError("The picture carries its own colour profile (" +
                  ProfileCaption(document->ColorProfile()) +
                  "). Convert it to sRGB instead of assigning another.");
        return false;
    }
    const TProfileCheck check = CheckProfile(icc);
    // Empty bytes are tested on their own, so an empty file is refused whatever the check makes of
    // it.
    if (icc.empty() || check == TProfileCheck::Unparsable || check == TProfileCheck::NotRgb) {
        ShowError(source + (check == TProfileCheck::NotRgb
                                ? " is not a colour profile for RGB pictures."
                                : " is not a colour profile the program can read."));
        return false;
    }
    TImageDocument::TChange change = document->BeginChange("Assign profile");
    if (!change) {
        ShowError("Out of memory.");
        return false;
    }
    change.SetColorProfile(icc);
    change.Commit();
    return true;
}

void TColourCommands::mnAssignProfileClick() {
    std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument();
    if (!document) return;
    QStringList items;
    for (TBuiltInProfile p : kOffered)
        items << BuiltInProfileName(p);
    items << kFromFile;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        workspace_.DialogParent(), "Assign profile",
        "The colour space the picture's values are in:", items, 0, false, &ok);
    if (!ok) return;
    // The dialog returns only the caption, so it is matched back to its profile; no match means
    // the entry for a file was chosen.
    for (TBuiltInProfile p : kOffered)
        if (chosen == BuiltInProfileName(p)) {
            AssignProfile(BuiltInProfileBytes(p), BuiltInProfileName(p));
            return;
        }
    const QString file =
        QFileDialog::getOpenFileName(workspace_.DialogParent(), "Colour profile", QString(),
                                     "Colour profiles (*.icc *.icm *.ICC *.ICM);;All files (*)");
    if (file.isEmpty()) return;
    std::ifstream in(file.toStdString(), std::ios::binary);
    std::vector<uint8_t> bytes;
    // Stream buffer iterators take the bytes as they are, where formatted reading would skip white
    // space. A file that does not open leaves the stream failed but not at its end, which the next
    // test reports.
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        ShowError("Cannot read the file " + file.toStdString() + ".");
        return;
    }
    AssignProfile(bytes, file.toStdString());
}
