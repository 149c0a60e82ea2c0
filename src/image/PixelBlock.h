#pragma once
#include <cstddef>
#include <cstdint>

// An owned, uninitialised block of bytes for pixels. Large blocks are aligned and asked for huge
// pages, which makes the first write to a fresh image much cheaper.
class PixelBlock {
  public:
    PixelBlock() = default;
    // An empty block when size is 0 or memory is short; check with data().
    explicit PixelBlock(size_t size);
    ~PixelBlock();
    PixelBlock(PixelBlock&& other) noexcept;
    PixelBlock& operator=(PixelBlock&& other) noexcept;
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }
    // Gives up ownership; the caller must free() the pointer.
    uint8_t* release();

  private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// While one lives on a thread, the large blocks freed on that thread are kept (a few at most) and
// handed to the next blocks of the same size that thread asks for, instead of going back to the
// system: a worker that reads picture after picture of one size writes into pages it has touched
// already. The kept blocks are freed when the outermost one ends.
class PixelBlockReuse {
  public:
    PixelBlockReuse();
    ~PixelBlockReuse();
    PixelBlockReuse(const PixelBlockReuse&) = delete;
    PixelBlockReuse& operator=(const PixelBlockReuse&) = delete;
};
