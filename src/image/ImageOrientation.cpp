/*
 * Builds a second image of the upright size and fills it by looking up, for each target position,
 * the stored pixel that belongs there. The caller's image is only read until the pointer is
 * replaced at the end, so a failed allocation leaves it whole. A true result does not mean that
 * anything was turned: cases with nothing to do return it too.
 */
#include "image/ImageOrientation.h"

#include <cstring>

bool TurnUpright(std::unique_ptr<TDIBImage>& image, int orientation) {
    if (!image || !image->Header || orientation <= 1 || orientation > 8) return true;
    if (image->Header->biBitCount != 24) return true;
    const int w = image->Width(), h = image->Height();
    // Orientations 5 to 8 exchange rows and columns, so the sizes and the two resolutions change
    // places.
    const bool swaps = orientation >= 5;
    TBitmapInfoHeader header = *image->Header;
    header.biWidth = swaps ? h : w;
    header.biHeight = swaps ? w : h;
    if (swaps) std::swap(header.biXPelsPerMeter, header.biYPelsPerMeter);
    header.biSizeImage = 0;
    auto turned = std::make_unique<TDIBImage>();
    if (!turned->Allocate(header)) return false;
    turned->Corrected = image->Corrected;
    const int tw = turned->Width(), th = turned->Height();
    const std::ptrdiff_t used = PixelOffset(tw);
    const size_t padding = size_t(turned->RowStride() - used);
    // Each target pixel (x, y) of the upright picture comes from a stored pixel (sx, sy).
    for (int y = 0; y < th; ++y) {
        uint8_t* to = turned->TopRow(y);
        for (int x = 0; x < tw; ++x, to += 3) {
            int sx = x, sy = y;
            // For a stored 4 x 3 picture with orientation 6 the target is 3 x 4: its pixel (0, 0)
            // comes from (0, 2) and its last, (2, 3), from (3, 0).
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x, sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y, sy = x;
                break;
            case 6:
                sx = y, sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y, sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y, sy = x;
                break;
            }
            std::memcpy(to, image->TopRow(sy) + PixelOffset(sx), 3);
        }
        // The loop has left `to` just past the row's last pixel, where the padding starts.
        if (padding) std::memset(to, 0, padding);
    }
    turned->WhitePoint = image->WhitePoint;
    turned->BlackPoint = image->BlackPoint;
    // This frees the old image, so references into it end here.
    image = std::move(turned);
    return true;
}
