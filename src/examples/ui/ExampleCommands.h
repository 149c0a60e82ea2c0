#pragma once
#include "base/Configuration.h"
#include "examples/ExamplePlayer.h"
#include "examples/ExampleRecorder.h"
#include "examples/ShowList.h"
#include "examples/ui/ExampleRecording.h"
#include "examples/ui/PlaybackDelivery.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMdiSubWindow;
class QWidget;
class TCommandTable;
class TExampleStage;
class TMasterForm;
class TPlayShowDlg;
class TWorkspace;

// The examples: the shared example, recording it (the recorder's filter), playing it (the
// player and its input), the example master, the player dialog and the Examples menu.
class TExampleCommands : public QObject {
  public:
    // parent: the main window, over which the master and the player dialog stand.
    TExampleCommands(TExampleStage& stage, TWorkspace& workspace, QWidget* parent);
    ~TExampleCommands() override;

    // The Examples menu's items (the built-in examples, the player, the maker) and the tool
    // bar's Make Example button.
    void AddCommands(TCommandTable& table);
    // Starts watching the application's input. Filters asked later than these go first, so this
    // comes after every other filter on the application: while an example plays, none of them
    // sees the user's input.
    void WatchInput();

    TShowList& List() { return list_; }
    TExampleRecorder& Recorder() { return recorder_; }
    const TExamplePlayer& Player() const { return delivery_.Player(); }
    TMasterForm* Master() const { return master_; }
    TPlayShowDlg* PlayDialog(); // made on first use

    bool Recording() const { return recorder_.Recording; }
    bool EditingExample() const { return editing_; }
    bool Playing() const { return delivery_.Player().Playing(); }

    // Recording, as the master starts and ends it.
    bool StartRecording();
    void StopRecording();
    void SuspendRecording(bool editing);

    // Starts playing the shared list; the end message is shown only when the sender is the
    // main window. False when it did not start (the maximise question was declined).
    bool StartPlayback(const QObject* sender);
    void StopPlayback(bool aborted);
    // "Example7" from the Images folder beside the program.
    void PlayExampleByName(const std::string& name);
    void ShowMaster(bool compact);
    void ShowPlayer();

    // The scene with `addressed` (an image window that a message goes to) as the active one.
    TShowScene SceneFor(QMdiSubWindow* addressed) const;

  private:
    bool IsOwnWindow(const QWidget* widget) const;
    // The user's settings and collection, kept while an example plays and put back after it.
    void KeepUserSettings();
    void RestoreUserSettings();
    void PlaybackEnded(bool aborted, bool showEndMessage);

    TExampleStage& stage_;
    TWorkspace& workspace_;
    QWidget* window_;
    TShowList list_;
    TExampleRecorder recorder_{list_};
    TPlaybackDelivery delivery_;
    TRecordingFilter recording_;
    bool editing_ = false;
    TMasterForm* master_ = nullptr;
    TPlayShowDlg* playDialog_ = nullptr;
    std::unique_ptr<TRecordingDialogs> recordingDialogs_;
    QString normalCaption_;
    struct UserSettings {
        TProgramConfiguration Config;
        std::vector<uint8_t> Collection; // in a collection file's stream form
        std::string CollectionFile;
        bool CollectionModified = false;
    };
    std::optional<UserSettings> userSettings_;

  public:
    // Every wait and note is this many times its recorded length (tests play at 0).
    double& TimeScale = delivery_.TimeScale;
};
