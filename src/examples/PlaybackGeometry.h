#pragma once
#include "examples/ShowList.h"
#include "examples/ShowScene.h"

#include <cstdint>
#include <optional>
#include <vector>

// Where the player puts the pointer for a mouse command, and how it gets there.

// num / den rounded to the nearest integer, halves to the even neighbour; den > 0.
int64_t RoundHalfEven(int64_t num, int64_t den);
// A recorded offset scaled by current / reference (rounded, halves to even); as stored when the
// reference is not positive, which a damaged file may hold.
int64_t ScaleOffset(int32_t value, int32_t current, int32_t reference);

// The image window numbered `number`: the first in the frame's order with that number, else the
// last one looked at; null when no image window is open.
const TShowImageWindow* FindImageWindow(const TShowScene& scene, int number);

// The index of the command an snRelative command at `index` is relative to: the nearest earlier
// mouse command whose anchor is not snRelative; -1 when there is none.
int RelativeBaseIndex(const TShowList& list, int index);

// The screen point of the mouse command at `index`, clamped to the screen; nothing when it has no
// defined place (not a mouse command, snNone or an unknown anchor, snDialog without an active
// window, no image window open, a control or the panorama editor missing, an snRelative command
// with no base). Offsets of windows and images are relative to their corners on the screen: a
// window's left and top inside the frame's document area plus that area's origin.
std::optional<TShowPoint> CommandScreenPoint(const TShowList& list, int index,
                                             const TShowScene& scene);

// For a MOUSEMOVE on an image at `index`, the image area the next commands act on: the rectangle
// from a button down at index + 1 to a button up at index + 3, or the point of a click at
// index + 1 (Left == Right, Top == Bottom). Nothing for other commands.
std::optional<TRect> EnsureVisibleArea(const TShowList& list, int index);

// Interval of the movement timer in ms: 3 at speed 1, 2 at speed 2, 1 above.
int MoveTimerInterval(int speed);
// One movement tick: a step of max(speed, 2) pixels along the line to the target, each axis cut
// towards zero; the step that would pass the target lands on it.
TShowPoint MoveStep(TShowPoint pointer, TShowPoint target, int speed);

// Dragging the active image window with the pointer: the offset taken when the drag starts, and
// the window's new top-left inside the frame's document area for a pointer position.
inline TShowPoint GrabOffset(TShowPoint pointer, TShowPoint clientOrigin,
                             TShowPoint windowTopLeft) {
    return {pointer.X - clientOrigin.X - windowTopLeft.X,
            pointer.Y - clientOrigin.Y - windowTopLeft.Y};
}
inline TShowPoint DraggedWindowTopLeft(TShowPoint pointer, TShowPoint grab,
                                       TShowPoint clientOrigin) {
    return {pointer.X - grab.X - clientOrigin.X, pointer.Y - grab.Y - clientOrigin.Y};
}

// The button inputs a button event is played as, in order; empty for MOUSEMOVE, MOVEWINDOW and
// unknown events.
struct TInjectedButton {
    bool Right = false;
    bool Down = false;
    friend bool operator==(const TInjectedButton&, const TInjectedButton&) = default;
};
std::vector<TInjectedButton> InjectedButtons(uint8_t event);
