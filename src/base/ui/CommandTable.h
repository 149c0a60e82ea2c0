#pragma once
#include <QAbstractButton>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// What a command needs before it may run, besides the frame being idle. Bits of one set.
enum TCommandNeeds : unsigned {
    kNeedsIdle = 0,              // only that no other command runs
    kNeedsImage = 1u << 0,       // an image window is active
    kNeedsTwoWindows = 1u << 1,  // more than one image window is open
    kNeedsNoImage = 1u << 2,     // no image window is open
    kNotRecording = 1u << 3,     // no example is being recorded or edited
    kNeedsClipboard = 1u << 4,   // the clipboard holds a picture to paste
    kNeedsAreas = 1u << 5,       // the active image has areas
    kNeedsUndo = 1u << 6,        // the active document has a step to undo
    kNeedsRedo = 1u << 7,        // ... and one to redo
    kNotCutting = 1u << 8,       // the cut-fragment tool is not the current one
    kAnyItemEnabled = 1u << 9,   // a menu: one of its items is enabled
    kNotPlaying = 1u << 10,      // no example is being played
    kNeedsAutoChoice = 1u << 11, // the active image may be corrected automatically: it is no
                                 // correction's result and its regions do not already fix
                                 // both black and white
};

// The state the enabling rules are decided on.
struct TCommandState {
    bool Busy = false;
    bool Recording = false; // an example is being recorded or its commands edited
    bool Playing = false;   // an example is being played
    bool ClipboardImage = false;
    bool ActiveImage = false;
    int Windows = 0; // image windows open
    bool ActiveHasAreas = false;
    bool CanUndo = false;
    bool CanRedo = false;
    bool Cutting = false;    // the cut-fragment tool is current
    bool AutoChoice = false; // see kNeedsAutoChoice
};

// Whether a command with the needs may run in the state (kAnyItemEnabled is the menu's own
// business and not decided here).
bool CommandEnabled(unsigned needs, const TCommandState& state);

// One command: the menu item and/or the button that run it, and when they may.
struct TCommand {
    QString Item;             // the menu item's control name; empty for none
    QString Menu;             // the control name of the menu it is listed in
    QString Caption;          // the menu item's text with its mnemonic
    QString Button;           // the button's control name; empty for none
    QString Hint;             // the button's tool tip
    QString ButtonText;       // a push button's text; empty for a picture button
    QList<QKeySequence> Keys; // shortcuts of the menu item, the first shown; of a button
                              // without an item, its first
    unsigned Needs = kNeedsIdle;
    int Anchor = 0; // the button's code for example commands (9..43), 0 for none
    int Tool = -1;  // the mouse tool the button selects (a checkable button), -1 for none
    // What the command does (a button that acts through its press and release has none).
    std::function<void()> Handler;
    // The menu item's text as the state changes ("&Undo Rotate 90°"); empty: Caption.
    std::function<QString()> DynamicCaption;
    bool SeparatorBefore = false; // a separator in the menu before the item
    bool Hidden = false;          // the item is there but not shown
    // Listed before this item of the menu (in front of the separator that opens its group);
    // empty: at the menu's end.
    QString Before;
};

// The commands of the program: every menu item and command button with its enabling rule, and
// the controls example commands are anchored on. The menus are registered first; a command
// added later takes its place in its menu at once, so other parts of the program can add
// theirs at any time. Buttons are created here and laid out by whoever shows them.
class TCommandTable : public QObject {
    Q_OBJECT
  public:
    explicit TCommandTable(QObject* parent = nullptr) : QObject(parent) {}
    ~TCommandTable() override; // deletes the buttons nobody laid out

    // A menu commands can be listed in, enabled by its own needs.
    void AddMenu(QMenu* menu, unsigned needs = kNeedsIdle);
    // Adds the command: creates its menu item (listed in its menu when that is registered) and
    // its button (parentless until laid out), connects the handler to both.
    void Add(TCommand command);
    // The menu item or the button by its control name; null when the table has none.
    QAction* Action(const QString& item) const { return actions_.value(item); }
    QAbstractButton* Button(const QString& button) const { return buttons_.value(button); }
    QMenu* Menu(const QString& name) const;
    const std::vector<TCommand>& Commands() const { return commands_; }

    // A control that is no command but follows the rule of the needs (a setting of the lower
    // panel that only some images offer).
    void AddControl(QWidget* control, unsigned needs);
    // A control that is no command but anchors example commands (the operation box, ...).
    void SetAnchorControl(int code, QWidget* control);
    QWidget* AnchorControl(int code) const;

    // Sets every item, button and menu to what its rule says in the state.
    void Update(const TCommandState& state);
    // Called when a handler runs out of memory; the command ends, never the program.
    std::function<void()> OutOfMemory;
    // The picture of a picture button by its control name; set before the first Add.
    std::function<QIcon(const QString& button)> IconFor;

  private:
    // Runs the handler of the row at index, if it has one by now.
    void Run(size_t index) const;

    std::vector<TCommand> commands_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QPointer<QAbstractButton>> buttons_;
    struct TMenuEntry {
        QPointer<QMenu> Menu;
        unsigned Needs;
    };
    std::vector<TMenuEntry> menus_;
    QHash<int, QPointer<QWidget>> anchors_;
    struct TControlEntry {
        QPointer<QWidget> Control;
        unsigned Needs;
    };
    std::vector<TControlEntry> controls_;
};
