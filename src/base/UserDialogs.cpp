#include "base/UserDialogs.h"

namespace {
UserDialogs* current = nullptr;
}

UserDialogs* SetUserDialogs(UserDialogs* dialogs) {
    UserDialogs* previous = current;
    current = dialogs;
    return previous;
}

void ShowError(const std::string& text) {
    if (current) current->ShowError(text);
}
void ShowWarning(const std::string& text) {
    if (current) current->ShowWarning(text);
}
void ShowInformation(const std::string& text) {
    if (current) current->ShowInformation(text);
}
bool AskYesNo(const std::string& text) {
    return current && current->AskYesNo(text);
}
bool AskWarningYesNo(const std::string& text) {
    return current && current->AskWarningYesNo(text);
}
bool AskJpegQuality(uint8_t& quality) {
    return current && current->AskJpegQuality(quality);
}
TAnswer AskYesNoCancel(const std::string& title, const std::string& text) {
    return current ? current->AskYesNoCancel(title, text) : TAnswer::Cancel;
}
bool AskOpenImageName(const std::string& folder, int& filterIndex, std::string& fileName) {
    return current && current->AskOpenImageName(folder, filterIndex, fileName);
}
bool AskSaveImageName(const std::string& folder, int& filterIndex, std::string& fileName) {
    return current && current->AskSaveImageName(folder, filterIndex, fileName);
}
bool AskCollectionName(bool save, const std::string& folder, std::string& fileName) {
    return current && current->AskCollectionName(save, folder, fileName);
}

TAnswer AskBackground(TConfigFields& config) {
    return current ? current->AskBackground(config) : TAnswer::Cancel;
}
