#pragma once
#include "base/Rect.h"
#include "correction/ProgressRef.h"
#include "image/DIBImage.h"

#include <cstdint>
#include <memory>

// Rotation, resizing, cutting and gray conversion of whole images.
//
// RotateImage, ResizeImage and CutFragment never change the source; they make a new image with
// the source's header (only the fields the operation changes are replaced), report progress once
// per result row, and return one of the result codes below. 24-bit and 8-bit pixels are copied;
// for other depths the new image's pixels are zero. Padding bytes at the row ends are zero.

// The result codes of the pixel operations. Callers that read the byte as signed see 255 as -1.
inline constexpr uint8_t kGeometryDone = 0;
inline constexpr uint8_t kGeometryCancelled = 254;   // the new image was freed
inline constexpr uint8_t kGeometryOutOfMemory = 255; // the new image could not be allocated

// Directions of RotateImage.
inline constexpr int kRotate90 = 0; // clockwise
inline constexpr int kRotate180 = 1;
inline constexpr int kRotate270 = 2; // clockwise

// Rotates clockwise by 90, 180 or 270 degrees. For 90 and 270 the width and height and the
// horizontal and vertical resolution are swapped. An unknown direction gives 255.
uint8_t RotateImage(const TDIBImage& source, int direction, TProgressRef progress,
                    std::unique_ptr<TDIBImage>& result);

// Nearest-neighbour resize to newWidth x newHeight (both at least 1); the resolution stays.
uint8_t ResizeImage(const TDIBImage& source, int newWidth, int newHeight, TProgressRef progress,
                    std::unique_ptr<TDIBImage>& result);

// The source column (or row, counted from the bottom) that nearest-neighbour resizing takes for
// result index i: round(i / factor), halves to even, with the 32-bit factor new / old, clamped
// below oldLength.
int NearestSourceIndex(int i, float factor, int oldLength);
// The 32-bit factor newLength / oldLength.
float ResizeFactor(int newLength, int oldLength);

// Cuts out the rectangle given in picture coordinates (left and top inclusive, right and bottom
// exclusive). The rectangle is first clipped to the picture, so a rectangle reaching outside it
// never reads outside the pixels.
uint8_t CutFragment(const TDIBImage& source, TRect rect, TProgressRef progress,
                    std::unique_ptr<TDIBImage>& result);
// The rectangle clipped to a width x height picture and normalised; empty when nothing is left.
TRect ClipToPicture(TRect rect, int width, int height);

// The gray of a colour: round((30 red + 59 green + 11 blue) / 100), halves to even, computed
// exactly in integers.
inline uint8_t GrayOf(int red, int green, int blue) {
    const int t = 30 * red + 59 * green + 11 * blue + 50;
    int q = t / 100;
    q -= (t % 100 == 0) & q; // an exact half went up: back to the even neighbour
    return uint8_t(q);
}

// Writes the gray of every 24-bit pixel of source into blue, green and red of the same place in
// target. target has the source's size and depth and may be the source itself. Rows go from the
// top of the picture down; false when the progress callback stops it (rows done stay done) or
// the images do not match.
bool ConvertToGray(const TDIBImage& source, TDIBImage& target, TProgressRef progress);
