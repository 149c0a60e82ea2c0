#pragma once
// Helpers shared by the geometry operations (not part of their interface).
#include "image/DIBImage.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace geometry_detail {

// A new image with the source's header and colour table, the given size (and, when asked, the
// source's resolution swapped) and biSizeImage of its own pixel block. Null when memory is short
// or the size is invalid.
inline std::unique_ptr<TDIBImage> NewImageLike(const TDIBImage& source, int width, int height,
                                               bool swapResolution) {
    if (!source.Header || width <= 0 || height <= 0) return nullptr;
    TBitmapInfoHeader header = *source.Header;
    header.biWidth = width;
    header.biHeight = height;
    if (swapResolution) std::swap(header.biXPelsPerMeter, header.biYPelsPerMeter);
    const int64_t size = ImageSizeOf(header);
    if (size <= 0) return nullptr;
    header.biSizeImage = uint32_t(size);
    auto image = std::make_unique<TDIBImage>();
    if (!image->Allocate(header)) return nullptr;
    const int headerSize = image->HeaderSize();
    std::memcpy(image->Header, source.Header, size_t(headerSize)); // header and colour table
    std::memcpy(image->Header, &header, sizeof header);
    return image;
}

// Bytes of one pixel for the depths whose pixels the operations copy; 0 for the others.
inline int CopiedPixelBytes(const TDIBImage& image) {
    if (!image.Header || !image.Bits) return 0;
    if (image.Header->biBitCount == 24) return 3;
    if (image.Header->biBitCount == 8) return 1;
    return 0;
}

// Zeroes the bytes after the last pixel of every row.
inline void ClearRowPadding(TDIBImage& image, int pixelBytes) {
    const std::ptrdiff_t stride = image.RowStride();
    const std::ptrdiff_t used = std::ptrdiff_t(image.Width()) * pixelBytes;
    if (used >= stride) return;
    for (std::ptrdiff_t r = 0; r < image.Height(); ++r)
        std::memset(image.Bits + r * stride + used, 0, size_t(stride - used));
}

// Copies one pixel of Bytes bytes. With Wide, a 3-byte pixel moves as 4 bytes: the extra byte
// is read from and written to the neighbouring pixel, so the caller must make sure that both
// exist and that the written neighbour is written again afterwards.
template <int Bytes, bool Wide> inline void CopyPixel(uint8_t* d, const uint8_t* s) {
    if constexpr (Bytes == 3 && Wide) {
        uint32_t v;
        std::memcpy(&v, s, 4);
        std::memcpy(d, &v, 4);
    } else {
        std::memcpy(d, s, Bytes);
    }
}

} // namespace geometry_detail
