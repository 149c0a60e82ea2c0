/*
 * Shows the recent files as a menu and keeps their list file up to date. No copy of the list is
 * held: each operation loads the file, changes the result and writes it back, and Rebuild makes
 * the items anew whenever the menu is about to open.
 */
#include "app/ui/RecentFilesMenu.h"

#include "app/RecentFiles.h"
#include "base/UserDialogs.h"

#include <QFileInfo>
#include <filesystem>

TRecentFilesMenu::TRecentFilesMenu(std::string listPath,
                                   std::function<bool(const std::string&)> open, QWidget* parent)
    : QMenu("Open &Recent", parent), listPath_(std::move(listPath)), open_(std::move(open)) {
    setObjectName("mnOpenRecent");
    connect(this, &QMenu::aboutToShow, this, &TRecentFilesMenu::Rebuild);
    // Fills the menu once at the start, so it has items before its first opening.
    Rebuild();
}

void TRecentFilesMenu::Rebuild() {
    clear();
    const std::vector<std::string> list = LoadRecentFiles(listPath_);
    // One label for each file in the same order: labels[i] belongs to list[i].
    const std::vector<std::string> labels = RecentFileLabels(list);
    for (size_t i = 0; i < list.size(); ++i) {
        const QString name = QString::fromStdString(list[i]);
        // "&1" to "&9", then "1&0": each item has its own key.
        const QString number = i < 9 ? QString("&%1").arg(i + 1) : QString("1&0");
        QString shown = QString::fromStdString(labels[i]);
        // A single ampersand would be taken as a shortcut mark; doubled, the one in "R&D.bmp" is
        // shown.
        shown.replace('&', "&&");
        QAction* item = addAction(number + "  " + shown);
        // The folder, which the name alone does not tell.
        item->setToolTip(QFileInfo(name).absolutePath());
        item->setStatusTip(name);
        // The name is captured by value because the list is gone by the time the item is chosen.
        connect(item, &QAction::triggered, this, [this, file = list[i]] { OpenRecent(file); });
    }
    if (list.empty()) {
        // A disabled line stands in for the items, and the return leaves out "Clear list", which
        // would have nothing to clear.
        addAction("(no recent files)")->setEnabled(false);
        return;
    }
    addSeparator();
    QAction* clearList = addAction("&Clear list");
    clearList->setObjectName("mnClearRecent");
    connect(clearList, &QAction::triggered, this, [this] { SaveRecentFiles(listPath_, {}); });
    // Qt menus do not show the tool tips of their items unless told to; without this the folders
    // would stay hidden.
    setToolTipsVisible(true);
}

void TRecentFilesMenu::FileUsed(const std::string& fileName) {
    SaveRecentFiles(listPath_, AddRecentFile(LoadRecentFiles(listPath_), fileName));
}

void TRecentFilesMenu::OpenRecent(const std::string& fileName) {
    std::error_code error;
    // With the error code argument a failing check returns false instead of throwing.
    if (!std::filesystem::exists(fileName, error)) {
        SaveRecentFiles(listPath_, RemoveRecentFile(LoadRecentFiles(listPath_), fileName));
        ShowError("File " + fileName + " not found. It has been removed from the recent files.");
        return;
    }
    open_(fileName);
}
