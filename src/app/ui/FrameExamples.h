#pragma once
#include "base/Configuration.h"
#include "examples/ExamplePlayer.h"
#include "examples/ExampleRecorder.h"
#include "examples/ShowList.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QEvent;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QMouseEvent;
class QWidget;
class TfrmMDIChild;
class TfrmMDIParent;
class TMasterForm;
class TPlayShowDlg;
class TRecordingDialogs;

// The frame's examples: the shared example, the recorder (one event filter on the application
// that gathers every mouse input and hands it to the recorder's decisions), the player (timers,
// the pointer, synthesized input marked as playback, notes and waits), the example master, the
// player dialog, the Examples menu, the techniques dialog at start-up, Options and About.
class TFrameExamples : public QObject, public TPlayerHost {
  public:
    // applyConfiguration: the frame's controls take the configuration (after an example's
    // settings were read).
    TFrameExamples(TfrmMDIParent& frame, std::function<void()> applyConfiguration);
    ~TFrameExamples() override;

    TShowList& List() { return list_; }
    TExampleRecorder& Recorder() { return recorder_; }
    const TExamplePlayer& Player() const { return player_; }
    TMasterForm* Master() const { return master_; }
    TPlayShowDlg* PlayDialog(); // made on first use

    bool Recording() const { return recorder_.Recording; }
    bool EditingExample() const { return editing_; }
    bool Playing() const { return player_.Playing(); }

    // Recording, as the master starts and ends it.
    bool StartRecording();
    void StopRecording();
    void SuspendRecording(bool editing);

    // Starts playing the shared list; the end message is shown only when the sender is the
    // frame. False when it did not start (the maximise question was declined).
    bool StartPlayback(const QObject* sender);
    void StopPlayback(bool aborted);
    // "Example7" from the Images folder beside the program.
    void PlayExampleByName(const std::string& name);
    // The techniques dialog at start-up (when the configuration asks for it).
    void StartupOffer();
    void ShowMaster(bool compact);
    void ShowPlayer();
    void ShowOptions();
    void ShowAbout();

    // Every wait and note is this many times its recorded length (tests play at 0).
    double TimeScale = 1.0;
    // How the techniques dialog runs; exec unless a test replaces it. True for Yes.
    std::function<bool(QWidget& dialog)> RunModal;

    // The player's host.
    bool Busy() const override;
    bool ApplicationActive() const override;
    TShowScene Scene() const override;
    TShowPoint Pointer() const override;
    void SetPointer(TShowPoint point) override;
    void ShowNote(const std::string& text, TShowPoint at, int ms) override;
    void Wait(int ms) override;
    bool OpenImage(const std::string& path) override;
    void EnsureVisible(int windowNumber, const TRect& imageArea) override;
    void InjectButton(TShowPoint at, TInjectedButton button) override;
    std::optional<TShowPoint> ActiveImageTopLeft() const override;
    void RaiseWindowAt(TShowPoint point) override;
    void MoveActiveImage(TShowPoint topLeft) override;
    void PlaybackEnded(bool aborted, bool showEndMessage) override;

    // The scene with `addressed` (an image window that a message goes to) as the active one.
    TShowScene SceneFor(const TfrmMDIChild* addressed) const;
    // The widget of anchor code 9..43.
    QWidget* AnchorControl(int code) const;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void customEvent(QEvent* event) override;

  private:
    bool FilterPlayback(QEvent* event);
    // The user's settings and collection, kept while an example plays and put back after it.
    void KeepUserSettings();
    void RestoreUserSettings();
    void RecordMouse(QWidget* widget, const QMouseEvent& event);
    void Record(const TRecorderMessage& message, const TfrmMDIChild* addressed);
    // Names what the mouse commands from index `from` on point at (a menu title or item, a
    // dialog's control), so that they play wherever it lies.
    void TagRecorded(int from, const TPlaceTag& tag, bool dialogOnly);
    std::optional<TShowPoint> LocateTagged(const TPlaceTag& tag) const;
    bool IsOwnWindow(const QWidget* widget) const;
    bool IsMainMenu(const QMenu* menu) const;
    QWidget* DeliveryTarget(QPoint global) const;
    void Deliver(int type, QPoint global, int button);
    void PostInput(int type, QPoint global, int button);
    bool Injected(unsigned long timestamp) const;
    void ClickTick();
    void MoveTick();
    void SyncTimers();

    TfrmMDIParent& frame_;
    std::function<void()> applyConfiguration_;
    TShowList list_;
    TExampleRecorder recorder_{list_};
    TExamplePlayer player_{list_, *this};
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

    // Recording: the press whose release is awaited per button, the last input handled (one
    // input reaches the filter once for every widget it propagates through), the main menu item
    // last highlighted.
    struct Press {
        bool Recorded = false;
        bool Caption = false; // a press on an image window's title bar
        QPointer<TfrmMDIChild> Window;
    };
    Press leftPress_, rightPress_;
    struct Seen {
        int Type = 0;
        unsigned long Timestamp = 0;
        QPoint Global;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    Seen lastSeen_;
    QPointer<QAction> highlighted_;

    // Playback.
    QTimer clickTimer_, moveTimer_;
    TShowPoint pointer_;
    bool realPointer_ = false; // the platform lets the program move the real pointer
    QWidget* drawnPointer_ = nullptr;
    QLabel* note_ = nullptr;
    Qt::MouseButtons held_ = Qt::NoButton;
    QPointer<QWidget> pressTarget_;
    unsigned long nextStamp_ = 0x7e570000;
    std::deque<unsigned long> stamps_; // of the inputs injected lately
    int injectedInTick_ = 0;           // inputs of the current click, to tell a double click
    const QEvent* lastKey_ = nullptr;  // a speed key already counted while it propagates
};
