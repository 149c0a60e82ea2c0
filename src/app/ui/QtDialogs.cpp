/*
 * Puts the program's messages and questions to the user as modal Qt dialogs and turns the answers
 * into plain values. The methods pass their owner through OwnerAbove first, so that a box opens
 * above a tool window that stays on top. Both image name questions run through RunFileDialog,
 * which gets its dialog from MakeImageFileDialog; the collection question builds its own. A file
 * question that is cancelled returns false and leaves the caller's variables as they were.
 */
#include "app/ui/QtDialogs.h"

#include "app/ui/ImagePreview.h"
#include "correction/ui/BackgroundForm.h"

#include "image/ImageFiles.h"
#include "image/ui/JpegOptionsDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

// Keeps the order of ImageFileFilters. RunFileDialog counts filters by their place in this list,
// so a changed order changes what a remembered index means.
QStringList ImageDialogFilters(bool forSaving) {
    QStringList filters;
    for (const std::string& filter : ImageFileFilters(forSaving))
        filters << QString::fromStdString(filter);
    return filters;
}

std::unique_ptr<QFileDialog> MakeImageFileDialog(QWidget* owner, bool save,
                                                 const std::string& folder) {
    auto dialog = std::make_unique<QFileDialog>(owner, save ? "Save image as" : "Open image",
                                                QString::fromStdString(folder));
    dialog->setNameFilters(ImageDialogFilters(save));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet; opening must not.
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setDefaultSuffix("bmp");
    if (!save) AttachImagePreview(*dialog);
    return dialog;
}

namespace {
// A tool window that stays on top (the example player or master) would hide a box owned by the
// main window, leaving the program waiting for an answer nobody can see: such a window owns it.
QWidget* OwnerAbove(QWidget* owner) {
    // All three conditions count: a hidden tool window covers nothing, and one without the
    // stay-on-top hint can be covered by a box of the main window.
    auto onTop = [](QWidget* window) {
        return window && window->isVisible() && window->windowType() == Qt::Tool &&
               window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    // The active window goes first, as several tool windows may qualify and the user is working in
    // that one. Failing that, the first match among the top-level windows is taken, and in the end
    // the usual owner.
    if (QWidget* active = QApplication::activeWindow(); onTop(active)) return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (onTop(window)) return window;
    return owner;
}

void Box(QWidget* owner, QMessageBox::Icon icon, const char* title, const std::string& text) {
    QMessageBox box(icon, title, QString::fromStdString(text), QMessageBox::Ok, owner);
    box.exec();
}

// The filter index is both input and output and counts from 1, so a caller that passes the same
// variable again finds the filter it used last.
bool RunFileDialog(QWidget* owner, bool save, const std::string& folder, int& filterIndex,
                   std::string& fileName) {
    std::unique_ptr<QFileDialog> made = MakeImageFileDialog(owner, save, folder);
    QFileDialog& dialog = *made;
    const QStringList filters = dialog.nameFilters();
    // An index of 2 selects filters[1]. Zero or a number past the end selects nothing, and the
    // dialog keeps its own initial filter.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    // Returns before either output is written, so a cancelled dialog changes neither the name nor
    // the filter index.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().first().toStdString();
    // indexOf gives -1 for a filter that is not in the list, which becomes 0 here; the next line
    // raises that to 1, so the caller gets a valid index.
    filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (filterIndex < 1) filterIndex = 1;
    return true;
}
} // namespace

void QtDialogs::ShowError(const std::string& text) {
    Box(OwnerAbove(owner_), QMessageBox::Critical, "Error", text);
}
void QtDialogs::ShowWarning(const std::string& text) {
    Box(OwnerAbove(owner_), QMessageBox::Warning, "Warning", text);
}
void QtDialogs::ShowInformation(const std::string& text) {
    Box(OwnerAbove(owner_), QMessageBox::Information, "Information", text);
}

bool QtDialogs::AskYesNo(const std::string& text) {
    // Only Yes gives true; closing the box counts as No.
    return QMessageBox::question(OwnerAbove(owner_), "Tintwise", QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtDialogs::AskWarningYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, "Warning", QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, OwnerAbove(owner_));
    return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::AskJpegQuality(uint8_t& quality) {
    return RunJpegOptionsDialog(OwnerAbove(owner_), quality);
}

TAnswer QtDialogs::AskYesNoCancel(const std::string& title, const std::string& text) {
    switch (QMessageBox::question(OwnerAbove(owner_), QString::fromStdString(title),
                                  QString::fromStdString(text),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    // Covers the Cancel button and also Escape or the close box, so leaving the question
    // unanswered never passes for a No.
    default:
        return TAnswer::Cancel;
    }
}

bool QtDialogs::AskOpenImageName(const std::string& folder, int& filterIndex,
                                 std::string& fileName) {
    return RunFileDialog(OwnerAbove(owner_), false, folder, filterIndex, fileName);
}

bool QtDialogs::AskSaveImageName(const std::string& folder, int& filterIndex,
                                 std::string& fileName) {
    return RunFileDialog(OwnerAbove(owner_), true, folder, filterIndex, fileName);
}

// There is a single filter, so no index travels in or out, unlike with the image dialogs.
bool QtDialogs::AskCollectionName(bool save, const std::string& folder, std::string& fileName) {
    QFileDialog dialog(OwnerAbove(owner_), save ? "Save Collection" : "Open Collection",
                       QString::fromStdString(folder), "Collection (*.col)");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without an extension gets the one the dialog lists.
    dialog.setDefaultSuffix("col");
    // The name is written only after this test; on false the caller's string is untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().first().toStdString();
    return true;
}

TAnswer QtDialogs::AskBackground(TConfigFields& config) {
    return RunBackgroundForm(OwnerAbove(owner_), config);
}
