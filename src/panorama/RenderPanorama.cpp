/*
 * Paints part of the arrangement at a given zoom, from the front entry to the back. An owner mask
 * lets the first entry to reach a pixel keep it, so lower images never overwrite higher ones. Each
 * frame goes from image pixels to canvas pixels to scaled coordinates, is cut to the area, and is
 * then sampled one source pixel per destination pixel.
 */
#include "panorama/Panorama.h"

#include <algorithm>
#include <vector>

namespace {

// The first scaled coordinate whose canvas pixel is at or beyond canvas coordinate c.
int FirstScaledAt(int c, int zoom) {
    if (zoom >= 1) return c * zoom;
    const int n = -zoom;
    // Rounds up for either sign: at zoom -4, canvas 5 gives (5 + 3) / 4 = 2, which stands for
    // canvas 8, and -5 gives -1, which stands for -4.
    return c >= 0 ? (c + n - 1) / n : -((-c) / n);
}

} // namespace

void RenderPanorama(const std::vector<TImagePanoramaData>& entries, const TRect& area, int zoom,
                    uint32_t background, uint32_t* out, int outStride, uint16_t* owners) {
    const int w = area.Width(), h = area.Height();
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y)
        std::fill_n(out + int64_t(y) * outStride, w, background);
    // Which entry painted each destination pixel (kPanoramaBackground: none yet), so that a
    // later (lower) one leaves it.
    std::vector<uint16_t> own;
    if (!owners) {
        own.resize(size_t(w) * size_t(h));
        owners = own.data();
    }
    std::fill_n(owners, size_t(w) * size_t(h), kPanoramaBackground);
    std::vector<std::ptrdiff_t> columns;
    for (size_t index = 0; index < std::min<size_t>(entries.size(), kPanoramaBackground); ++index) {
        const TImagePanoramaData& e = entries[index];
        if (!e.Included || !e.Header || !e.Bits || e.Header->biBitCount != 24) continue;
        // Cutting the frame to the image keeps the row and column offsets below inside Bits.
        const TRect frame = IntersectRect(e.Frame, {0, 0, e.Width(), e.Height()});
        if (IsEmptyRect(frame)) continue;
        const TRect placed{frame.Left + e.Position.X, frame.Top + e.Position.Y,
                           frame.Right + e.Position.X, frame.Bottom + e.Position.Y};
        const TRect scaled{FirstScaledAt(placed.Left, zoom), FirstScaledAt(placed.Top, zoom),
                           FirstScaledAt(placed.Right, zoom), FirstScaledAt(placed.Bottom, zoom)};
        const TRect part = IntersectRect(scaled, area);
        if (IsEmptyRect(part)) continue;
        // The source column of every destination column, computed once.
        columns.resize(size_t(part.Width()));
        for (int x = part.Left; x < part.Right; ++x)
            columns[size_t(x - part.Left)] = PixelOffset(ScreenToCanvas(x, zoom) - e.Position.X);
        const std::ptrdiff_t stride = RowStrideOf(*e.Header);
        for (int y = part.Top; y < part.Bottom; ++y) {
            const int sy = ScreenToCanvas(y, zoom) - e.Position.Y;
            // Rows are stored bottom up, so source row 0 is the last one in memory.
            const uint8_t* row = e.Bits + std::ptrdiff_t(e.Height() - 1 - sy) * stride;
            // Shifted back by area.Left so that x can index it directly in scaled coordinates.
            uint32_t* target = out + int64_t(y - area.Top) * outStride - area.Left;
            uint16_t* mask = owners + int64_t(y - area.Top) * w - area.Left;
            for (int x = part.Left; x < part.Right; ++x) {
                if (mask[x] != kPanoramaBackground) continue;
                mask[x] = uint16_t(index);
                const uint8_t* p = row + columns[size_t(x - part.Left)];
                target[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
        }
    }
}
