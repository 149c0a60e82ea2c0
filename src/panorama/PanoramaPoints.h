#pragma once
#include "base/Rect.h"
#include "panorama/Panorama.h"

// Where the parts of the panorama editor lie on the screen, for describing a pointer position
// relative to the part under it (so a recorded example replays on another screen size) and for
// finding the screen point again.
struct TPanoramaGeometry {
    TRect Form;        // the editor window, screen pixels
    TRect ButtonPanel; // screen rectangles of the parts
    TRect ListView;
    TRect Canvas; // the canvas window's client area
    TRect VerticalUpDown;
    TRect VerticalBar;
    TRect HorizontalUpDown;
    TRect HorizontalBar;
    int BottomPanelTop = 0; // screen y of the bottom panel's top
    int Zoom = 1;
    int ScrollX = 0, ScrollY = 0; // the canvas window's scroll positions
};

// Sub-areas, tested in this order: button panel 6, list view 5, canvas 4, vertical up-down 3,
// vertical bar 8, horizontal up-down 2, horizontal bar 7, below the bottom panel's top 3, else 1.
struct TPanoramaPoint {
    TPoint Point; // relative to the sub-area (see DescribePanoramaPoint)
    int Area = 1;
    int Zoom = 1;
    bool ScaleX = true, ScaleY = true; // the coordinate is in screen pixels (true) or canvas ones
};

TPanoramaPoint DescribePanoramaPoint(TPoint screen, const TPanoramaGeometry& g);

// The scroll position that brings scaled coordinate v into a client extent (40 pixels kept free
// at the far edge); the position is returned unchanged when v is already in view.
int ScrollPointIntoView(int v, int scroll, int clientExtent);

// The screen point of a described point. Canvas-based areas (4, 7, 8) first scroll their canvas
// coordinate into view: g's scroll positions are updated for the caller to apply. The caller
// restores the stored zoom before (when it is negative and differs).
TPoint LocatePanoramaPoint(const TPanoramaPoint& point, TPanoramaGeometry& g);
