/*
 * Derives a bitmap's table size, row stride and pixel block size from its header, and manages the
 * memory an image points into. The size functions calculate in 64 bits and answer -1 for a header
 * they reject, so Allocate and AttachPacked can test both sizes before they set Header and Bits.
 * AllocateLike and CreateSection build on Allocate and then add the colour table. Attach skips
 * these checks and takes its pointers as given.
 */
#include "image/DIBImage.h"

#include <climits>
#include <cstring>

namespace {
// More entries than any palette the program could meet; larger counts are corrupt headers.
constexpr int64_t kMaxColorTableEntries = 1 << 16;
} // namespace

int64_t ColorTableEntries(const TBitmapInfoHeader& h) {
    if (h.biBitCount == 24 || h.biClrUsed != 0) return h.biClrUsed;
    if (h.biBitCount >= 32) return 0;
    // Counts of 32 and up have returned by now, which keeps the shift defined. 8 bits give 256
    // entries; 16 bits give 65536, just within kMaxColorTableEntries.
    return int64_t(1) << h.biBitCount;
}

int64_t HeaderSizeOf(const TBitmapInfoHeader& h) {
    int64_t entries = ColorTableEntries(h);
    if (entries > kMaxColorTableEntries) return -1;
    return 40 + 4 * entries;
}

int64_t RowStrideOf(const TBitmapInfoHeader& h) {
    if (h.biWidth <= 0 || h.biBitCount == 0) return -1;
    // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 units, so 16 bytes.
    return (int64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4;
}

int64_t ImageSizeOf(const TBitmapInfoHeader& h) {
    int64_t stride = RowStrideOf(h);
    if (stride <= 0 || h.biHeight <= 0) return -1;
    // Both factors are below 2^31 * 8, so compare by division to stay clear of overflow.
    if (stride > kMaxImageBytes / h.biHeight) return -1;
    return stride * h.biHeight;
}

bool ExceedsImageLimit(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return false;
    const int64_t stride = (width * 24 + 31) / 32 * 4;
    return width > INT32_MAX || height > INT32_MAX || stride > kMaxImageBytes / height;
}

// Corrected, WhitePoint and BlackPoint keep their values, also when an image is allocated again.
void TDIBImage::Release(bool freeMemory) {
    if (!freeMemory) {
        // The caller keeps whatever the pointers refer to.
        headerBlock_.release();
        pixelBlock_.release();
        packedBlock_.release();
    }
    headerBlock_ = PixelBlock();
    pixelBlock_ = PixelBlock();
    packedBlock_ = PixelBlock();
    Header = nullptr;
    Bits = nullptr;
}

int TDIBImage::HeaderSize() const {
    return Header ? int(HeaderSizeOf(*Header)) : 0;
}

std::ptrdiff_t TDIBImage::RowStride() const {
    if (!Header) return 0;
    int64_t stride = RowStrideOf(*Header);
    return stride > 0 ? std::ptrdiff_t(stride) : 0;
}

int64_t TDIBImage::ImageSize() const {
    if (!Header) return 0;
    int64_t size = ImageSizeOf(*Header);
    return size > 0 ? size : 0;
}

// `header` must not lie in this image's own memory, because that is freed before the header is
// read.
bool TDIBImage::Allocate(const TBitmapInfoHeader& header) {
    Release(true);
    int64_t headerSize = HeaderSizeOf(header);
    int64_t imageSize = ImageSizeOf(header);
    if (headerSize < 0 || imageSize <= 0) return false;
    PixelBlock headerBlock{size_t(headerSize)};
    PixelBlock pixels{size_t(imageSize)};
    if (!headerBlock || !pixels) return false;
    std::memcpy(headerBlock.data(), &header, sizeof header);
    headerBlock_ = std::move(headerBlock);
    pixelBlock_ = std::move(pixels);
    Header = reinterpret_cast<TBitmapInfoHeader*>(headerBlock_.data());
    Bits = pixelBlock_.data();
    return true;
}

bool TDIBImage::AllocateLike(const TDIBImage& other) {
    if (!other.Header || !Allocate(*other.Header)) return false;
    std::memcpy(Header, other.Header, size_t(HeaderSize()));
    return true;
}

bool TDIBImage::CreateSection(const TBitmapInfoHeader* headerWithTable) {
    if (!headerWithTable) {
        Release(true);
        return false;
    }
    if (!Allocate(*headerWithTable)) return false;
    // Reads the table straight after the caller's header, so that memory must span all
    // HeaderSize() bytes.
    std::memcpy(Header, headerWithTable, size_t(HeaderSize()));
    std::memset(Bits, 0, size_t(ImageSize()));
    return true;
}

void TDIBImage::Attach(TBitmapInfoHeader* header, uint8_t* bits) {
    Release(true);
    Header = header;
    Bits = bits;
}

bool TDIBImage::AttachPacked(PixelBlock block) {
    Release(true);
    if (block.size() < sizeof(TBitmapInfoHeader)) return false;
    TBitmapInfoHeader header;
    std::memcpy(&header, block.data(), sizeof header);
    int64_t headerSize = HeaderSizeOf(header);
    int64_t imageSize = ImageSizeOf(header);
    // A block shorter than its header and table makes the difference negative, which also fails
    // here. A 2 x 2 image of 24 bits needs 40 + 2 * 8 = 56 bytes.
    if (headerSize < 0 || imageSize <= 0 || int64_t(block.size()) - headerSize < imageSize)
        return false;
    packedBlock_ = std::move(block);
    Header = reinterpret_cast<TBitmapInfoHeader*>(packedBlock_.data());
    Bits = packedBlock_.data() + headerSize;
    return true;
}

std::vector<uint8_t> TDIBImage::PackedDIB() const {
    if (!Header || !Bits) return {};
    size_t headerSize = size_t(HeaderSize());
    size_t imageSize = size_t(ImageSize());
    std::vector<uint8_t> packed(headerSize + imageSize);
    std::memcpy(packed.data(), Header, headerSize);
    std::memcpy(packed.data() + headerSize, Bits, imageSize);
    return packed;
}

void TDIBImage::UndoHorizontalPredictor() {
    if (!Header || !Bits || (Header->biBitCount != 24 && Header->biBitCount != 32)) return;
    const int n = Header->biBitCount / 8;
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(Width()) * n;
    for (int y = 0; y < Height(); ++y) {
        uint8_t* row = TopRow(y);
        // Must run left to right, since each byte adds the already restored one a pixel earlier,
        // modulo 256: 10, 5, 250 in one channel become 10, 15, 9. The first pixel and the row
        // padding stay unchanged.
        for (std::ptrdiff_t i = n; i < rowBytes; ++i)
            row[i] = uint8_t(row[i] + row[i - n]);
    }
}
