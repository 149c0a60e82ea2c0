#pragma once
#include <algorithm>

// The arithmetic of the colour strip: square cells whose side is the strip's height, as many
// visible as fit in its width; the scroll position is the index of the first visible colour.
struct TColorStripGeometry {
    int Side = 1;    // cell side in pixels
    int Visible = 1; // whole cells that fit

    static TColorStripGeometry ForSize(int width, int height) {
        TColorStripGeometry g;
        g.Side = std::max(height, 1);
        g.Visible = std::max(width, 0) / g.Side;
        return g;
    }
    // The scroll bar's maximum: count - visible when there are more colours than cells, else 0.
    int ScrollMaximum(int count) const { return count > Visible ? count - Visible : 0; }
    // The index of the last visible colour (less than position when none is visible).
    int LastVisible(int count, int position) const {
        return std::min(count - 1, position + Visible - 1);
    }
    // The colour index under strip x (x >= 0).
    int IndexAt(int x, int position) const { return x / Side + position; }
    // Left edge of the cell of a visible index.
    int CellLeft(int index, int position) const { return Side * (index - position); }
    // The scroll position that shows a colour just moved to `index`: scrolled back to it when it
    // lies before the first visible cell, forward so that it is the last visible one when it lies
    // after the last, else unchanged.
    int PositionShowing(int index, int count, int position) const {
        if (index < position) return index;
        if (index > LastVisible(count, position)) return index - Visible + 1;
        return position;
    }
};
