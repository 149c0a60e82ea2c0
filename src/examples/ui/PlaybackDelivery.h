#pragma once
#include "examples/ExamplePlayer.h"
#include "examples/ShowList.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <string>

class QEvent;
class QLabel;
class QWidget;
class TExampleStage;
class TWorkspace;

// The player's hands: its timers, the pointer (the real one where the platform lets the program
// move it, a drawn one otherwise), notes and waits, and the input it synthesizes, marked as
// playback and delivered as the window system would. While an example plays, the user's clicks
// and shortcuts are held back; Escape stops it, Page Up and Page Down change its speed.
class TPlaybackDelivery : public QObject, public TPlayerHost {
  public:
    TPlaybackDelivery(TExampleStage& stage, TWorkspace& workspace, TShowList& list);
    ~TPlaybackDelivery() override;

    TExamplePlayer& Player() { return player_; }
    const TExamplePlayer& Player() const { return player_; }
    // Every wait and note is this many times its recorded length (tests play at 0).
    double TimeScale = 1.0;
    // The scene as it is now.
    std::function<TShowScene()> SceneNow;
    // The examples' own windows, besides the note.
    std::function<bool(const QWidget*)> IsOwnWindow;
    // The example ends: first the user's settings come back, then the rest is told.
    std::function<void()> OnRestore;
    std::function<void(bool aborted, bool showEndMessage)> OnEnded;

    // Starts playing from the pointer's place now; the end message is shown when asked.
    void Begin(bool showEndMessage);
    // An input the player made (the recorder leaves it alone).
    bool Injected(unsigned long timestamp) const;
    bool IsNote(const QWidget* window) const;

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

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void customEvent(QEvent* event) override;

  private:
    bool FilterPlayback(QEvent* event);
    bool Own(const QWidget* widget) const;
    QWidget* DeliveryTarget(QPoint global) const;
    void Deliver(int type, QPoint global, int button);
    void PostInput(int type, QPoint global, int button);
    void ClickTick();
    void MoveTick();
    void SyncTimers();

    TExampleStage& stage_;
    TWorkspace& workspace_;
    TExamplePlayer player_;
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
    struct Seen {
        int Type = 0;
        unsigned long Timestamp = 0;
        QPoint Global;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    Seen lastSeen_; // a held-back click propagating through its widgets beeps once
};
