#pragma once
#include "examples/ShowList.h"
#include "examples/ShowScene.h"

#include <cstdint>

// Naming the place under the pointer for the recorder: which anchor a position is stored against
// and the offset from it.

// The kind of what a message is addressed to.
enum class TMessageTarget : uint8_t {
    MainWindow,  // the main window itself: its menu bar or caption
    ActiveImage, // the active image window, its view or its frame
    Other,       // any other window (a control of the frame, a dialog...)
};

// Non-client hit-test codes of a window's frame.
inline constexpr int kHitCaption = 2;
inline constexpr int kHitMinimize = 8;
inline constexpr int kHitMaximize = 9;
inline constexpr int kHitClose = 20;
inline bool IsWindowBox(int hitTest) {
    return hitTest == kHitMinimize || hitTest == kHitMaximize || hitTest == kHitClose;
}

// The message under naming, as far as naming cares.
struct TNamingMessage {
    TMessageTarget Target = TMessageTarget::Other;
    bool ClientMouse = false;        // a mouse message of a client area (move, press, release)
    bool NonClientLeftPress = false; // a left press on a window's frame
    int HitTest = 0;                 // where on the frame
};

// A named place: the template of the mouse commands the recorder appends.
struct TNamedPlace {
    uint8_t Anchor = snNone;
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t ScaleX = 1;
    uint8_t ScaleY = 1;
    uint8_t AnchorData[20] = {};
};

// Names the screen point p, in this order: an active dialog (snDialog); the panorama editor
// (snPanorama, whatever was preset, the editor giving offset, scale flags and AnchorData); a
// message to the active image window (its minimise, maximise or close box: snChildTopRight; its
// client area: snChildImage in image pixels, never scaled; else snChildTopLeft); the controls of
// codes 9..43 in code order, visible or not (a combo box's open list counts as the combo box);
// snTopLeft above the lower panel's top edge, snBottomLeft from it down. A preset anchor
// (snTopLeft, or snRelative against the playback position of the list's last non-relative mouse
// command) skips the search; a preset snRelative with nothing to be relative to names p as if
// nothing were preset.
TNamedPlace NameControlAt(const TShowScene& scene, const TShowList& list, TShowPoint p,
                          const TNamingMessage& message, uint8_t preset = snNone);
