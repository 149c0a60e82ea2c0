#pragma once
#include "base/Rect.h"
#include "regions/RefRegionList.h"

#include <functional>
#include <string>

// Where regions, areas and their labels lie in an image window, and the rules that decide what
// a change repaints. Rectangles are left, top, right, bottom with right and bottom exclusive.

// The view of an image window: its scale (n:1 as n, 1:n as -n) and scroll positions.
struct TRegionView {
    int Scale = 1;
    int ScrollX = 0, ScrollY = 0;
};

// Image pixels to scaled coordinates, corner by corner.
TRect ImageRectToScaled(const TRect& image, int scale);
// Image pixels to window coordinates, corner by corner.
TRect ImageRectToWindow(const TRect& image, const TRegionView& view);
// Window coordinates to image pixels, corner by corner, normalised.
TRect WindowRectToImage(const TRect& window, const TRegionView& view);

// A rectangle from a band that is empty (no width or no height) grows to take in one pixel:
// right and bottom + 1.
TRect GrowEmptyRect(TRect rect);

// The kind of region a tool makes (tools 3 to 6 and 8, 9), or -1.
int RegionKindOfTool(int tool);

// The text of a record's label: "B", "W", "G", "A", or the colour region's number, counted 1, 2,
// ... in list order.
std::string RegionLabel(const TRefRegionList& list, int index);

// The size of a label's text in the window's font.
struct TTextSize {
    int Width = 0, Height = 0;
};
using TTextMeasure = std::function<TTextSize(const std::string& text)>;

// The label's rectangle in window coordinates: its text's size from the window point of the
// record's top-left corner.
TRect LabelRect(const TRect& image, const TRegionView& view, TTextSize text);
// The index of the entry whose label contains the window point, testing from the last entry to
// the first; -1 when none.
int LabelIndexAt(const TRefRegionList& list, int x, int y, const TRegionView& view,
                 const TTextMeasure& measure);

// What must be repainted for a record: its frame and label in window coordinates. label is the
// size of the record's label, for colour regions that of "100" (so that a number may grow).
TRect RegionInvalidRect(const TRefRegion& record, const TRegionView& view, TTextSize label);

// The outcome of deleting the active entry of a list.
struct TDeletedEntry {
    bool Deleted = false;
    TRefRegion Removed;   // a copy of the deleted record
    int RepaintFrom = -1; // entries from this index to the end are repainted (numbers may change)
};
// Deletes the active entry; the entry before it (or the new first one) becomes active.
TDeletedEntry DeleteActiveEntry(TRefRegionList& list);
// Whether the list holds an internal area.
bool HasInternalArea(const TRefRegionList& list);
