/*
 * Passes the core's messages and questions on to whichever UserDialogs is installed. Each free
 * function asks Current() for it, the calling thread's own first and the process-wide one
 * otherwise, and forwards its arguments. With neither installed, messages are dropped and
 * questions come back as false or Cancel. The pointers are borrowed: nothing here deletes them, so
 * an installed object must stay alive until it is replaced.
 */
#include "base/UserDialogs.h"

namespace {
UserDialogs* processWide = nullptr;
// A worker thread of a batch answers for itself; every other thread uses the process-wide one.
thread_local UserDialogs* threadOwn = nullptr;

UserDialogs* Current() {
    return threadOwn ? threadOwn : processWide;
}
} // namespace

// Returning the previous pointer lets installs nest: put B over A, get A back, and pass A in again
// when B is done.
UserDialogs* SetUserDialogs(UserDialogs* dialogs) {
    UserDialogs* previous = processWide;
    processWide = dialogs;
    return previous;
}

// Changes the calling thread's pointer only, so a worker has to call it on its own thread.
UserDialogs* SetThreadUserDialogs(UserDialogs* dialogs) {
    UserDialogs* previous = threadOwn;
    threadOwn = dialogs;
    return previous;
}

void ShowError(const std::string& text) {
    if (UserDialogs* current = Current()) current->ShowError(text);
}
void ShowWarning(const std::string& text) {
    if (UserDialogs* current = Current()) current->ShowWarning(text);
}
void ShowInformation(const std::string& text) {
    if (UserDialogs* current = Current()) current->ShowInformation(text);
}
bool AskYesNo(const std::string& text) {
    UserDialogs* current = Current();
    return current && current->AskYesNo(text);
}
bool AskWarningYesNo(const std::string& text) {
    UserDialogs* current = Current();
    return current && current->AskWarningYesNo(text);
}
bool AskJpegQuality(uint8_t& quality) {
    UserDialogs* current = Current();
    // With no implementation quality keeps its value and the result is false, as on Cancel.
    return current && current->AskJpegQuality(quality);
}
TAnswer AskYesNoCancel(const std::string& title, const std::string& text) {
    UserDialogs* current = Current();
    return current ? current->AskYesNoCancel(title, text) : TAnswer::Cancel;
}
bool AskOpenImageName(const std::string& folder, int& filterIndex, std::string& fileName) {
    UserDialogs* current = Current();
    return current && current->AskOpenImageName(folder, filterIndex, fileName);
}
bool AskSaveImageName(const std::string& folder, int& filterIndex, std::string& fileName) {
    UserDialogs* current = Current();
    return current && current->AskSaveImageName(folder, filterIndex, fileName);
}
bool AskCollectionName(bool save, const std::string& folder, std::string& fileName) {
    UserDialogs* current = Current();
    return current && current->AskCollectionName(save, folder, fileName);
}

TAnswer AskBackground(TConfigFields& config) {
    UserDialogs* current = Current();
    return current ? current->AskBackground(config) : TAnswer::Cancel;
}

std::string WithName(std::string_view pattern, const std::string& name) {
    std::string text(pattern);
    // Replaces the first "%s" only, and does not search the inserted name, so a name that itself
    // holds "%s" stays as it is.
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
    return text;
}
