#pragma once
#include "image/PixelBlock.h"
#include "image/PixelColor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The 40-byte bitmap info header, little-endian, exactly as it sits in a BMP file and on the
// clipboard.
#pragma pack(push, 1)
struct TBitmapInfoHeader {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0; // positive: rows stored bottom-up
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 24;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
#pragma pack(pop)
static_assert(sizeof(TBitmapInfoHeader) == 40);

// The largest image the program holds: a pixel block of at most kMaxImageBytes (8 GiB), with a
// width and a height of at most 2^31 - 1 pixels each (the header's fields). A row of such an
// image can pass 2 GiB, so every row stride and every byte offset into the pixel block is a
// std::ptrdiff_t (or size_t), never an int: use TopRow, RowStride and PixelOffset. Readers refuse
// a larger picture before allocating it.
inline constexpr int64_t kMaxImageBytes = int64_t(1) << 33;

// True when a 24-bit picture of width x height pixels (both positive) is beyond kMaxImageBytes.
bool ExceedsImageLimit(int64_t width, int64_t height);

// Byte offset of pixel x in a row of 3-byte pixels.
constexpr std::ptrdiff_t PixelOffset(int64_t x) {
    return std::ptrdiff_t(x) * 3;
}

// Colour-table entries implied by a header: biClrUsed for 24 bits or when set, else 2^biBitCount.
int64_t ColorTableEntries(const TBitmapInfoHeader& h);
// 40 + 4 * entries, or -1 when the table is absurdly large.
int64_t HeaderSizeOf(const TBitmapInfoHeader& h);
// ((width * bitCount + 31) div 32) * 4, or -1 when width or bit count is not positive.
int64_t RowStrideOf(const TBitmapInfoHeader& h);
// Pixel block size for a header; -1 when the width, height or bit count is not positive or the
// block would exceed kMaxImageBytes.
int64_t ImageSizeOf(const TBitmapInfoHeader& h);

// The in-memory image: a bottom-up DIB (header, colour table, pixel rows of 3 bytes blue, green,
// red, padded to 4 bytes) plus the white and black points and the Corrected flag.
//
// Memory comes from one of: Allocate/AllocateLike/CreateSection (owned header block and pixel
// block), AttachPacked (one owned packed DIB, as the clipboard and scanner deliver it) or Attach
// (borrowed pointers, released without freeing). Operations on images are free functions
// elsewhere; this class only owns the pixels.
class TDIBImage {
  public:
    TBitmapInfoHeader* Header = nullptr; // header followed by the colour table
    uint8_t* Bits = nullptr;             // the pixel rows, bottom row first
    bool Corrected = false;
    TPixelColor WhitePoint{255, 255, 255};
    TPixelColor BlackPoint{0, 0, 0};

    TDIBImage() = default;
    ~TDIBImage() { Release(true); }
    TDIBImage(const TDIBImage&) = delete;
    TDIBImage& operator=(const TDIBImage&) = delete;

    // With true frees what the image owns; with false forgets it without freeing (for borrowed
    // pointers). Either way Header and Bits become null.
    void Release(bool freeMemory);

    int HeaderSize() const;           // 40 + 4 * colour-table entries; 0 without a header
    std::ptrdiff_t RowStride() const; // bytes per row, up to 6.4 GB; 0 without a header
    int64_t ImageSize() const;        // RowStride * biHeight; 0 without a header
    int Width() const { return Header ? Header->biWidth : 0; }
    int Height() const { return Header ? Header->biHeight : 0; }

    // Owned image of the header's format; the colour table and pixels are not initialised.
    // False (and an empty image) when the size is not positive, overflows or memory is short.
    bool Allocate(const TBitmapInfoHeader& header);
    // Allocate with the other image's header, then copy its header and colour table (not pixels).
    bool AllocateLike(const TDIBImage& other);
    // Allocate from a header followed by its colour table, copying the table; pixels zeroed.
    bool CreateSection(const TBitmapInfoHeader* headerWithTable);
    // Adopts borrowed pointers as they are; end with Release(false).
    void Attach(TBitmapInfoHeader* header, uint8_t* bits);
    // Takes over a packed DIB (header, colour table, pixels back to back). False, leaving the
    // image empty, when the block is too short for the header it holds or the size is invalid.
    bool AttachPacked(PixelBlock block);
    // A packed DIB copy of this image (header, colour table, pixel block), as the clipboard wants.
    std::vector<uint8_t> PackedDIB() const;

    // Row y counted from the top of the picture.
    uint8_t* TopRow(int y) { return Bits + std::ptrdiff_t(Height() - 1 - y) * RowStride(); }
    const uint8_t* TopRow(int y) const {
        return Bits + std::ptrdiff_t(Height() - 1 - y) * RowStride();
    }

    // Reverses horizontal differencing in place, for 24- and 32-bit images.
    void UndoHorizontalPredictor();

  private:
    PixelBlock headerBlock_;
    PixelBlock pixelBlock_;
    PixelBlock packedBlock_;
};
