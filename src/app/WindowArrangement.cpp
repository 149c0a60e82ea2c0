/*
 * Computes window rectangles from counts and sizes alone, leaving it to the caller to apply them.
 * Tiling derives a grid from the area and the minimum width, while cascading starts from the
 * windows' present sizes. Both return places in window order.
 */
#include "app/WindowArrangement.h"

#include <algorithm>

namespace {
constexpr int kCascadeStep = 22;
constexpr int kCascadePositions = 8;
} // namespace

std::vector<TWindowPlace> TilePlaces(int count, int areaWidth, int areaHeight, int minimumWidth) {
    std::vector<TWindowPlace> places;
    if (count <= 0 || areaWidth <= 0 || areaHeight <= 0) return places;
    const int perRowMax = std::max(1, areaWidth / std::max(1, minimumWidth));
    // Rounds up: 5 windows in a width of 1000 with a minimum of 300 allow 3 per row, hence 2 rows,
    // filled with 3 and then 2.
    const int rows = (count + perRowMax - 1) / perRowMax;
    for (int row = 0, placed = 0; row < rows; ++row) {
        // The remaining windows shared out over the remaining rows.
        const int inRow = (count - placed + (rows - row) - 1) / (rows - row);
        // Edges are scaled from the whole area, so rounding leaves no gaps: a height of 100 in 3
        // rows splits at 33 and 66.
        const int top = areaHeight * row / rows, bottom = areaHeight * (row + 1) / rows;
        for (int column = 0; column < inRow; ++column) {
            const int left = areaWidth * column / inRow, right = areaWidth * (column + 1) / inRow;
            places.push_back({left, top, right - left, bottom - top});
        }
        placed += inRow;
    }
    return places;
}

std::vector<TWindowPlace> CascadePlaces(const std::vector<TWindowPlace>& current, int areaWidth,
                                        int areaHeight) {
    std::vector<TWindowPlace> places;
    for (size_t i = 0; i < current.size(); ++i) {
        const int offset = kCascadeStep * int(i % kCascadePositions);
        TWindowPlace place{offset, offset, current[i].Width, current[i].Height};
        if (offset + place.Width > areaWidth || offset + place.Height > areaHeight) {
            place.Width = areaWidth * 2 / 3;
            place.Height = areaHeight * 2 / 3;
        }
        // Two thirds may still overrun from this corner, so the size is cut to what remains, but
        // never below 1.
        place.Width = std::max(1, std::min(place.Width, areaWidth - offset));
        place.Height = std::max(1, std::min(place.Height, areaHeight - offset));
        places.push_back(place);
    }
    return places;
}
