/*
 * Keeps a selection of one bit per pixel, with the leftmost pixel in the top bit of each byte. All
 * rows lie in one heap block, the bottom row first, while Rows is indexed from the top. The caller
 * sets Width and Height, then AllocateMask builds the block and the row pointers; filling and
 * thinning do nothing before that.
 */
#include "correction/BitMask.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Links Rows to a block: the last row at the start, each earlier row one stride further on.
void LinkRows(std::vector<uint8_t*>& rows, uint8_t* block, int32_t height, int64_t stride) {
    // With height 3 and stride 4, rows 0, 1 and 2 start at bytes 8, 4 and 0. The 64-bit product
    // keeps large masks from overflowing.
    for (int32_t y = 0; y < height; ++y)
        rows[y] = block + int64_t(height - 1 - y) * stride;
}

} // namespace

// The blocks come from malloc and calloc, so they must be released with free, not delete.
void TBitMask::FreeBlock::operator()(uint8_t* p) const {
    std::free(p);
}

TBitMask::TBitMask(const TBitMask& other) : Width(other.Width), Height(other.Height) {
    // Without a block the copy takes over just the dimensions.
    if (!other.Allocated()) return;
    const size_t size = size_t(Stride() * Height);
    block_.reset(static_cast<uint8_t*>(std::malloc(size)));
    if (!block_) throw std::bad_alloc();
    // The last row starts the block, so copying from it takes in all rows at once.
    std::memcpy(block_.get(), other.Rows[Height - 1], size);
    Rows.resize(size_t(Height));
    // The pointers must be built anew, since the other mask's Rows point into its own block.
    LinkRows(Rows, block_.get(), Height, Stride());
}

TBitMask& TBitMask::operator=(const TBitMask& other) {
    // The copy is built in full first, so if memory runs out the target keeps its old content.
    if (this != &other) *this = TBitMask(other);
    return *this;
}

bool AllocateMask(TBitMask& mask) {
    FreeMask(mask);
    if (mask.Width <= 0 || mask.Height <= 0) return false;
    const int64_t stride = mask.Stride();
    try {
        mask.Rows.resize(size_t(mask.Height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // calloc clears the block, so a new mask selects nothing.
    auto* block = static_cast<uint8_t*>(std::calloc(size_t(mask.Height), size_t(stride)));
    if (!block) {
        // Swapping with an empty vector also gives back its memory, which clear would not, and
        // leaves no null row pointers behind.
        std::vector<uint8_t*>().swap(mask.Rows);
        return false;
    }
    mask.block_.reset(block);
    LinkRows(mask.Rows, block, mask.Height, stride);
    return true;
}

// Width and Height stay, which lets AllocateMask call this first and still know the size.
void FreeMask(TBitMask& mask) {
    std::vector<uint8_t*>().swap(mask.Rows);
    mask.block_.reset();
}

void FillMaskRect(TBitMask& mask, const std::optional<TWorkRect>& rect, bool value) {
    if (!mask.Allocated()) return;
    const TWorkRect r =
        ClipRect(rect.value_or(TWorkRect{0, 0, mask.Width, mask.Height}), mask.Width, mask.Height);
    if (r.Left >= r.Right) return;
    const int32_t firstByte = r.Left >> 3, lastByte = (r.Right - 1) >> 3;
    // Right is exclusive. For Left 3 and Right 21, byte 0 gets 0x1F, byte 1 is filled whole and
    // byte 2 gets 0xF8, which is pixels 16 to 20.
    const uint8_t firstBits = uint8_t(0xFF >> (r.Left & 7));
    const uint8_t lastBits = uint8_t(0xFF << (7 - ((r.Right - 1) & 7)));
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint8_t* row = mask.Rows[y];
        auto apply = [&](int32_t i, uint8_t bits) {
            row[i] = value ? uint8_t(row[i] | bits) : uint8_t(row[i] & ~bits);
        };
        if (firstByte == lastByte) {
            // Both ends share a byte, so only the bits common to both count: Left 2 and Right 5
            // give 0x3F & 0xF8 = 0x38, pixels 2 to 4.
            apply(firstByte, uint8_t(firstBits & lastBits));
            continue;
        }
        apply(firstByte, firstBits);
        if (lastByte - firstByte > 1)
            std::memset(row + firstByte + 1, value ? 0xFF : 0, size_t(lastByte - firstByte - 1));
        apply(lastByte, lastBits);
    }
}

void ThinMask(TBitMask& mask, const std::optional<TWorkRect>& rect, uint8_t n) {
    if (!mask.Allocated()) return;
    const TWorkRect r =
        ClipRect(rect.value_or(TWorkRect{0, 0, mask.Width, mask.Height}), mask.Width, mask.Height);
    // Clears each full group of k set pixels in a row and keeps the remainder. With n = 2, a run
    // of 7 loses 6 pixels and keeps its last; a run of 2 stays. With n = 0 every set pixel of the
    // rectangle goes.
    const int32_t k = int32_t(n) + 1;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint8_t* row = mask.Rows[y];
        auto bit = [row](int32_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; };
        int32_t x = r.Left;
        while (x < r.Right) {
            // Whole clear bytes hold no window start.
            if ((x & 7) == 0 && row[x >> 3] == 0) {
                // This may step past r.Right, which simply ends the row.
                x += 8;
                continue;
            }
            // The window may reach past the rectangle but not past the width.
            int32_t len = 0;
            // A window cut off by the image's right edge never reaches k, so its pixels stay.
            while (len < k && x + len < mask.Width && bit(x + len))
                ++len;
            if (len == k) {
                for (int32_t i = x; i < x + k; ++i)
                    row[i >> 3] &= uint8_t(~(0x80 >> (i & 7)));
                x += k; // the next k - 1 windows start on a cleared bit
            } else {
                x += len + 1; // every window up to the failing bit contains it
            }
        }
    }
}
