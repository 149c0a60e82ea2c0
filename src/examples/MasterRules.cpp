/*
 * Decides what the example master and the command editor enable, display and send, working only
 * from the state or list passed in. The two rule tables are data for IsEnabled, which finds a
 * control by name and runs its predicate on a snapshot of the state. The remaining functions
 * derive texts, a position, mail arguments and picture paths, and change nothing in the list.
 */
#include "examples/MasterRules.h"

#include <algorithm>
#include <variant>

// The array size must equal the number of entries: a spare element would hold a null Control,
// which IsEnabled would compare as a string. The lambdas capture nothing, so they convert to plain
// function pointers.
const std::array<TEnableRule<TMasterState>, 7> kMasterRules = {{
    {"btStop", [](const TMasterState& s) { return s.RecordDown; }},
    {"btPlay", [](const TMasterState& s) { return !s.ListEmpty && !s.RecordDown; }},
    {"btEdit", [](const TMasterState& s) { return s.RecordDown || !s.ListEmpty; }},
    {"btOpen", [](const TMasterState& s) { return !s.RecordDown; }},
    {"btSave", [](const TMasterState& s) { return !s.ListEmpty && !s.RecordDown && s.Modified; }},
    {"btSaveAs", [](const TMasterState& s) { return !s.ListEmpty && !s.RecordDown; }},
    {"btSend", [](const TMasterState& s) { return s.HasFileName && !s.Modified; }},
}};

namespace {
// SelectedKind counts only while something is selected, hence the test of Selected first.
bool NoteSelected(const TEditorState& s) {
    return s.Selected >= 0 && s.SelectedKind == scNote;
}
bool DelaySelected(const TEditorState& s) {
    return s.Selected >= 0 && s.SelectedKind == scDelay;
}
} // namespace

// The move rules keep the selection inside the list: with Count 3, index 0 cannot move up and
// index 2 cannot move down.
const std::array<TEnableRule<TEditorState>, 9> kEditorRules = {{
    {"btModifyNote",
     [](const TEditorState& s) {
         // Either a changed text or a changed display time is enough; with neither there is
         // nothing to write back.
         return NoteSelected(s) && (s.MemoModified || s.NoteDelay != s.SelectedNoteTime);
     }},
    {"btModifyDelay",
     [](const TEditorState& s) { return DelaySelected(s) && s.Delay != s.SelectedDelay; }},
    {"btDeleteCommand", [](const TEditorState& s) { return s.Selected >= 0; }},
    {"btAddNote", [](const TEditorState& s) { return !s.MemoEmpty; }},
    {"btInsertNote", [](const TEditorState& s) { return s.Selected >= 0 && !s.MemoEmpty; }},
    {"btAddDelay", [](const TEditorState& s) { return s.Delay != 0; }},
    {"btInsertDelay", [](const TEditorState& s) { return s.Selected >= 0 && s.Delay != 0; }},
    {"btMoveUp", [](const TEditorState& s) { return s.Selected > 0; }},
    {"btMoveDown",
     [](const TEditorState& s) { return s.Selected >= 0 && s.Selected < s.Count - 1; }},
}};

std::string MasterCaption(const TShowList& list) {
    if (list.Empty()) return "Make Example";
    return "Make Example: " +
           (list.FileName.empty() ? "Untitled" : ExampleFileNameOf(list.FileName));
}

std::string CommandText(const TShowCommand& command) {
    switch (CommandKind(command)) {
    case scMouse: {
        // std::get throws when the held alternative differs, so CommandKind must agree with the
        // variant.
        const TShowCmdMouse& mouse = std::get<TShowCmdMouse>(command);
        return "Mouse: " + MouseEventName(mouse.Event) + ", " + AnchorName(mouse.Anchor);
    }
    case scNote: {
        const TShowCmdNote& note = std::get<TShowCmdNote>(command);
        return "Note: " + std::to_string(note.DisplayTime) + ", " + note.Text;
    }
    case scDelay:
        return "Delay: " + std::to_string(std::get<TShowCmdDelay>(command).Delay);
    case scOpenFile:
        return "Open file: " + ExampleFileNameOf(std::get<TShowCmdOpenFile>(command).Path);
    }
    // Reached only for a kind without a case above.
    return "";
}

TMasterPlacement MasterPlacement(int mainLeft, int mainClientWidth, int clientOriginY,
                                 int lowPanelTop, int masterWidth, int masterHeight) {
    // With mainLeft 100, client width 1000 and master width 300, X is 802; with origin 50, panel
    // top 600 and height 200, Y is 448.
    return {mainLeft + mainClientWidth - masterWidth + 2,
            clientOriginY + lowPanelTop - masterHeight - 2};
}

std::vector<std::string> MailArguments(const TShowList& list) {
    std::vector<std::string> args = {"--subject", "Tintwise Example", "--attach", list.FileName};
    for (const auto& command : list)
        if (const auto* open = std::get_if<TShowCmdOpenFile>(command.get())) {
            // An image opened twice is attached twice; PicturesAwayFrom, in contrast, drops
            // repeats.
            args.push_back("--attach");
            args.push_back(open->Path);
        }
    return args;
}

int NoteReadingTime(std::string_view text) {
    int words = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        // A word is counted at its first character, so runs of white space add nothing: "two
        // words" gives 1800, an empty text 1000.
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return 1000 + 400 * words;
}

std::vector<std::string> PicturesAwayFrom(const TShowList& list, const std::string& examplePath) {
    const std::string folder = ExampleFolderOf(examplePath);
    std::vector<std::string> away;
    // Folders are compared as strings, so two spellings of one folder count as different. The
    // linear search drops repeats while keeping the order of opening.
    for (const auto& command : list)
        if (const auto* open = std::get_if<TShowCmdOpenFile>(command.get()))
            if (ExampleFolderOf(open->Path) != folder &&
                std::find(away.begin(), away.end(), open->Path) == away.end())
                away.push_back(open->Path);
    return away;
}
