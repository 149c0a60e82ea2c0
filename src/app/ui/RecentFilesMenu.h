#pragma once
#include <QMenu>

#include <functional>
#include <string>

// File > "Open Recent": the last ten image files opened or saved, newest first, read from their
// list file each time the menu opens (another instance of the program may have added to it).
// Choosing a file that is gone removes it from the list and says so.
class TRecentFilesMenu : public QMenu {
    Q_OBJECT
  public:
    // listPath: the list file; open: opens a file, false when it could not be read.
    TRecentFilesMenu(std::string listPath, std::function<bool(const std::string&)> open,
                     QWidget* parent = nullptr);

    // A file was opened or saved under this name: it comes first.
    void FileUsed(const std::string& fileName);
    // Opens the listed file (as choosing its item does).
    void OpenRecent(const std::string& fileName);

  private:
    void Rebuild();

    std::string listPath_;
    std::function<bool(const std::string&)> open_;
};
