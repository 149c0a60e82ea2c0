#pragma once
// Rotation, resizing, cutting and gray conversion of deep pictures, with the geometry of the
// 24-bit routines of Geometry.h: the same source pixel for every result pixel, so the 8-bit view
// of a rotated, resized or cut deep picture is the 24-bit routine's result on the view, byte for
// byte. Rows in bands on every core, the same bytes on any number of threads. The result codes
// are those of Geometry.h; on a cancel or a failure the result is left empty.
#include "base/Rect.h"
#include "correction/ProgressRef.h"
#include "image/DeepImage.h"

#include <cstdint>

// Clockwise by 90 (kRotate90), 180 or 270 degrees; an unknown direction gives 255.
uint8_t RotateDeepImage(const TDeepImage& source, int direction, TProgressRef progress,
                        TDeepImage& result);

// Nearest neighbour to newWidth x newHeight (both at least 1) with NearestSourceIndex, rows
// counted from the bottom as ResizeImage counts them.
uint8_t ResizeDeepImage(const TDeepImage& source, int newWidth, int newHeight,
                        TProgressRef progress, TDeepImage& result);

// The rectangle in picture coordinates, clipped to the picture as CutFragment clips it; an empty
// rectangle gives 255 (no picture of no pixels).
uint8_t CutDeepFragment(const TDeepImage& source, TRect rect, TProgressRef progress,
                        TDeepImage& result);

// The gray of a 16-bit colour: round((30 red + 59 green + 11 blue) / 100), halves to even,
// exact in integers (GrayOf at 16 bits).
inline uint16_t DeepGrayOf(uint32_t red, uint32_t green, uint32_t blue) {
    const uint32_t t = 30 * red + 59 * green + 11 * blue + 50;
    uint32_t q = t / 100;
    q -= (t % 100 == 0) & q; // an exact half went up: back to the even neighbour
    return uint16_t(q);
}

// Writes the gray of every pixel of source into all three channels of the same place in target
// (same size; may be the source itself). False when the sizes differ or progress stops it (rows
// done stay done).
bool ConvertDeepToGray(const TDeepImage& source, TDeepImage& target, TProgressRef progress);
