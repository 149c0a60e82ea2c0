/*
 * Scales a 24-bit image with ResizeImage and copies the result row by row onto a white picture of
 * exactly the box's size.
 */
#include "geometry/Geometry.h"
#include "panorama/Panorama.h"

#include <cmath>
#include <cstring>

namespace {

// For a box of 100 and a picture of 75, align 0 gives 0, 1 gives 25 and any other value centres at
// 12.
int Place(int box, int picture, int align) {
    return align == 0 ? 0 : align == 1 ? box - picture : (box - picture) / 2;
}

} // namespace

std::unique_ptr<TDIBImage> MakeThumbnail(const TDIBImage& image, int boxWidth, int boxHeight,
                                         int horizontalAlign, int verticalAlign,
                                         bool keepProportions) {
    if (!image.Header || image.Width() <= 0 || image.Height() <= 0 || boxWidth <= 0 ||
        boxHeight <= 0 || image.Header->biBitCount != 24)
        return nullptr;
    int width = boxWidth, height = boxHeight;
    if (keepProportions) {
        // A 400 x 200 image in a 100 x 100 box gets min(0.25, 0.5) = 0.25 and becomes 100 x 50.
        // The lower bound of 1 keeps very thin images: 1000 x 2 would otherwise round to a height
        // of 0.
        const float scale = std::min(float(boxWidth) / float(image.Width()),
                                     float(boxHeight) / float(image.Height()));
        width = std::max(1, int(std::nearbyint(float(image.Width()) * scale)));
        height = std::max(1, int(std::nearbyint(float(image.Height()) * scale)));
    }
    std::unique_ptr<TDIBImage> picture;
    if (ResizeImage(image, width, height, nullptr, picture) != kGeometryDone) return nullptr;

    TBitmapInfoHeader header;
    header.biWidth = boxWidth;
    header.biHeight = boxHeight;
    auto box = std::make_unique<TDIBImage>();
    if (!box->Allocate(header)) return nullptr;
    std::memset(box->Bits, 0xFF, size_t(box->ImageSize()));
    // The scaled picture is no larger than the box, so both offsets are at least 0 and the rows
    // copied below stay inside it.
    const int left = Place(boxWidth, width, horizontalAlign);
    const int top = Place(boxHeight, height, verticalAlign);
    for (int y = 0; y < height; ++y)
        std::memcpy(box->TopRow(top + y) + PixelOffset(left), picture->TopRow(y),
                    size_t(width) * 3);
    return box;
}
