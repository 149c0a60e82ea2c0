/*
 * Sizes, allocates and converts the 16-bit picture kept beside a 24-bit image. A size passes the
 * overflow and budget checks before Allocate reserves the block; DeriveView then narrows samples
 * to 8 bits and WidenToDeep goes the other way. Both conversions write each row only to its own
 * place in the target, so bands of rows can run in parallel.
 */
#include "image/DeepImage.h"

#include "base/ParallelRows.h"

#include <climits>
#include <cstring>

int64_t DeepBlockBytes(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return -1;
    if (width > INT32_MAX || height > INT32_MAX) return -1;
    // Both below 2^31, so width * 6 * height stays below 2^66 only in theory: divide to compare.
    if (width * 6 > INT64_MAX / height) return -1;
    return width * 6 * height;
}

bool ExceedsDeepImageLimit(int64_t width, int64_t height, int64_t maxImageBytes) {
    if (width <= 0 || height <= 0) return false;
    const int64_t deep = DeepBlockBytes(width, height);
    if (deep < 0) return true;
    // Comparing by division and subtraction keeps the sums from overflowing. For 5 x 2 pixels the
    // deep block takes 60 bytes and the view, its 15-byte rows padded to 16, takes 32, so the
    // limit must be at least 92.
    const int64_t stride = (width * 24 + 31) / 32 * 4;
    if (stride > maxImageBytes / height) return true;
    const int64_t view = stride * height;
    return deep > maxImageBytes - view;
}

bool TDeepImage::Allocate(int width, int height, int64_t maxImageBytes) {
    Release();
    // Sides of zero or less must be refused here, since ExceedsDeepImageLimit answers false for
    // them.
    if (width <= 0 || height <= 0 || ExceedsDeepImageLimit(width, height, maxImageBytes))
        return false;
    // The members change only once the block exists, so a failure leaves the empty state set by
    // Release.
    PixelBlock block{size_t(DeepBlockBytes(width, height))};
    if (!block) return false;
    block_ = std::move(block);
    width_ = width;
    height_ = height;
    return true;
}

void TDeepImage::Release() {
    block_ = PixelBlock();
    width_ = height_ = 0;
}

bool AllocateViewOf(const TDeepImage& deep, TDIBImage& view) {
    if (deep.Empty()) return false;
    TBitmapInfoHeader h;
    h.biWidth = deep.Width();
    h.biHeight = deep.Height();
    h.biBitCount = 24;
    // The field has 32 bits, so a larger block is recorded as 0.
    h.biSizeImage =
        uint32_t(ImageSizeOf(h) > 0 && ImageSizeOf(h) <= UINT32_MAX ? ImageSizeOf(h) : 0);
    return view.Allocate(h);
}

bool DeriveView(const TDeepImage& deep, TDIBImage& view) {
    if (deep.Empty() || !view.Header || !view.Bits || view.Header->biBitCount != 24 ||
        view.Width() != deep.Width() || view.Height() != deep.Height())
        return false;
    const std::ptrdiff_t samples = deep.RowSamples(), stride = view.RowStride();
    const uint16_t* bits = deep.Bits();
    uint8_t* out = view.Bits;
    // Both blocks are bottom-up, so memory row r of one is memory row r of the other.
    return ParallelRows(
        deep.Height(), samples * 3,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t r = begin; r < end; ++r) {
                const uint16_t* s = bits + r * samples;
                uint8_t* d = out + r * stride;
                for (std::ptrdiff_t i = 0; i < samples; ++i)
                    d[i] = ViewLevel(s[i]);
                // A row of 5 pixels fills 15 of its 16 bytes; a fresh view is uninitialised, so
                // the rest is cleared.
                if (stride > samples) std::memset(d + samples, 0, size_t(stride - samples));
            }
        },
        [](float) { return true; });
}

bool WidenToDeep(const TDIBImage& image, TDeepImage& deep) {
    if (!image.Header || !image.Bits || image.Header->biBitCount != 24 || image.Width() <= 0 ||
        image.Height() <= 0)
        return false;
    if (!deep.Allocate(image.Width(), image.Height())) return false;
    const std::ptrdiff_t samples = deep.RowSamples(), stride = image.RowStride();
    uint16_t* bits = deep.Bits();
    return ParallelRows(
        deep.Height(), samples * 3,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t r = begin; r < end; ++r) {
                const uint8_t* s = image.Bits + r * stride;
                uint16_t* d = bits + r * samples;
                // 128 becomes 32896 and 255 becomes 65535, and ViewLevel turns both back into the
                // level they came from.
                for (std::ptrdiff_t i = 0; i < samples; ++i)
                    d[i] = uint16_t(s[i] * 257);
            }
        },
        [](float) { return true; });
}
