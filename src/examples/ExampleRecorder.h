#pragma once
#include "base/Configuration.h"
#include "correction/RefColorList.h"
#include "examples/NameControl.h"
#include "examples/ShowList.h"
#include "examples/ShowScene.h"

#include <cstdint>

// The recorder's decisions: which commands a mouse message, a menu choice or a popup choice adds
// to the example being recorded. The program's event filter only gathers the message and the
// scene and hands them here.

enum class TRecordedEvent : uint8_t {
    LButtonDown,
    LButtonUp,
    LButtonDblClk,
    RButtonDown,
    RButtonUp,
    RButtonDblClk,
    MouseMove,
    MenuCommand,  // a command of the main menu was chosen
    MenuSelect,   // an item of the main menu was highlighted
    PopupCommand, // an item of an image window's or the collection's popup menu was chosen
};

struct TRecorderMessage {
    TRecordedEvent Event = TRecordedEvent::MouseMove;
    bool NonClient = false; // on a window's frame (or the main window's menu bar)
    int HitTest = 0;        // where on the frame (kHitCaption, kHitMinimize...)
    TMessageTarget Target = TMessageTarget::Other;
    TShowPoint Pointer;          // the pointer on the screen
    bool LeftButtonHeld = false; // the left button is down while the message arrives
};

// The delay appended after a click, in ms.
inline constexpr int32_t kRecordedDelay = 1000;

class TExampleRecorder {
  public:
    explicit TExampleRecorder(TShowList& list) : list_(list) {}

    bool Recording = false;
    bool CaptionDragPending = false; // a press on an image window's caption awaits its drag's end

    // Turns one message into commands. Nothing happens unless recording, not busy, and the
    // pointer is outside the example master. Returns the number of commands appended (a button
    // release that turns the press before it into a click counts its delay only).
    int HandleMessage(const TRecorderMessage& message, const TShowScene& scene, bool busy);

    // Before a recorded Open: deletes commands from the end until a left press or click was
    // deleted or the list is empty, so that playback opens the file directly instead of clicking
    // through the file dialog.
    void RemoveCommandsBeforeOpen();

  private:
    TShowList& list_;
    void AppendMove(const TNamedPlace& place, int windowNumber);
    void AppendPair(const TNamedPlace& place, int windowNumber, uint8_t event);
};

// The start of a recording: clears the list and fills the header (version 4, the screen size,
// the tool bar and lower panel references from the scene, the main window's state) and
// InitialState (the configuration block without its strings, then the collection).
void BeginRecording(TShowList& list, const TShowScene& scene, uint8_t windowState,
                    const TProgramConfiguration& config, const TRefColorList& collection);
