#pragma once
#include "base/Rect.h"

#include <cstdint>
#include <optional>

class TDIBImage;

// A rectangle of image pixels: left, top, right, bottom, right and bottom exclusive, top counted
// from the top of the picture.
using TWorkRect = TRect;

// (0, 0, width, height) for no rectangle; otherwise the rectangle with left/right and top/bottom
// swapped where they are reversed. Not clipped to the image.
TWorkRect GetWorkRect(const std::optional<TWorkRect>& rect, const TDIBImage& image);

// The part of `rect` inside 0..width x 0..height (empty rectangles come out with right = left or
// bottom = top).
TWorkRect ClipRect(const TWorkRect& rect, int32_t width, int32_t height);
