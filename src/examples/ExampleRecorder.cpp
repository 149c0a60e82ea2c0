/*
 * Names the place of each message through NameControlAt and appends mouse and delay commands for
 * it to a shared TShowList. What is appended depends on the commands already at the end of that
 * list, so messages must arrive in the order they happened. A press is stored first and settled by
 * a later message: a release at the same offset rewrites it in place, a release elsewhere adds
 * commands of its own. BeginRecording has to come before the messages, as it clears the list and
 * stores the references that playback scales offsets by.
 */
#include "examples/ExampleRecorder.h"

#include "correction/ColorCollection.h"

#include <cstring>

namespace {
TShowCmdMouse Command(const TNamedPlace& place, int windowNumber, uint8_t event) {
    TShowCmdMouse mouse;
    mouse.Event = event;
    mouse.Anchor = place.Anchor;
    mouse.X = place.X;
    mouse.Y = place.Y;
    mouse.WindowNumber = windowNumber;
    mouse.ScaleX = place.ScaleX;
    mouse.ScaleY = place.ScaleY;
    std::memcpy(mouse.AnchorData, place.AnchorData, sizeof mouse.AnchorData);
    return mouse;
}

// Depends on the order of TRecordedEvent: the mouse events end with MouseMove and the menu and
// popup events follow, so a new mouse event belongs before MouseMove.
bool IsClientMouse(const TRecorderMessage& message) {
    return !message.NonClient && message.Event <= TRecordedEvent::MouseMove;
}
} // namespace

void TExampleRecorder::AppendMove(const TNamedPlace& place, int windowNumber) {
    list_.AddMouse(Command(place, windowNumber, meMouseMove));
}

// EnsureVisibleArea relies on this order: it starts from the move and reads the button event right
// behind it.
void TExampleRecorder::AppendPair(const TNamedPlace& place, int windowNumber, uint8_t event) {
    AppendMove(place, windowNumber);
    list_.AddMouse(Command(place, windowNumber, event));
}

int TExampleRecorder::HandleMessage(const TRecorderMessage& message, const TShowScene& scene,
                                    bool busy) {
    if (!Recording || busy) return 0;
    if (scene.MasterWindow && Contains(*scene.MasterWindow, message.Pointer)) return 0;

    const int before = list_.Count();
    const int window = scene.ActiveImage() ? scene.ActiveImage()->Number : -1;
    TNamingMessage naming;
    naming.Target = message.Target;
    naming.ClientMouse = IsClientMouse(message);
    naming.NonClientLeftPress = message.NonClient && message.Event == TRecordedEvent::LButtonDown;
    naming.HitTest = message.HitTest;
    const auto name = [&](uint8_t preset = snNone) {
        return NameControlAt(scene, list_, message.Pointer, naming, preset);
    };
    const auto pairThenDelay = [&](const TNamedPlace& place, uint8_t event) {
        AppendPair(place, window, event);
        list_.AddDelay(kRecordedDelay);
    };

    switch (message.Event) {
    case TRecordedEvent::LButtonDown:
        if (!message.NonClient) {
            // No delay follows a client press, because EnsureVisibleArea looks for the release
            // three commands after the press's move.
            AppendPair(name(), window, meLButtonDown);
        } else if (message.Target == TMessageTarget::MainWindow) {
            pairThenDelay(name(), meLButtonDown);
        } else if (message.HitTest == kHitCaption) {
            // The press itself is not stored; the next non-client mouse move adds meMoveWindow
            // with the end position.
            AppendMove(name(), window);
            CaptionDragPending = true;
        } else if (IsWindowBox(message.HitTest)) {
            pairThenDelay(name(), meLButtonClick);
        }
        break;
    case TRecordedEvent::RButtonDown:
        AppendPair(name(), window, meRButtonDown);
        break;
    case TRecordedEvent::LButtonDblClk:
        AppendPair(name(), window, meLButtonDblClk);
        break;
    case TRecordedEvent::RButtonDblClk:
        AppendPair(name(), window, meRButtonDblClk);
        break;
    case TRecordedEvent::LButtonUp:
    case TRecordedEvent::RButtonUp: {
        const bool left = message.Event == TRecordedEvent::LButtonUp;
        const TNamedPlace place = name();
        // After a press at offset (40, 12), a release there turns the stored press into a click
        // and adds one delay, so the result is 1. A release at (60, 12) adds a move, a release and
        // a delay, so the result is 3.
        TShowCmdMouse* last = AsMouse(list_.Items(list_.Count() - 1));
        if (last && last->X == place.X && last->Y == place.Y) {
            // The release that ends a double click keeps it a double click (a click would lose
            // the double click on playback).
            if (last->Event != meLButtonDblClk && last->Event != meRButtonDblClk)
                last->Event = left ? meLButtonClick : meRButtonClick;
            list_.AddDelay(kRecordedDelay);
        } else {
            pairThenDelay(place, left ? meLButtonUp : meRButtonUp);
        }
        break;
    }
    case TRecordedEvent::MouseMove:
        if (message.NonClient) {
            if (CaptionDragPending) {
                CaptionDragPending = false;
                list_.AddMouse(Command(name(snTopLeft), window, meMoveWindow));
            }
        } else if (const TShowCmdMouse* last = AsMouse(list_.Items(list_.Count() - 1));
                   last && last->Event == meLButtonDown && !message.LeftButtonHeld) {
            // The release went unseen (it happened over another window): record it here.
            pairThenDelay(name(), meLButtonUp);
        }
        break;
    case TRecordedEvent::MenuCommand:
        pairThenDelay(name(), meLButtonClick);
        break;
    case TRecordedEvent::MenuSelect:
        AppendMove(name(), window);
        break;
    case TRecordedEvent::PopupCommand:
        // The place is named before the pair is appended, and RelativeBaseIndex skips relative
        // commands, so the move and the click are measured from the same earlier command.
        pairThenDelay(name(snRelative), meLButtonClick);
        break;
    }
    return list_.Count() - before;
}

void TExampleRecorder::RemoveCommandsBeforeOpen() {
    while (!list_.Empty()) {
        const TShowCmdMouse* mouse = AsMouse(list_.Items(list_.Count() - 1));
        // Evaluated before Delete, because the pointer refers to the command about to be removed.
        const bool press =
            mouse && (mouse->Event == meLButtonDown || mouse->Event == meLButtonClick);
        list_.Delete(list_.Count() - 1);
        if (press) break;
    }
}

void BeginRecording(TShowList& list, const TShowScene& scene, uint8_t windowState,
                    const TProgramConfiguration& config, const TRefColorList& collection) {
    list.Clear();
    list.Header.Version = kShowVersion;
    list.Header.ScreenWidth = scene.ScreenWidth;
    list.Header.ScreenHeight = scene.ScreenHeight;
    list.Header.RefToolbarX = scene.InformationButtonX;
    list.Header.RefPanelHeight = scene.LowPanelHeight;
    list.Header.WindowState = windowState;
    list.Header.Reserved = 0;
    // The order matters: RestoreExampleConfiguration reads the configuration first and returns the
    // position where the collection begins. The false passed here matches the one it gives
    // ReadConfiguration.
    MemoryWriter state;
    WriteConfiguration(state, config, false);
    WriteCollection(state, collection);
    list.InitialState = std::move(state.Bytes);
}
