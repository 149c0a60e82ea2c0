/*
 * Builds menu items and buttons from command rows and keeps them enabled to match the program's
 * state. Add() connects a row's item and button to Run() by the row's index, and Update() applies
 * the answer of CommandEnabled() to both. Rows are only ever appended, which keeps those indices
 * valid. A menu has to be registered before the rows listed in it.
 */
#include "base/ui/CommandTable.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <new>

// Every need whose bit is set must be met. For kNeedsImage | kNotRecording with an active image
// during a recording, the first rule holds and the second fails, so the result is false.
// kNeedsIdle is 0 and matches no rule, which leaves Busy as its only obstacle.
bool CommandEnabled(unsigned needs, const TCommandState& s) {
    if (s.Busy) return false;
    const struct {
        unsigned Need;
        bool Met;
    } rules[] = {
        {kNeedsImage, s.ActiveImage},
        {kNeedsTwoWindows, s.Windows > 1},
        {kNeedsNoImage, s.Windows == 0},
        {kNotRecording, !s.Recording},
        {kNeedsClipboard, s.ClipboardImage},
        {kNeedsAreas, s.ActiveImage && s.ActiveHasAreas},
        {kNeedsUndo, s.ActiveImage && s.CanUndo},
        {kNeedsRedo, s.ActiveImage && s.CanRedo},
        {kNotCutting, !s.Cutting},
        {kNotPlaying, !s.Playing},
        {kNeedsAutoChoice, s.ActiveImage && s.AutoChoice},
    };
    for (const auto& rule : rules)
        if ((needs & rule.Need) && !rule.Met) return false;
    return true;
}

TCommandTable::~TCommandTable() {
    // A button with a parent is deleted by that parent, and one already destroyed reads as null
    // here. The menu items need no such loop, being children of the table.
    for (const QPointer<QAbstractButton>& button : std::as_const(buttons_))
        if (button && !button->parent()) delete button.data();
}

void TCommandTable::AddMenu(QMenu* menu, unsigned needs) {
    menus_.push_back({menu, needs});
}

QMenu* TCommandTable::Menu(const QString& name) const {
    for (const TMenuEntry& entry : menus_)
        if (entry.Menu && entry.Menu->objectName() == name) return entry.Menu;
    return nullptr;
}

void TCommandTable::Run(size_t index) const {
    // A copy: the handler may add commands, which moves the rows.
    const std::function<void()> handler = commands_[index].Handler;
    if (!handler) return;
    // Only running out of memory is caught; any other exception leaves Run(), so a handler has to
    // deal with its own.
    try {
        handler();
    } catch (const std::bad_alloc&) {
        if (OutOfMemory) OutOfMemory();
    }
}

void TCommandTable::Add(TCommand command) {
    // The place the row takes when it is appended at the end; the connections below rely on it.
    const size_t index = commands_.size();
    if (!command.Item.isEmpty()) {
        auto* action = new QAction(command.Caption, this);
        action->setObjectName(command.Item);
        if (!command.Keys.isEmpty()) {
            action->setShortcuts(command.Keys);
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        action->setVisible(!command.Hidden);
        action->setEnabled(false); // until the first update
        // Captures the index, not a pointer to the row, because the vector may move its rows as it
        // grows.
        connect(action, &QAction::triggered, this, [this, index] { Run(index); });
        actions_.insert(command.Item, action);
        // When the menu is not registered, the item is still created but listed nowhere.
        if (QMenu* menu = Menu(command.Menu)) {
            // Before an item that opens a group: the new one joins the group in front of it.
            const QList<QAction*> items = menu->actions();
            // An empty or unknown Before gives -1, and the null action that follows makes Qt
            // append at the end. In a menu of Open, separator, Print with Before naming Print, at
            // is 2 and items[1] is the separator, so the new item lands between Open and the
            // separator.
            const qsizetype at = items.indexOf(actions_.value(command.Before));
            QAction* before = at < 0 ? nullptr : items[at];
            if (at > 0 && items[at - 1]->isSeparator()) before = items[at - 1];
            // Both insertions use the same neighbour, so the separator has to go in first to end
            // up above the item.
            if (command.SeparatorBefore) menu->insertSeparator(before);
            menu->insertAction(before, action);
        }
    }
    if (!command.Button.isEmpty()) {
        QAbstractButton* button;
        if (!command.ButtonText.isEmpty()) {
            button = new QPushButton(command.ButtonText);
        } else {
            auto* tool = new QToolButton;
            if (IconFor) tool->setIcon(IconFor(command.Button));
            button = tool;
        }
        button->setObjectName(command.Button);
        button->setToolTip(command.Hint);
        // A button of its own (no menu item) takes the row's key itself, and its tip says so.
        if (command.Item.isEmpty() && !command.Keys.isEmpty()) {
            button->setShortcut(command.Keys.first());
            button->setToolTip(command.Hint + " (" +
                               command.Keys.first().toString(QKeySequence::NativeText) + ")");
        }
        // Tool 0 already counts as a tool; only negative values leave the button uncheckable.
        button->setCheckable(command.Tool >= 0);
        button->setEnabled(false);
        connect(button, &QAbstractButton::clicked, this, [this, index] { Run(index); });
        buttons_.insert(command.Button, button);
        if (command.Anchor) SetAnchorControl(command.Anchor, button);
    }
    // Moved last, since everything above still reads the command's fields.
    commands_.push_back(std::move(command));
}

void TCommandTable::AddControl(QWidget* control, unsigned needs) {
    controls_.push_back({control, needs});
}

void TCommandTable::SetAnchorControl(int code, QWidget* control) {
    anchors_.insert(code, control);
}

QWidget* TCommandTable::AnchorControl(int code) const {
    // Null for an unknown code and also for a control destroyed since it was set.
    return anchors_.value(code);
}

void TCommandTable::Update(const TCommandState& state) {
    for (const TCommand& command : commands_) {
        const bool enabled = CommandEnabled(command.Needs, state);
        // A row without an item finds nothing here, because empty names are never stored.
        if (QAction* action = actions_.value(command.Item)) {
            action->setEnabled(enabled);
            if (command.DynamicCaption) action->setText(command.DynamicCaption());
        }
        if (QAbstractButton* button = Button(command.Button)) button->setEnabled(enabled);
    }
    for (const TControlEntry& entry : controls_)
        if (entry.Control) entry.Control->setEnabled(CommandEnabled(entry.Needs, state));
    // A menu follows its own rule; one that needs an enabled item is decided after its items.
    for (const TMenuEntry& entry : menus_) {
        if (!entry.Menu) continue;
        bool enabled = CommandEnabled(entry.Needs & ~kAnyItemEnabled, state);
        if (enabled && (entry.Needs & kAnyItemEnabled)) {
            // Separators are actions too and enabled by default, so they are left out; otherwise a
            // menu with nothing but disabled commands could still count as usable.
            bool any = false;
            for (QAction* item : entry.Menu->actions())
                any = any || (item->isEnabled() && !item->isSeparator());
            enabled = any;
        }
        entry.Menu->menuAction()->setEnabled(enabled);
    }
}
