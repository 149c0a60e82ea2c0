#pragma once
#include "correction/WorkRect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One bit per image pixel. Row y belongs to picture row y counted from the top; within a row
// pixel x is bit (0x80 >> (x % 8)) of byte x / 8. Rows are whole 32-bit words long and live in
// one zero-filled block, the last row first, like the rows of a bottom-up image.
//
// A plain value: copies own their own block (a copy of an unallocated mask is unallocated).
class TBitMask {
  public:
    int32_t Width = 0;
    int32_t Height = 0;
    // Row pointers, Rows[y] for picture row y; empty when the mask is not allocated.
    std::vector<uint8_t*> Rows;

    TBitMask() = default;
    TBitMask(const TBitMask& other);
    TBitMask& operator=(const TBitMask& other);
    TBitMask(TBitMask&& other) noexcept = default;
    TBitMask& operator=(TBitMask&& other) noexcept = default;
    ~TBitMask() = default;

    // ((Width + 31) / 32) * 4 bytes.
    int64_t Stride() const { return (int64_t(Width) + 31) / 32 * 4; }
    bool Allocated() const { return !Rows.empty(); }
    bool Bit(int32_t x, int32_t y) const { return Rows[y][x >> 3] & (0x80 >> (x & 7)); }

  private:
    friend bool AllocateMask(TBitMask& mask);
    friend void FreeMask(TBitMask& mask);
    struct FreeBlock {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, FreeBlock> block_;
};

// Allocates the zero-filled rows for the mask's Width and Height (any previous rows are freed).
// False, leaving the mask unallocated, when the size is not positive or memory is short.
bool AllocateMask(TBitMask& mask);

// Releases the rows; no effect on an unallocated mask. Width and Height stay.
void FreeMask(TBitMask& mask);

// Sets (true) or clears (false) every bit of the rectangle; no rectangle means the whole mask.
// The rectangle is clipped to the mask.
void FillMaskRect(TBitMask& mask, const std::optional<TWorkRect>& rect, bool value);

// Thins the set bits of each row of the rectangle (no rectangle: the whole mask): scanning from
// the left edge, wherever n + 1 consecutive bits are all set they are all cleared, so a run keeps
// only its last (length mod (n + 1)) bits. Bits at or beyond the width count as clear. n is 0..7.
void ThinMask(TBitMask& mask, const std::optional<TWorkRect>& rect, uint8_t n);
