#pragma once
#include "examples/PlaybackGeometry.h"
#include "examples/ShowList.h"
#include "examples/ShowScene.h"

#include <optional>
#include <string>

// The player's decisions: one command per tick of the click timer, pointer movements on the
// move timer, the end of the list. The user interface implements the host (pointer, synthesized
// input, windows, waits) and runs the two timers while the player says they are enabled.

class TPlayerHost {
  public:
    virtual ~TPlayerHost() = default;
    // Playback waits while a long operation runs or another application is active.
    virtual bool Busy() const = 0;
    virtual bool ApplicationActive() const = 0;
    virtual TShowScene Scene() const = 0;
    virtual TShowPoint Pointer() const = 0;
    virtual void SetPointer(TShowPoint point) = 0;
    // Shows the note with its top-left corner at `at`, waits `ms` (taking no input), hides it.
    virtual void ShowNote(const std::string& text, TShowPoint at, int ms) = 0;
    // Waits `ms`, taking no input.
    virtual void Wait(int ms) = 0;
    // Opens an image file as the Open command does (reporting its own errors); false on failure.
    virtual bool OpenImage(const std::string& path) = 0;
    // Makes an image area of the image window numbered `windowNumber` visible.
    virtual void EnsureVisible(int windowNumber, const TRect& imageArea) = 0;
    // Delivers one synthesized, playback-marked button input at the point.
    virtual void InjectButton(TShowPoint at, TInjectedButton button) = 0;
    // The active image window's top-left inside the frame's document area; nothing when no image
    // window is active.
    virtual std::optional<TShowPoint> ActiveImageTopLeft() const = 0;
    // Brings the window under the point to the top.
    virtual void RaiseWindowAt(TShowPoint point) = 0;
    // Moves the active image window to a top-left inside the frame's document area.
    virtual void MoveActiveImage(TShowPoint topLeft) = 0;
    // Playback is over: restore the caption, tell the player dialog and the master, and show
    // "Example is over" when `showEndMessage`.
    virtual void PlaybackEnded(bool aborted, bool showEndMessage) = 0;
};

class TExamplePlayer {
  public:
    TExamplePlayer(const TShowList& list, TPlayerHost& host) : list_(list), host_(host) {}

    // Starts at the first command with the click timer on; the end message is shown at a normal
    // end when `showEndMessage` (playback started from the Examples menu or at start-up).
    void Start(bool showEndMessage);
    // Ends playback: both timers off, then the host is told.
    void Stop(bool aborted);

    // One tick of the click timer: takes the next command (or ends at the end of the list).
    void ClickTick(int speed);
    // One tick of the move timer: a step towards the target, dragging the window when dragging.
    void MoveTick(int speed);

    bool Playing() const { return playing_; }
    int CommandIndex() const { return index_; }
    bool ClickTimerEnabled() const { return clickTimer_; }
    bool MoveTimerEnabled() const { return moveTimer_; }
    int MoveInterval() const { return moveInterval_; }

  private:
    const TShowList& list_;
    TPlayerHost& host_;
    bool playing_ = false;
    bool showEndMessage_ = false;
    bool clickTimer_ = false;
    bool moveTimer_ = false;
    int moveInterval_ = 1;
    int index_ = 0;
    TShowPoint target_;
    bool dragWindow_ = false;
    TShowPoint grabOffset_;
    TShowPoint clientOrigin_;

    // True when a movement was started.
    bool PlayMouse(int index, int speed);
};

// What the event filter does with user input while an example plays.
enum class TPlaybackInput : uint8_t {
    MouseButton, // a press, release or double click of a mouse button
    KeyDown,
    KeyUp,
    Other,
};
enum class TPlaybackKey : uint8_t { Escape, PageUp, PageDown, Other };
struct TPlaybackVerdict {
    bool Handled = false; // swallowed: not delivered further
    bool Beep = false;
    bool Stop = false; // stop the playback as aborted
    int Speed = 0;     // the example speed afterwards
    friend bool operator==(const TPlaybackVerdict&, const TPlaybackVerdict&) = default;
};
// Input that does not carry the playback mark is swallowed with a beep, except Esc (stops), Page
// Up and Page Down (speed 1..20 up or down, a beep at the ends; both passed on) and key releases
// (swallowed silently).
TPlaybackVerdict FilterPlaybackInput(TPlaybackInput input, TPlaybackKey key, bool markedAsPlayback,
                                     int speed);

// Whether starting an example must ask to maximise the main window first.
bool NeedsMaximizeQuestion(bool maximized, int width, int height, const TShowHeader& header);
// The main window's caption while an example plays.
std::string PlaybackCaption(const std::string& normalCaption, const std::string& fileName);
