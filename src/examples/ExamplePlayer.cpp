/*
 * Plays a list of recorded commands against a host, driven by two ticks that are called from
 * outside. The flags clickTimer_ and moveTimer_ say which tick may act. ClickTick runs the command
 * at index_ and goes on to the next; a pointer movement hands over to MoveTick, which steps
 * towards target_ and hands back on arrival. The free functions at the end judge the user's input
 * during playback and build its texts.
 */
#include "examples/ExamplePlayer.h"

void TExamplePlayer::Start(bool showEndMessage) {
    showEndMessage_ = showEndMessage;
    index_ = 0;
    playing_ = true;
    moveTimer_ = false;
    clickTimer_ = true;
}

void TExamplePlayer::Stop(bool aborted) {
    // Both flags fall before the host is told, so later ticks do nothing until Start. The end
    // message is asked for when the list ran out, not after an abort.
    clickTimer_ = moveTimer_ = false;
    playing_ = false;
    host_.PlaybackEnded(aborted, !aborted && showEndMessage_);
}

void TExamplePlayer::ClickTick(int speed) {
    // A tick at a bad moment leaves the flag set, so the same command is tried again at the next
    // one.
    if (!clickTimer_ || host_.Busy() || !host_.ApplicationActive()) return;
    // Down while the command runs, so a tick arriving during a host call returns at once.
    clickTimer_ = false;
    if (index_ >= list_.Count()) {
        Stop(false);
        return;
    }
    bool moving = false;
    const TShowCommand* command = list_.Items(index_);
    if (const auto* note = std::get_if<TShowCmdNote>(command)) {
        const TShowPoint p = host_.Pointer();
        host_.ShowNote(note->Text, {p.X + 10, p.Y}, note->DisplayTime);
    } else if (const auto* delay = std::get_if<TShowCmdDelay>(command)) {
        host_.Wait(delay->Delay);
    } else if (const auto* open = std::get_if<TShowCmdOpenFile>(command)) {
        // Stop clears playing_, which keeps the end of this method from setting clickTimer_ again.
        if (!host_.OpenImage(open->Path)) Stop(true);
    } else if (AsMouse(command)) {
        moving = PlayMouse(index_, speed);
    }
    // Advanced even while a movement is under way: when MoveTick sets clickTimer_ again, the
    // following command is next.
    ++index_;
    if (!moving && playing_) clickTimer_ = true;
}

// Returns true when a movement was started and MoveTick has to finish it; false when the command
// is done or skipped.
bool TExamplePlayer::PlayMouse(int index, int speed) {
    const TShowCmdMouse& mouse = *AsMouse(list_.Items(index));
    if (mouse.Anchor == snChildImage && mouse.Event == meMouseMove)
        if (const std::optional<TRect> area = EnsureVisibleArea(list_, index))
            host_.EnsureVisible(mouse.WindowNumber, *area);
    // Read after EnsureVisible, which may shift the picture and with it the command's place on the
    // screen.
    const TShowScene scene = host_.Scene();
    const std::optional<TShowPoint> point = CommandScreenPoint(list_, index, scene);
    if (!point) return false; // no defined place: skipped
    switch (mouse.Event) {
    case meMouseMove:
        target_ = *point;
        dragWindow_ = false;
        break;
    case meMoveWindow: {
        const std::optional<TShowPoint> topLeft = host_.ActiveImageTopLeft();
        if (!topLeft) return false;
        target_ = *point;
        host_.RaiseWindowAt(host_.Pointer());
        clientOrigin_ = scene.FrameClientOrigin;
        // The offset and origin stay fixed for the whole drag, so MoveTick can derive the window's
        // place from the pointer alone.
        grabOffset_ = GrabOffset(host_.Pointer(), clientOrigin_, *topLeft);
        dragWindow_ = true;
        break;
    }
    default:
        // The pointer is in place before the buttons are sent; nothing is left to animate, so
        // ClickTick may go on.
        host_.SetPointer(*point);
        for (const TInjectedButton& button : InjectedButtons(mouse.Event))
            host_.InjectButton(*point, button);
        return false;
    }
    moveInterval_ = MoveTimerInterval(speed);
    moveTimer_ = true;
    return true;
}

void TExamplePlayer::MoveTick(int speed) {
    if (!moveTimer_ || host_.Busy() || !host_.ApplicationActive()) return;
    moveTimer_ = false;
    const TShowPoint pointer = host_.Pointer();
    // Arrival means exact equality, tested before a step, so the last step is followed by one more
    // tick. The position is asked from the host each time, so a pointer moved meanwhile continues
    // from where it is.
    if (pointer == target_) {
        clickTimer_ = playing_;
        return;
    }
    const TShowPoint next = MoveStep(pointer, target_, speed);
    host_.SetPointer(next);
    if (dragWindow_) host_.MoveActiveImage(DraggedWindowTopLeft(next, grabOffset_, clientOrigin_));
    moveTimer_ = true;
}

// Changes no state itself; the caller applies the verdict. Page Up at 19 gives 20, and at 20 it
// beeps and leaves the speed; Page Down stops at 1 in the same way.
TPlaybackVerdict FilterPlaybackInput(TPlaybackInput input, TPlaybackKey key, bool markedAsPlayback,
                                     int speed) {
    TPlaybackVerdict verdict;
    verdict.Speed = speed;
    switch (input) {
    case TPlaybackInput::MouseButton:
        // Clicks marked as the playback's own pass, others are handled with a beep.
        verdict.Handled = verdict.Beep = !markedAsPlayback;
        break;
    case TPlaybackInput::KeyDown:
        if (key == TPlaybackKey::Escape) {
            verdict.Stop = true;
        } else if (key == TPlaybackKey::PageUp) {
            if (speed < 20)
                ++verdict.Speed;
            else
                verdict.Beep = true;
        } else if (key == TPlaybackKey::PageDown) {
            if (speed > 1)
                --verdict.Speed;
            else
                verdict.Beep = true;
        } else {
            verdict.Handled = verdict.Beep = true;
        }
        break;
    case TPlaybackInput::KeyUp:
        // Releases are handled silently, since a refused key has already beeped when pressed.
        verdict.Handled = true;
        break;
    case TPlaybackInput::Other:
        break;
    }
    return verdict;
}

bool NeedsMaximizeQuestion(bool maximized, int width, int height, const TShowHeader& header) {
    // One short side is enough: 1920 x 1000 against a recorded 1600 x 1200 asks, because 1000 is
    // below 1200.
    return !maximized && (width < header.ScreenWidth || height < header.ScreenHeight);
}

std::string PlaybackCaption(const std::string& normalCaption, const std::string& fileName) {
    return normalCaption +
           ", example: " + (fileName.empty() ? "Untitled" : ExampleFileNameOf(fileName)) +
           ", Esc - stop, Page Up - increase speed, Page Down - reduce speed";
}
