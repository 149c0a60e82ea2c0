#pragma once
#include "base/UserDialogs.h"

#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QWidget;

// Message boxes and file dialogs of the program, owned by the main window.
class QtDialogs : public UserDialogs {
  public:
    explicit QtDialogs(QWidget* owner) : owner_(owner) {}
    void ShowError(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void ShowInformation(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool AskWarningYesNo(const std::string& text) override;
    bool AskJpegQuality(uint8_t& quality) override;
    TAnswer AskYesNoCancel(const std::string& title, const std::string& text) override;
    bool AskOpenImageName(const std::string& folder, int& filterIndex,
                          std::string& fileName) override;
    bool AskSaveImageName(const std::string& folder, int& filterIndex,
                          std::string& fileName) override;
    bool AskCollectionName(bool save, const std::string& folder, std::string& fileName) override;
    TAnswer AskBackground(TConfigFields& config) override;

  private:
    QWidget* owner_;
};

// The filters of the picture dialogs, "All formats (*.bmp *.dib ...)" first.
QStringList ImageDialogFilters(bool forSaving);
// The picture open (save false) or save dialog, starting in `folder`, not yet shown.
std::unique_ptr<QFileDialog> MakeImageFileDialog(QWidget* owner, bool save,
                                                 const std::string& folder);
