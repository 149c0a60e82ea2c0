#pragma once
#include <cstdint>
#include <string>

// Everything the core needs to ask or tell the user. The program installs a Qt implementation;
// tests install one with scripted answers. Without one, messages go nowhere and questions are
// answered "No"/cancelled.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    virtual void ShowError(const std::string& text) = 0;       // title "Error"
    virtual void ShowWarning(const std::string& text) = 0;     // title "Warning"
    virtual void ShowInformation(const std::string& text) = 0; // title "Information"
    virtual bool AskYesNo(const std::string& text) = 0;        // title "Tintwise"; true for Yes
    // The JPEG quality dialog: starts at `quality`, stores the choice there; false on Cancel.
    virtual bool AskJpegQuality(uint8_t& quality) = 0;
};

// Installs the process-wide implementation (null for none); returns the previous one.
UserDialogs* SetUserDialogs(UserDialogs* dialogs);

void ShowError(const std::string& text);
void ShowWarning(const std::string& text);
void ShowInformation(const std::string& text);
bool AskYesNo(const std::string& text);
bool AskJpegQuality(uint8_t& quality);
