#include "base/ParallelRows.h"
#include "panorama/Panorama.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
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
    // Pixels stay uninitialised here: every byte is written once below, either from a frame or
    // as the black of the canvas no frame covers.
    if (!image->Allocate(*h)) return -1;
    std::memcpy(image->Header, h, size_t(headerSize));
    image->Header->biSizeImage = uint32_t(image->ImageSize());

    // The frames, topmost first: where frames overlap, the earlier entry's pixels are the ones
    // that show.
    struct TPiece {
        const uint8_t* Bits;   // the entry's pixel rows
        std::ptrdiff_t Stride; // of the entry's rows
        int Height;            // of the entry
        TRect Frame;           // the framed part of the entry, on the entry
        int Dx, Dy;            // where the frame's top left lands on the canvas
    };
    const std::ptrdiff_t pixelBytes = first.biBitCount / 8;
    std::vector<TPiece> pieces;
    for (const TImagePanoramaData& e : entries) {
        if (!e.Included || !e.Header || !e.Bits || e.Header->biBitCount != first.biBitCount)
            continue;
        // Only the part of the frame that lies on the image is copied.
        const TRect frame = IntersectRect(e.Frame, {0, 0, e.Width(), e.Height()});
        if (IsEmptyRect(frame)) continue;
        pieces.push_back({e.Bits, std::ptrdiff_t(RowStrideOf(*e.Header)), e.Height(), frame,
                          e.Position.X + frame.Left - area.Left,
                          e.Position.Y + frame.Top - area.Top});
    }

    const std::ptrdiff_t stride = image->RowStride();
    const int width = area.Width();
    const int height = area.Height();
    // Bands count rows in memory order (the bottom row first): a fresh block's pages are handed
    // out fastest when it is written from its start onwards.
    auto composeRows = [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
        std::vector<std::pair<int, int>> written; // canvas columns [first, second) of this row
        written.reserve(pieces.size() + 1);
        for (std::ptrdiff_t r = begin; r < end; ++r) {
            const int y = height - 1 - int(r);
            uint8_t* row = image->TopRow(y);
            written.clear();
            // Each frame gives only the columns no frame above it has given, so every byte of
            // the row is written once.
            for (const TPiece& p : pieces) {
                if (y < p.Dy || y >= p.Dy + p.Frame.Height()) continue;
                const int sy = p.Frame.Top + (y - p.Dy);
                const uint8_t* source = p.Bits + std::ptrdiff_t(p.Height - 1 - sy) * p.Stride +
                                        std::ptrdiff_t(p.Frame.Left) * pixelBytes;
                const int left = p.Dx, right = p.Dx + p.Frame.Width();
                auto copy = [&](int from, int to) {
                    std::memcpy(row + from * pixelBytes, source + (from - left) * pixelBytes,
                                size_t(to - from) * size_t(pixelBytes));
                };
                int x = left;
                for (const auto& [takenLeft, takenRight] : written) {
                    if (takenRight <= x) continue;
                    if (takenLeft >= right) break;
                    if (takenLeft > x) copy(x, takenLeft);
                    x = std::max(x, takenRight);
                }
                if (x < right) copy(x, right);
                // The frame's columns join the written ones (kept sorted and merged).
                written.emplace_back(left, right);
                std::sort(written.begin(), written.end());
                size_t kept = 0;
                for (size_t i = 1; i < written.size(); ++i) {
                    if (written[i].first <= written[kept].second)
                        written[kept].second = std::max(written[kept].second, written[i].second);
                    else
                        written[++kept] = written[i];
                }
                written.resize(kept + 1);
            }
            // Black where no frame lies, and in the padding after the last pixel.
            int x = 0;
            for (const auto& [left, right] : written) {
                if (left > x)
                    std::memset(row + x * pixelBytes, 0, size_t(left - x) * size_t(pixelBytes));
                x = std::max(x, right);
            }
            const std::ptrdiff_t used = std::ptrdiff_t(std::min(x, width)) * pixelBytes;
            std::memset(row + used, 0, size_t(stride - used));
        }
    };
    ParallelRows(height, stride, composeRows, [](float) { return true; });
    result = std::move(image);
    return 0;
}
