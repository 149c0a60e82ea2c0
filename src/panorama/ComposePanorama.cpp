#include "panorama/Panorama.h"

#include <cstring>
#include <new>
#include <vector>

int ComposePanorama(const std::vector<TImagePanoramaData>& entries,
                    std::unique_ptr<TDIBImage>& result) {
    result.reset();
    TRect area;
    for (const TImagePanoramaData& e : entries)
        if (e.Included && e.Header && !IsEmptyRect(e.Frame))
            area = UnionRect(area, e.PlacedFrame());
    if (IsEmptyRect(area) || entries.empty() || !entries.front().Header) return -2;

    // The first entry's header (and colour table) with the union's size. ImageSizeOf refuses a
    // size that overflows or cannot be held before anything is allocated for it.
    const TBitmapInfoHeader& first = *entries.front().Header;
    const int64_t headerSize = HeaderSizeOf(first);
    if (headerSize < 40 || first.biBitCount % 8 != 0) return -1;
    std::vector<uint8_t> header;
    try {
        header.assign(reinterpret_cast<const uint8_t*>(&first),
                      reinterpret_cast<const uint8_t*>(&first) + headerSize);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    auto* h = reinterpret_cast<TBitmapInfoHeader*>(header.data());
    h->biWidth = area.Width();
    h->biHeight = area.Height();
    h->biSizeImage = 0;
    if (ImageSizeOf(*h) < 0) return -1;
    auto image = std::make_unique<TDIBImage>();
    if (!image->CreateSection(h)) return -1; // pixels start black
    image->Header->biSizeImage = uint32_t(image->ImageSize());

    const int bytesPerPixel = first.biBitCount / 8;
    // From the last entry to the first, so the first ends up on top.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const TImagePanoramaData& e = *it;
        if (!e.Included || !e.Header || !e.Bits || e.Header->biBitCount != first.biBitCount)
            continue;
        // Only the part of the frame that lies on the image is copied.
        const TRect frame = IntersectRect(e.Frame, {0, 0, e.Width(), e.Height()});
        if (IsEmptyRect(frame)) continue;
        const std::ptrdiff_t sourceStride = RowStrideOf(*e.Header);
        const int dx = e.Position.X + frame.Left - area.Left;
        const int dy = e.Position.Y + frame.Top - area.Top;
        const size_t rowBytes = size_t(frame.Width()) * size_t(bytesPerPixel);
        for (int y = frame.Top; y < frame.Bottom; ++y) {
            const uint8_t* source = e.Bits + std::ptrdiff_t(e.Height() - 1 - y) * sourceStride +
                                    std::ptrdiff_t(frame.Left) * bytesPerPixel;
            uint8_t* target =
                image->TopRow(dy + y - frame.Top) + std::ptrdiff_t(dx) * bytesPerPixel;
            std::memcpy(target, source, rowBytes);
        }
    }
    result = std::move(image);
    return 0;
}
