#pragma once
#include <vector>

// Where Tile and Cascade put the image windows in the frame's document area.

struct TWindowPlace {
    int Left, Top, Width, Height;
};

// Side by side: one column per window, each the full height of the area, the widths shared out
// so that the columns fill the area exactly. When the columns would be narrower than
// `minimumWidth`, the windows go into as many rows as needed, the columns of every row as wide
// as they can be.
std::vector<TWindowPlace> TilePlaces(int count, int areaWidth, int areaHeight, int minimumWidth);

// Cascaded at (22 c, 22 c) with c = 0..7 as new windows are placed: each keeps its own size when
// that fits the area from its corner, otherwise two thirds of the area (and never more than what
// remains from its corner).
std::vector<TWindowPlace> CascadePlaces(const std::vector<TWindowPlace>& current, int areaWidth,
                                        int areaHeight);
