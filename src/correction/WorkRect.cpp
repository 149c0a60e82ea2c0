/*
 * Orders a rectangle's edges and cuts it to the image; GetWorkRect goes first, since ClipRect
 * collapses reversed edges.
 */
#include "correction/WorkRect.h"

#include "image/DIBImage.h"

#include <algorithm>

TWorkRect GetWorkRect(const std::optional<TWorkRect>& rect, const TDIBImage& image) {
    if (!rect) return TWorkRect{0, 0, image.Width(), image.Height()};
    TWorkRect r = *rect;
    if (r.Right < r.Left) std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
    return r;
}

TWorkRect ClipRect(const TWorkRect& rect, int32_t width, int32_t height) {
    TWorkRect r;
    r.Left = std::clamp(rect.Left, 0, std::max(width, 0));
    // Bounded below by Left: with width 100, edges 120 and 150 both become 100.
    r.Right = std::clamp(rect.Right, r.Left, std::max(width, r.Left));
    r.Top = std::clamp(rect.Top, 0, std::max(height, 0));
    r.Bottom = std::clamp(rect.Bottom, r.Top, std::max(height, r.Top));
    return r;
}
