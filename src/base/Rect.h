#pragma once
#include <cstdint>
#include <utility>

// A rectangle in pixels: left, top, right, bottom as four int32, the layout files store.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};
static_assert(sizeof(TRect) == 16);

// A rectangle with no area (also an inverted one) is empty.
inline bool IsEmptyRect(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Swaps left and right when right < left, and top and bottom when bottom < top.
inline void NormalizeRect(TRect& rect) {
    if (rect.Right < rect.Left) std::swap(rect.Left, rect.Right);
    if (rect.Bottom < rect.Top) std::swap(rect.Top, rect.Bottom);
}

// The window rectangle moved, and cut down where it is larger, so that it lies inside the area:
// a window placed where another or a larger screen left it comes back onto this one.
inline TRect FitIntoArea(const TRect& window, const TRect& area) {
    const int32_t width = window.Width() < area.Width() ? window.Width() : area.Width();
    const int32_t height = window.Height() < area.Height() ? window.Height() : area.Height();
    int32_t left = window.Left, top = window.Top;
    if (left > area.Right - width) left = area.Right - width;
    if (left < area.Left) left = area.Left;
    if (top > area.Bottom - height) top = area.Bottom - height;
    if (top < area.Top) top = area.Top;
    return {left, top, left + width, top + height};
}
