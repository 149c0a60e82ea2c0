#pragma once
#include "examples/ShowList.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

class QPushButton;
class TMasterEditForm;

// "Example Master": a small tool window over the frame that records an example, stops, plays it,
// opens the command editor, opens and saves example files and mails an example with its images.
// It works on the frame's shared list; the frame supplies recording and playback.
class TMasterForm : public QWidget {
  public:
    explicit TMasterForm(TShowList& list, QWidget* parent = nullptr);

    // Starts a recording (images closed first); false when an image stayed open.
    std::function<bool()> OnRecord;
    // Suspends (true) or resumes (false) recording around the command editor.
    std::function<void(bool on)> OnEdit;
    // Ends recording and editing.
    std::function<void()> OnStop;
    // Plays the list as it stands with the master as the sender; false when it did not start.
    std::function<bool()> OnPlay;
    // Runs the editor modally; QDialog::exec unless a test replaces it. True for OK.
    std::function<bool(TMasterEditForm& editor)> RunEditor;
    // The example open (save = false) and save dialogs: a full path, "" when cancelled.
    std::function<std::string(bool save, const std::string& folder)> AskExampleFile;
    // Where the open and save dialogs start.
    std::string ExamplesFolder;
    // The desktop's mail program ("" when there is none) and how it is started (false when it
    // could not be); started directly, never through a shell.
    std::function<QString()> FindMailProgram;
    std::function<bool(const QString& program, const QStringList& arguments)> StartMailProgram;

    // Shows the master; compact (from the tool bar) hides Edit... and Open....
    void ShowLayout(bool compact);
    bool Compact() const { return compact_; }
    bool Modified() const { return modified_; }
    bool RecordPressed() const { return recordPressed_; }
    bool HiddenForPlay() const { return hiddenForPlay_; }
    // Buttons and caption after a change of the list (the recorder calls it after each command).
    void Refresh();
    // Playback has ended: back in view when it hid itself to play.
    void PlaybackEnded();

    // The buttons' handlers, as the buttons run them.
    void btRecordClick();
    void btStopClick();
    void btPlayClick();
    void btEditClick();
    void btOpenClick();
    bool btSaveClick();
    bool btSaveAsClick();
    void btSendClick();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QPushButton* Button(const char* name, const char* caption);
    void AskToSave();
    // Copies the pictures the example opens into the folder it is saved in (asking before one
    // replaces a file of that name there), and warns about those it will not find.
    void BringPicturesBeside(const std::string& examplePath);

    TShowList& list_;
    QPushButton* btRecord_;
    QPushButton* btStop_;
    QPushButton* btPlay_;
    QPushButton* btEdit_;
    QPushButton* btOpen_;
    QPushButton* btSave_;
    QPushButton* btSaveAs_;
    QPushButton* btSend_;
    bool modified_ = false;
    bool recordPressed_ = false;
    bool hiddenForPlay_ = false;
    bool compact_ = false;
};
