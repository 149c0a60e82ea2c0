#pragma once
#include "examples/ShowList.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The example master and the command editor without their widgets: when each button is enabled,
// the captions and list texts, where the master goes, the mail command.

// A control and the rule that enables it.
template <class TState> struct TEnableRule {
    const char* Control; // the control's objectName
    bool (*Enabled)(const TState&);
};

struct TMasterState {
    bool RecordDown = false; // btRecord is pressed
    bool ListEmpty = true;
    bool Modified = false;
    bool HasFileName = false;
};
extern const std::array<TEnableRule<TMasterState>, 7> kMasterRules;

struct TEditorState {
    int Selected = -1;     // the selected command, -1 for none
    int Count = 0;         // commands in the working copy
    int SelectedKind = -1; // TShowCmdKind of the selected command
    bool MemoEmpty = true;
    bool MemoModified = false;
    int NoteDelay = 0;        // speNoteDelay
    int SelectedNoteTime = 0; // display time of the selected note
    int Delay = 0;            // speDelay
    int SelectedDelay = 0;    // value of the selected delay
};
extern const std::array<TEnableRule<TEditorState>, 9> kEditorRules;

// Looks a control's rule up; false for a control without one.
template <class TState, size_t N>
bool IsEnabled(const std::array<TEnableRule<TState>, N>& rules, std::string_view control,
               const TState& state) {
    for (const auto& rule : rules)
        if (control == rule.Control) return rule.Enabled(state);
    return false;
}

// "Make Example" while the list is empty, else "Make Example: " and the file name without folder
// or "Untitled".
std::string MasterCaption(const TShowList& list);

// The editor's line for a command: "Mouse: LBUTTONCLICK, snStart", "Note: 2500, text",
// "Delay: 1000", "Open file: photo.jpg".
std::string CommandText(const TShowCommand& command);

// The master's top-left on the screen: its right edge 2 pixels beyond the main window's client
// width, its bottom 2 pixels above the lower panel.
struct TMasterPlacement {
    int X = 0;
    int Y = 0;
};
TMasterPlacement MasterPlacement(int mainLeft, int mainClientWidth, int clientOriginY,
                                 int lowPanelTop, int masterWidth, int masterHeight);

// The arguments of xdg-email for Send...: the subject, the example file, then every image it
// opens, in list order.
std::vector<std::string> MailArguments(const TShowList& list);

// The shortest time a note can be read in: 400 ms per word (words are parted by white space)
// and one second more.
int NoteReadingTime(std::string_view text);

// The pictures an example saved as `examplePath` opens from another folder: it stores only their
// names and looks for them beside itself. Each full path once, in the order they are opened.
std::vector<std::string> PicturesAwayFrom(const TShowList& list, const std::string& examplePath);
