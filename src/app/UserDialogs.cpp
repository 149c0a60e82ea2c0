/*
 * Forwards messages and questions to one process-wide dialog object, held by a plain pointer that
 * SetUserDialogs swaps without deleting the old one.
 */
#include "app/UserDialogs.h"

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
bool AskYesNo(const std::string& text) { return current && current->AskYesNo(text); }
// With nothing installed, `quality` stays as the caller set it.
bool AskJpegQuality(uint8_t& quality) { return current && current->AskJpegQuality(quality); }
