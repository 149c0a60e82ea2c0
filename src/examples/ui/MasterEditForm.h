#pragma once
#include "examples/MasterRules.h"
#include "examples/ShowList.h"

#include <QDialog>
#include <QElapsedTimer>

#include <map>
#include <string>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// "Edit Example": the commands of an example as a list, with notes and delays added, inserted,
// changed, deleted and moved. All changes go to a working copy; OK replaces the shared list's
// commands with it (its header, initial state and file name stay), Cancel drops it.
class TMasterEditForm : public QDialog {
  public:
    explicit TMasterEditForm(TShowList& shared, QWidget* parent = nullptr);

    const TShowList& WorkingCopy() const { return copy_; }

  private:
    void btAddNoteClick();
    void btInsertNoteClick();
    void btModifyNoteClick();
    void btAddDelayClick();
    void btInsertDelayClick();
    void btModifyDelayClick();
    void btDeleteCommandClick();
    void MoveSelected(int by);
    void lstCommandsClick();
    void Stopwatch(QPushButton* button, QElapsedTimer& started, QSpinBox* target);
    void btOKClick();

    TShowCmdNote NoteFromEdits() const;
    void InsertCommand(int index, TShowCommand command);
    void RefreshLine(int index);
    void UpdateButtons();
    QPushButton* Button(const char* name, const char* caption);

    TShowList& shared_;
    TShowList copy_;
    QListWidget* lstCommands_;
    QPlainTextEdit* memNote_;
    QSpinBox* speNoteDelay_;
    QSpinBox* speDelay_;
    QPushButton* btNoteTimer_;
    QPushButton* btTimer_;
    QElapsedTimer noteWatch_, delayWatch_;
    std::map<std::string, QPushButton*> buttons_; // by objectName, for the enabling rules
};
