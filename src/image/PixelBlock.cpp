/*
 * Hands out pixel memory in two ways: small blocks come from malloc, while blocks of 2 MiB or more
 * are aligned, rounded up and may be recycled. The constructor asks the thread's spare list first;
 * the destructor and move assignment give blocks back through FreeBlock, which keeps large ones
 * only while a PixelBlockReuse is open on that thread. The list is thread-local, so it needs no
 * lock.
 */
#include "image/PixelBlock.h"

#include <cstdlib>
#include <sys/mman.h>
#include <utility>

namespace {
constexpr size_t kHugePage = size_t(2) << 20;

// aligned_alloc wants a multiple of the alignment, and the spare list compares rounded sizes: 3
// MiB and 3.5 MiB both become 4 MiB and can share a block.
size_t Rounded(size_t size) {
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}

// The blocks a thread keeps while a PixelBlockReuse lives on it.
struct TSpareBlocks {
    static constexpr int kKept = 2;
    int Scopes = 0;
    void* Block[kKept] = {};
    size_t Size[kKept] = {}; // rounded to whole huge pages

    void* Take(size_t rounded) {
        for (int i = 0; i < kKept; ++i)
            if (Block[i] && Size[i] == rounded) return std::exchange(Block[i], nullptr);
        return nullptr;
    }
    bool Keep(void* block, size_t rounded) {
        if (Scopes == 0) return false;
        for (int i = 0; i < kKept; ++i)
            if (!Block[i]) {
                Block[i] = block;
                Size[i] = rounded;
                return true;
            }
        return false;
    }
    void FreeAll() {
        for (void*& block : Block)
            std::free(std::exchange(block, nullptr));
    }
};

thread_local TSpareBlocks spares;

void FreeBlock(uint8_t* data, size_t size) {
    // Rounding the requested size again gives the same key the constructor looks up.
    if (data && size >= kHugePage && spares.Keep(data, Rounded(size))) return;
    std::free(data);
}
} // namespace

PixelBlockReuse::PixelBlockReuse() {
    ++spares.Scopes;
}

PixelBlockReuse::~PixelBlockReuse() {
    if (--spares.Scopes == 0) spares.FreeAll();
}

PixelBlock::PixelBlock(size_t size) {
    if (size == 0) return;
    void* p = nullptr;
    if (size >= kHugePage) {
        const size_t rounded = Rounded(size);
        p = spares.Take(rounded);
        if (!p) {
            // Pictures of another size from here on: the kept blocks would only hold memory.
            spares.FreeAll();
            p = std::aligned_alloc(kHugePage, rounded);
            if (p) madvise(p, rounded, MADV_HUGEPAGE);
        }
    } else {
        p = std::malloc(size);
    }
    if (!p) return;
    data_ = static_cast<uint8_t*>(p);
    size_ = size;
}

PixelBlock::~PixelBlock() {
    FreeBlock(data_, size_);
}

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
    if (this != &other) {
        FreeBlock(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

// The pointer bypasses the spare list, and size_ drops to 0 so that the emptied object equals a
// default one.
uint8_t* PixelBlock::release() {
    size_ = 0;
    return std::exchange(data_, nullptr);
}
