/*
 * Edits the notes, delays and order of an example's commands in a dialog that works on a private
 * copy. Row n of the list widget shows command n of copy_, and each change must be made to both to
 * keep them in step. Selecting a row loads a note or delay into the edit fields; the Add, Insert
 * and Modify buttons carry the fields back into copy_. UpdateButtons follows these steps and sets
 * which buttons are enabled. The shared list changes only when OK is pressed.
 */
#include "examples/ui/MasterEditForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Notes keep CR LF line breaks in the example; the text box works with LF.
std::string ToStored(const QString& text) {
    // Breaks are first brought to LF, otherwise a CR LF already in the text would end up as CR CR
    // LF.
    QString stored = text;
    stored.replace("\r\n", "\n").replace("\n", "\r\n");
    return stored.toStdString();
}

QString ToShown(const std::string& text) {
    return QString::fromStdString(text).replace("\r\n", "\n");
}

QSpinBox* MillisecondBox(const char* name) {
    auto* box = new QSpinBox;
    box->setObjectName(name);
    // The range also limits what setValue can show: a stored time of 120000 appears as 99999, and
    // a negative one as 0.
    box->setRange(0, 99999);
    return box;
}
} // namespace

// Creates a button and records it in buttons_ under its name. The constructor's connections and
// UpdateButtons find it there, so the name must match the Control used in kEditorRules.
QPushButton* TMasterEditForm::Button(const char* name, const char* caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    buttons_[name] = button;
    return button;
}

// Builds the widgets, then connects them, then sets the first button state. The list is filled
// before any signal is connected, so no handler runs on a half-built form. The dialog keeps a
// reference to shared, which must outlive it.
TMasterEditForm::TMasterEditForm(TShowList& shared, QWidget* parent)
    : QDialog(parent), shared_(shared) {
    setObjectName("MasterEditForm");
    setWindowTitle("Edit Example");
    copy_.CopyCommandsFrom(shared_);

    lstCommands_ = new QListWidget;
    lstCommands_->setObjectName("lstCommands");
    for (const auto& command : copy_)
        lstCommands_->addItem(QString::fromStdString(CommandText(*command)));

    memNote_ = new QPlainTextEdit;
    memNote_->setObjectName("memNote");
    speNoteDelay_ = MillisecondBox("speNoteDelay");
    speDelay_ = MillisecondBox("speDelay");
    btNoteTimer_ = Button("btNoteTimer", "Start Timer");
    btTimer_ = Button("btTimer", "Start Timer");
    // Checkable, so a click toggles the button before clicked is emitted and Stopwatch can tell a
    // start from a stop by isChecked.
    btNoteTimer_->setCheckable(true);
    btTimer_->setCheckable(true);

    auto* noteBox = new QGroupBox("Note");
    auto* noteGrid = new QGridLayout(noteBox);
    noteGrid->addWidget(memNote_, 0, 0, 1, 4);
    noteGrid->addWidget(new QLabel("Display time, ms"), 1, 0);
    noteGrid->addWidget(speNoteDelay_, 1, 1);
    noteGrid->addWidget(btNoteTimer_, 1, 2);
    noteGrid->addWidget(Button("btAddNote", "Add"), 2, 0);
    noteGrid->addWidget(Button("btInsertNote", "Insert"), 2, 1);
    noteGrid->addWidget(Button("btModifyNote", "Modify"), 2, 2);

    auto* delayBox = new QGroupBox("Delay");
    auto* delayGrid = new QGridLayout(delayBox);
    delayGrid->addWidget(new QLabel("Delay, ms"), 0, 0);
    delayGrid->addWidget(speDelay_, 0, 1);
    delayGrid->addWidget(btTimer_, 0, 2);
    delayGrid->addWidget(Button("btAddDelay", "Add"), 1, 0);
    delayGrid->addWidget(Button("btInsertDelay", "Insert"), 1, 1);
    delayGrid->addWidget(Button("btModifyDelay", "Modify"), 1, 2);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(Button("btDeleteCommand", "Delete Command"));
    listButtons->addWidget(Button("btMoveUp", "Move Up"));
    listButtons->addWidget(Button("btMoveDown", "Move Down"));
    listButtons->addStretch();
    QPushButton* btOK = Button("btOK", "OK");
    QPushButton* btCancel = Button("btCancel", "Cancel");
    btOK->setDefault(true);
    listButtons->addWidget(btOK);
    listButtons->addWidget(btCancel);

    // The widgets were created without a parent; placing them in layouts that belong to the dialog
    // or a group box gives them their owner.
    auto* right = new QVBoxLayout;
    right->addWidget(noteBox);
    right->addWidget(delayBox);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(lstCommands_, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(listButtons);

    connect(buttons_["btAddNote"], &QPushButton::clicked, this, [this] { btAddNoteClick(); });
    connect(buttons_["btInsertNote"], &QPushButton::clicked, this, [this] { btInsertNoteClick(); });
    connect(buttons_["btModifyNote"], &QPushButton::clicked, this, [this] { btModifyNoteClick(); });
    connect(buttons_["btAddDelay"], &QPushButton::clicked, this, [this] { btAddDelayClick(); });
    connect(buttons_["btInsertDelay"], &QPushButton::clicked, this,
            [this] { btInsertDelayClick(); });
    connect(buttons_["btModifyDelay"], &QPushButton::clicked, this,
            [this] { btModifyDelayClick(); });
    connect(buttons_["btDeleteCommand"], &QPushButton::clicked, this,
            [this] { btDeleteCommandClick(); });
    connect(buttons_["btMoveUp"], &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(buttons_["btMoveDown"], &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(btNoteTimer_, &QPushButton::clicked, this,
            [this] { Stopwatch(btNoteTimer_, noteWatch_, speNoteDelay_); });
    connect(btTimer_, &QPushButton::clicked, this,
            [this] { Stopwatch(btTimer_, delayWatch_, speDelay_); });
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstCommands_, &QListWidget::currentRowChanged, this, [this] { lstCommandsClick(); });
    connect(memNote_, &QPlainTextEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(speNoteDelay_, &QSpinBox::valueChanged, this, [this] { UpdateButtons(); });
    connect(speDelay_, &QSpinBox::valueChanged, this, [this] { UpdateButtons(); });
    // Needed once by hand, since no signal has fired yet and Qt creates buttons enabled.
    UpdateButtons();
}

TShowCmdNote TMasterEditForm::NoteFromEdits() const {
    return {speNoteDelay_->value(), ToStored(memNote_->toPlainText())};
}

void TMasterEditForm::InsertCommand(int index, TShowCommand command) {
    // copy_ comes first: setCurrentRow can run lstCommandsClick at once, and that looks up the new
    // row in copy_.
    copy_.Insert(index, std::make_unique<TShowCommand>(std::move(command)));
    lstCommands_->insertItem(index, QString::fromStdString(CommandText(*copy_.Items(index))));
    lstCommands_->setCurrentRow(index);
}

void TMasterEditForm::RefreshLine(int index) {
    if (QListWidgetItem* item = lstCommands_->item(index))
        item->setText(QString::fromStdString(CommandText(*copy_.Items(index))));
}

void TMasterEditForm::btAddNoteClick() {
    // Count() as the index puts the note behind the last command; InsertCommand then selects it.
    InsertCommand(copy_.Count(), NoteFromEdits());
    // The text now matches a stored note. Clearing the flag does not emit textChanged, so
    // UpdateButtons has to be called explicitly.
    memNote_->document()->setModified(false);
    UpdateButtons();
}

void TMasterEditForm::btInsertNoteClick() {
    const int row = lstCommands_->currentRow();
    if (row < 0) return;
    // The note takes the selected row and pushes that command down: inserting at row 2 moves the
    // old command 2 to 3.
    InsertCommand(row, NoteFromEdits());
    memNote_->document()->setModified(false);
    UpdateButtons();
}

void TMasterEditForm::btModifyNoteClick() {
    const int row = lstCommands_->currentRow();
    auto* note = std::get_if<TShowCmdNote>(copy_.Items(row));
    // get_if gives null for a command of another kind as well as for a null pointer, so one test
    // covers both.
    if (!note) return;
    *note = NoteFromEdits();
    memNote_->document()->setModified(false);
    RefreshLine(row);
    UpdateButtons();
}

void TMasterEditForm::btAddDelayClick() {
    InsertCommand(copy_.Count(), TShowCmdDelay{speDelay_->value()});
    UpdateButtons();
}

void TMasterEditForm::btInsertDelayClick() {
    const int row = lstCommands_->currentRow();
    if (row < 0) return;
    InsertCommand(row, TShowCmdDelay{speDelay_->value()});
    UpdateButtons();
}

void TMasterEditForm::btModifyDelayClick() {
    const int row = lstCommands_->currentRow();
    auto* delay = std::get_if<TShowCmdDelay>(copy_.Items(row));
    if (!delay) return;
    // Changes the command in place, so its row stays selected and only its line needs new text.
    delay->Delay = speDelay_->value();
    RefreshLine(row);
    UpdateButtons();
}

void TMasterEditForm::btDeleteCommandClick() {
    const int row = lstCommands_->currentRow();
    if (row < 0) return;
    copy_.Delete(row);
    // takeItem removes the row but leaves the item to the caller, who has to delete it.
    delete lstCommands_->takeItem(row);
    UpdateButtons();
}

void TMasterEditForm::MoveSelected(int by) {
    const int row = lstCommands_->currentRow();
    const int to = row + by;
    // Stops at both ends of the list: row 0 moved by -1 gives to = -1, and the last row moved by 1
    // gives to = Count().
    if (row < 0 || to < 0 || to >= copy_.Count()) return;
    copy_.Move(row, to);
    // A move by one place swaps two neighbours, so just these two lines need new text.
    RefreshLine(row);
    RefreshLine(to);
    lstCommands_->setCurrentRow(to);
    UpdateButtons();
}

// Loads the selected note or delay into its fields. Mouse and open-file commands leave the fields
// alone, so text already typed can still be inserted before such a command.
void TMasterEditForm::lstCommandsClick() {
    const TShowCommand* command = copy_.Items(lstCommands_->currentRow());
    if (const auto* note = std::get_if<TShowCmdNote>(command)) {
        memNote_->setPlainText(ToShown(note->Text));
        memNote_->document()->setModified(false);
        speNoteDelay_->setValue(note->DisplayTime);
    } else if (const auto* delay = std::get_if<TShowCmdDelay>(command)) {
        speDelay_->setValue(delay->Delay);
    }
    // Filling the fields above can trigger UpdateButtons while they are only partly loaded; this
    // last call works from the finished state.
    UpdateButtons();
}

void TMasterEditForm::Stopwatch(QPushButton* button, QElapsedTimer& started, QSpinBox* target) {
    if (button->isChecked()) {
        button->setText("Stop Timer");
        started.start();
    } else {
        button->setText("Start Timer");
        // The limit is applied in 64 bits before the cast to int: 120000 ms measured gives 99999,
        // the box's maximum.
        target->setValue(int(std::min<qint64>(started.elapsed(), target->maximum())));
    }
}

void TMasterEditForm::btOKClick() {
    // Copies the commands alone, so the header, InitialState and FileName of the shared list stay
    // as they were. Cancel skips this step and leaves the shared list unchanged.
    shared_.CopyCommandsFrom(copy_);
    accept();
}

// Gathers the selection and the field contents into one TEditorState and lets the rules in
// kEditorRules decide from it, so a condition for a button belongs there and not in the handlers.
void TMasterEditForm::UpdateButtons() {
    TEditorState state;
    state.Selected = lstCommands_->currentRow();
    state.Count = copy_.Count();
    const TShowCommand* command = copy_.Items(state.Selected);
    // Keeps Selected and SelectedKind in agreement: without a command both are -1.
    if (!command) state.Selected = -1;
    state.SelectedKind = command ? int(CommandKind(*command)) : -1;
    state.MemoEmpty = memNote_->toPlainText().isEmpty();
    state.MemoModified = memNote_->document()->isModified();
    state.NoteDelay = speNoteDelay_->value();
    state.Delay = speDelay_->value();
    // get_if accepts a null command, so no selection needs no separate test; SelectedNoteTime and
    // SelectedDelay then keep their defaults.
    if (const auto* note = std::get_if<TShowCmdNote>(command))
        state.SelectedNoteTime = note->DisplayTime;
    if (const auto* delay = std::get_if<TShowCmdDelay>(command)) state.SelectedDelay = delay->Delay;
    for (const auto& rule : kEditorRules)
        buttons_[rule.Control]->setEnabled(rule.Enabled(state));
}
