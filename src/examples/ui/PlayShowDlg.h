#pragma once
#include "examples/ExampleStart.h"
#include "examples/ShowList.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;
struct TProgramConfiguration;

// "Play Example": a list of example files with their titles, played one at a time or all in a
// row (cyclically until Esc when asked), and the play speed. The dialog hides while its example
// plays and comes back when it ends.
class TPlayShowDlg : public QDialog {
  public:
    TPlayShowDlg(TShowList& shared, TProgramConfiguration& config, QWidget* parent = nullptr);

    // Chooses example files, starting in a folder; the open dialog unless a test replaces it.
    std::function<QStringList(const QString& folder)> AskFiles;
    // Starts playing the shared list with this dialog as the sender; false when it did not start.
    std::function<bool()> OnPlay;
    // Waits between two examples of Play All; Pause unless a test replaces it.
    std::function<void(int ms)> Wait;
    std::function<void(int topic)> OnHelp;

    // Reads the headers of the files and lists those that read, in order; selects the first.
    void LoadFiles(const QStringList& paths);
    const QStringList& Files() const { return files_; }
    const TPlayShowState& State() const { return state_; }
    // Playback has ended (the frame tells every window that may have started it).
    void PlaybackEnded(bool aborted);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void btLoadShowClick();
    bool PlayLine(int index);
    void UpdateButtons();

    TShowList& shared_;
    TProgramConfiguration& config_;
    TPlayShowState state_;
    QStringList files_;
    QListWidget* lstFileNames_;
    QPushButton* btPlay_;
    QPushButton* btPlayAll_;
    QCheckBox* chbPlayCyclically_;
    QSpinBox* seSpeed_;
};
