#pragma once
#include "base/Rect.h"
#include "examples/ShowCommands.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Where things are on the screen at one moment: what the recorder needs to name the place under
// the pointer and what the player needs to find a recorded place again. The user interface
// gathers it; the decisions made from it live here. Every rectangle is in screen pixels unless
// said otherwise; a point lies inside a rectangle when Left <= x < Right and Top <= y < Bottom.

struct TShowPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TShowPoint&, const TShowPoint&) = default;
};

inline bool Contains(const TRect& r, TShowPoint p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// A control of the main window that a mouse command can be anchored to (codes 9..43).
struct TShowControl {
    int Code = 0;        // TShowAnchor 9..43
    TRect Client;        // its client area on the screen; client coordinates start at its corner
    bool Visible = true; // shown for completeness: naming ignores it
    std::optional<TRect> DropDown; // the open list of a combo box, which also counts as it
};

// An image window: its number, its frame inside the frame's client area, and the conversions
// between its image pixels and the screen (zoom and scrolling included).
struct TShowImageWindow {
    int Number = 0;
    TRect Frame; // left, top, right, bottom inside the frame's client area
    std::function<TShowPoint(TShowPoint)> ImageToScreen;
    std::function<TShowPoint(TShowPoint)> ScreenToImage;
};

// What the panorama editor says about a place (recording) and where a place of its own lies
// (playback).
struct TPanoramaPlace {
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t ScaleX = 0;
    uint8_t ScaleY = 0;
    uint8_t AnchorData[20] = {};
};

struct TShowScene {
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    TRect MainWindow;                  // the main window's outer rectangle
    TShowPoint FrameClientOrigin;      // the top-left corner of the frame's document area
    int32_t LowPanelTop = 0;           // the top edge of LowPanel
    int32_t LowPanelHeight = 0;        // reference for ScaleY
    int32_t InformationButtonX = 0;    // left of tbInformation inside the tool bar, for ScaleX
    std::optional<TRect> ActiveForm;   // the active window other than the main window, if any
    bool ActiveFormIsDialog = false;   // that window has a dialog's border
    std::optional<TRect> MasterWindow; // the example master, whose clicks are not recorded
    std::vector<TShowControl> Controls;
    std::vector<TShowImageWindow> ImageWindows; // in the frame's order, the active one first
    // The panorama editor when it is the active window: names a screen point (recording) and
    // finds the screen point of a recorded place (playback; nothing when it cannot).
    std::function<TPanoramaPlace(TShowPoint)> NamePanoramaPlace;
    std::function<std::optional<TShowPoint>(const TShowCmdMouse&)> PanoramaPoint;
    // Where a named menu title, menu item or dialog control is on the screen now; nothing when
    // it is not there.
    std::function<std::optional<TShowPoint>(const TPlaceTag&)> LocateTagged;

    bool PanoramaActive() const { return bool(NamePanoramaPlace); }
    const TShowImageWindow* ActiveImage() const {
        return ImageWindows.empty() ? nullptr : &ImageWindows.front();
    }
};
