#pragma once
// The deep picture: 16 bits per channel beside the 24-bit TDIBImage that every defined operation
// sees. Pixels sit in the TDIBImage's memory order (rows bottom-up, channels blue, green, red),
// 6 bytes each, with no row padding, so one geometry serves both.
#include "image/DIBImage.h"
#include "image/PixelBlock.h"

#include <cstddef>
#include <cstdint>

// Bytes of a deep block of width x height pixels (6 per pixel); -1 when a side is not positive or
// the product overflows.
int64_t DeepBlockBytes(int64_t width, int64_t height);

// True when a deep picture of width x height pixels does not fit the image budget: its deep block
// and its 24-bit view together may hold at most maxImageBytes (the readers' cap, kMaxImageBytes
// unless a caller lowers it). Also true for a side beyond the header's 2^31 - 1.
bool ExceedsDeepImageLimit(int64_t width, int64_t height, int64_t maxImageBytes = kMaxImageBytes);

class TDeepImage {
  public:
    TDeepImage() = default;
    TDeepImage(const TDeepImage&) = delete;
    TDeepImage& operator=(const TDeepImage&) = delete;
    TDeepImage(TDeepImage&&) noexcept = default;
    TDeepImage& operator=(TDeepImage&&) noexcept = default;

    // An owned block for width x height pixels, not initialised; huge pages for large blocks.
    // False, leaving the picture empty, when a side is not positive, the picture with its view is
    // beyond maxImageBytes, or memory is short.
    bool Allocate(int width, int height, int64_t maxImageBytes = kMaxImageBytes);
    void Release();

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return !block_; }
    // Samples (not bytes) per row: 3 * width.
    std::ptrdiff_t RowSamples() const { return std::ptrdiff_t(width_) * 3; }
    int64_t BlockBytes() const { return int64_t(block_.size()); }

    // The block, bottom row of the picture first.
    uint16_t* Bits() { return reinterpret_cast<uint16_t*>(block_.data()); }
    const uint16_t* Bits() const { return reinterpret_cast<const uint16_t*>(block_.data()); }
    // Row y counted from the top of the picture.
    uint16_t* TopRow(int y) { return Bits() + std::ptrdiff_t(height_ - 1 - y) * RowSamples(); }
    const uint16_t* TopRow(int y) const {
        return Bits() + std::ptrdiff_t(height_ - 1 - y) * RowSamples();
    }

  private:
    PixelBlock block_;
    int width_ = 0;
    int height_ = 0;
};

// The 8-bit level of a 16-bit one: round(v / 257). 257 is odd, so no quotient is a half and
// the rounding has no ties; (v * 255 + 32895) >> 16 gives it exactly for every v.
constexpr uint8_t ViewLevel(uint16_t v) {
    return uint8_t((uint32_t(v) * 255u + 32895u) >> 16);
}

// Writes the 8-bit view of deep into view, which must be a 24-bit image of the same size (made
// with AllocateViewOf or kept from before): every channel becomes ViewLevel of its 16-bit value,
// row padding zero. Rows in bands on every core, the same bytes on any number of threads. False
// when the shapes do not match.
bool DeriveView(const TDeepImage& deep, TDIBImage& view);

// A fresh 24-bit image of the deep picture's size (resolution 0, pixels not initialised). False
// when memory is short.
bool AllocateViewOf(const TDeepImage& deep, TDIBImage& view);

// Widens a 24-bit image into a deep block of its size: each level v becomes v * 257. False when
// the image is not 24-bit or memory is short.
bool WidenToDeep(const TDIBImage& image, TDeepImage& deep);
