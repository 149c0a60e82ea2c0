/*
 * Clips a rectangle to the picture and copies the pixels under it, row by row from the top, into a
 * new image with the source's header and colour table. The result is handed over only after the
 * last row, so a failed or cancelled cut leaves the caller's pointer empty.
 */
#include "geometry/Geometry.h"
#include "geometry/NewImage.h"

#include <algorithm>
#include <cstring>

using namespace geometry_detail;

TRect ClipToPicture(TRect rect, int width, int height) {
    NormalizeRect(rect);
    rect.Left = std::max(rect.Left, 0);
    rect.Top = std::max(rect.Top, 0);
    rect.Right = std::min(rect.Right, width);
    rect.Bottom = std::min(rect.Bottom, height);
    // A rectangle wholly to the right of a picture 100 wide comes out inverted here, such as Left
    // 120 and Right 100.
    if (IsEmptyRect(rect)) return {};
    return rect;
}

uint8_t CutFragment(const TDIBImage& source, TRect rect, TProgressRef progress,
                    std::unique_ptr<TDIBImage>& result) {
    result.reset();
    if (!source.Header) return kGeometryOutOfMemory;
    rect = ClipToPicture(rect, source.Width(), source.Height());
    auto image = NewImageLike(source, rect.Width(), rect.Height(), false);
    if (!image) return kGeometryOutOfMemory;

    const int bytes = CopiedPixelBytes(source);
    const int h = rect.Height();
    if (bytes == 0)
        std::memset(image->Bits, 0, size_t(image->ImageSize()));
    else
        ClearRowPadding(*image, bytes);
    const size_t rowBytes = size_t(rect.Width()) * size_t(bytes);
    for (int y = rect.Top; y < rect.Bottom; ++y) {
        if (bytes)
            std::memcpy(image->TopRow(y - rect.Top),
                        source.TopRow(y) + std::ptrdiff_t(rect.Left) * bytes, rowBytes);
        // Returning here frees the partly filled image, which is still local.
        if (!progress(float(y - rect.Top + 1) / float(h))) return kGeometryCancelled;
    }
    result = std::move(image);
    return kGeometryDone;
}
