#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Everything the core needs to ask or tell the user. The program installs a Qt implementation;
// tests install one with scripted answers. Without one, messages go nowhere and questions are
// answered "No"/cancelled.
enum class TAnswer { Yes, No, Cancel };

struct TConfigFields;

class UserDialogs {
  public:
    virtual ~UserDialogs() = default;
    virtual void ShowError(const std::string& text) = 0;       // title "Error"
    virtual void ShowWarning(const std::string& text) = 0;     // title "Warning"
    virtual void ShowInformation(const std::string& text) = 0; // title "Information"
    virtual bool AskYesNo(const std::string& text) = 0;        // title "Tintwise"; true for Yes
    // Yes/No with the warning icon and the title "Warning"; true for Yes. Implementations that
    // do not show it themselves answer through AskYesNoCancel.
    virtual bool AskWarningYesNo(const std::string& text) {
        return AskYesNoCancel("Warning", text) == TAnswer::Yes;
    }
    // The JPEG quality dialog: starts at `quality`, stores the choice there; false on Cancel.
    virtual bool AskJpegQuality(uint8_t& quality) = 0;
    // Yes, No or Cancel under the given title.
    virtual TAnswer AskYesNoCancel(const std::string& title, const std::string& text) = 0;
    // The picture open and save dialogs: start in `folder` with the 1-based filter index;
    // on OK store the chosen full path and filter index and return true.
    virtual bool AskOpenImageName(const std::string& folder, int& filterIndex,
                                  std::string& fileName) = 0;
    virtual bool AskSaveImageName(const std::string& folder, int& filterIndex,
                                  std::string& fileName) = 0;
    // The collection open ("Open Collection") or save ("Save Collection", asking before it
    // overwrites) dialog: starts in `folder`, lists "*.col", adds ".col" to a name typed without
    // an extension; on OK stores the chosen full path and returns true.
    virtual bool AskCollectionName(bool save, const std::string& folder, std::string& fileName) {
        (void)save, (void)folder, (void)fileName;
        return false;
    }
    // The background dialog: Yes for "Special color correction", No for "Usual color
    // correction", Cancel; it edits the configuration's background coefficient. Implementations
    // without the dialog ask the same question as a Yes/No/Cancel box.
    virtual TAnswer AskBackground(TConfigFields& config) {
        (void)config;
        return AskYesNoCancel("Tintwise", "Image has a great background.\nIt is recommended to "
                                          "realize special color correction ");
    }
};

// Installs the process-wide implementation (null for none); returns the previous one.
UserDialogs* SetUserDialogs(UserDialogs* dialogs);
// Installs an implementation for the calling thread only, ahead of the process-wide one (null
// goes back to that); returns the thread's previous one. Workers of a batch collect their
// messages and answer their questions this way.
UserDialogs* SetThreadUserDialogs(UserDialogs* dialogs);

void ShowError(const std::string& text);
void ShowWarning(const std::string& text);
void ShowInformation(const std::string& text);
bool AskYesNo(const std::string& text);
bool AskWarningYesNo(const std::string& text);
bool AskJpegQuality(uint8_t& quality);
TAnswer AskYesNoCancel(const std::string& title, const std::string& text);
bool AskOpenImageName(const std::string& folder, int& filterIndex, std::string& fileName);
bool AskSaveImageName(const std::string& folder, int& filterIndex, std::string& fileName);
bool AskCollectionName(bool save, const std::string& folder, std::string& fileName);
TAnswer AskBackground(TConfigFields& config);

// A message's text with the name in place of its "%s" ("File %s read error"); the text as it is
// when it has none.
std::string WithName(std::string_view pattern, const std::string& name);
