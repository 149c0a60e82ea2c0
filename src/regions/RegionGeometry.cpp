/*
 * Converts region rectangles between image and window coordinates, and builds on that to place
 * labels, find the label under a point and work out what to repaint. Labels depend on list order,
 * because colour regions are numbered by position; this is why deleting an entry also reports
 * where repainting must begin.
 */
#include "regions/RegionGeometry.h"

#include "base/ToolKind.h"
#include "view/ZoomGeometry.h"

#include <algorithm>

TRect ImageRectToScaled(const TRect& r, int scale) {
    return {ImageToScaled(r.Left, scale), ImageToScaled(r.Top, scale),
            ImageToScaled(r.Right, scale), ImageToScaled(r.Bottom, scale)};
}

TRect ImageRectToWindow(const TRect& r, const TRegionView& view) {
    return {ImageToWindow(r.Left, view.ScrollX, view.Scale),
            ImageToWindow(r.Top, view.ScrollY, view.Scale),
            ImageToWindow(r.Right, view.ScrollX, view.Scale),
            ImageToWindow(r.Bottom, view.ScrollY, view.Scale)};
}

TRect WindowRectToImage(const TRect& r, const TRegionView& view) {
    TRect image{WindowToImage(r.Left, view.ScrollX, view.Scale),
                WindowToImage(r.Top, view.ScrollY, view.Scale),
                WindowToImage(r.Right, view.ScrollX, view.Scale),
                WindowToImage(r.Bottom, view.ScrollY, view.Scale)};
    // Puts the edges in order, since a band may have been dragged up or to the left.
    NormalizeRect(image);
    return image;
}

// Both edges grow even if only one side is empty: (5, 5, 5, 9) becomes (5, 5, 6, 10).
TRect GrowEmptyRect(TRect rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        ++rect.Right;
        ++rect.Bottom;
    }
    return rect;
}

int RegionKindOfTool(int tool) {
    switch (tool) {
    case tkRefWhite:
        return rkRefWhite;
    case tkRefBlack:
        return rkRefBlack;
    case tkRefGray:
        return rkRefGray;
    case tkColorRegion:
        return rkColorRegion;
    case tkInternalArea:
        return rkInternalArea;
    case tkExternalArea:
        return rkExternalArea;
    default:
        return -1;
    }
}

std::string RegionLabel(const TRefRegionList& list, int index) {
    const TRefRegion* record = list.Items(index);
    if (!record) return {};
    switch (record->Kind) {
    case rkRefBlack:
        return "B";
    case rkRefWhite:
        return "W";
    case rkRefGray:
        return "G";
    case rkInternalArea:
    case rkExternalArea:
        return "A";
    default:
        break;
    }
    int number = 0;
    // The count includes the entry itself, so numbers start at 1; a list of colour, black, colour
    // is labelled "1", "B", "2".
    for (int i = 0; i <= index; ++i)
        if (const TRefRegion* r = list.Items(i); r && r->Kind == rkColorRegion) ++number;
    return std::to_string(number);
}

TRect LabelRect(const TRect& image, const TRegionView& view, TTextSize text) {
    const TRect window = ImageRectToWindow(image, view);
    return {window.Left, window.Top, window.Left + text.Width, window.Top + text.Height};
}

int LabelIndexAt(const TRefRegionList& list, int x, int y, const TRegionView& view,
                 const TTextMeasure& measure) {
    // Where labels overlap, the later entry wins. Each label is measured with its own text, so the
    // clickable area follows the width of the number.
    for (int i = list.Count() - 1; i >= 0; --i) {
        const TRefRegion* record = list.Items(i);
        if (!record) continue;
        const TRect label = LabelRect(record->Rect, view, measure(RegionLabel(list, i)));
        if (x >= label.Left && x < label.Right && y >= label.Top && y < label.Bottom) return i;
    }
    return -1;
}

// The frame is widened by one pixel at left and top and two at right and bottom, then stretched if
// the label reaches further. A reference region at (10, 10, 14, 14) in the window becomes (9, 9,
// 16, 16); a label 20 wide moves the right edge to 9 + 20 + 1 = 30, just where the label ends.
TRect RegionInvalidRect(const TRefRegion& record, const TRegionView& view, TTextSize label) {
    TRect r = ImageRectToWindow(record.Rect, view);
    r = {r.Left - 1, r.Top - 1, r.Right + 2, r.Bottom + 2};
    if (record.Kind == rkInternalArea) {
        --r.Left;
        --r.Top;
    }
    r.Right = std::max(r.Right, r.Left + label.Width + 1);
    r.Bottom = std::max(r.Bottom, r.Top + label.Height + 1);
    return r;
}

TDeletedEntry DeleteActiveEntry(TRefRegionList& list) {
    TDeletedEntry result;
    const TRefRegion* active = list.GetActive();
    if (!active) return result;
    const int index = list.IndexOf(active);
    result.Deleted = true;
    // Copied before Delete, after which the pointer to the active record is no longer valid.
    result.Removed = *active;
    result.Removed.Active = false;
    list.Delete(index);
    if (list.Empty()) return result;
    // Deleting entry 2 makes entry 1 active and the repaint start there; deleting entry 0 selects
    // the new entry 0. If the list became empty, RepaintFrom has stayed at -1.
    result.RepaintFrom = std::max(index - 1, 0);
    list.SetActive(list.Items(result.RepaintFrom));
    return result;
}

bool HasInternalArea(const TRefRegionList& list) {
    return list.FindKind(rkInternalArea) != nullptr;
}
