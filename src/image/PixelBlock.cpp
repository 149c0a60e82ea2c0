/*
 * Takes pixel memory from aligned_alloc at 2 MiB and above and from malloc below that; free()
 * suits both, so the destructor and the receiver of release() need not know which was used.
 */
#include "image/PixelBlock.h"

#include <cstdlib>
#include <sys/mman.h>
#include <utility>

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
}

PixelBlock::PixelBlock(size_t size) {
    if (size == 0) return;
    void* p = nullptr;
    if (size >= kHugePage) {
        // The size must be a multiple of the alignment: 3 MiB takes 4 MiB, while size_ keeps the 3
        // MiB asked for.
        size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        p = std::aligned_alloc(kHugePage, rounded);
        // Only a hint; if it fails, the block works with ordinary pages.
        if (p) madvise(p, rounded, MADV_HUGEPAGE);
    } else {
        p = std::malloc(size);
    }
    if (!p) return;
    data_ = static_cast<uint8_t*>(p);
    size_ = size;
}

PixelBlock::~PixelBlock() {
    std::free(data_);
}

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

uint8_t* PixelBlock::release() {
    size_ = 0;
    return std::exchange(data_, nullptr);
}
