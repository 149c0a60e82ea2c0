// The two versions of the pixel swap; the loader picks one for the processor it runs on.
#include "SwapRgb.h"

#include <cstring>
#include <tmmintrin.h>

namespace tifflib {
namespace {

inline void SwapTail(uint8_t* __restrict target, const uint8_t* __restrict source, size_t count) {
    for (size_t i = 0; i < count; ++i, source += 3, target += 3) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
    }
}

} // namespace

// The versions live outside the unnamed namespace: Clang would call the one it reaches only
// through the loader unused.

// Four pixels at a time, through a 12-byte block the compiler keeps in registers.
__attribute__((target("default"))) void Swap(uint8_t* __restrict target,
                                             const uint8_t* __restrict source, size_t count) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4, source += 12, target += 12) {
        uint8_t s[12], d[12];
        std::memcpy(s, source, 12);
        for (int p = 0; p < 12; p += 3)
            d[p] = s[p + 2], d[p + 1] = s[p + 1], d[p + 2] = s[p];
        std::memcpy(target, d, 12);
    }
    SwapTail(target, source, count - i);
}

// Five pixels per 16-byte load and store; the store's last byte is a copy that the next step
// overwrites, so the loop stops while at least six pixels are left and both ends stay in bounds.
__attribute__((target("ssse3"))) void Swap(uint8_t* __restrict target,
                                           const uint8_t* __restrict source, size_t count) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    size_t i = 0;
    for (; i + 6 <= count; i += 5, source += 15, target += 15) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_shuffle_epi8(v, order));
    }
    SwapTail(target, source, count - i);
}

// Calls from other files would always reach the default version: only callers that see both
// versions go through the loader's choice.
void SwapRgb(uint8_t* __restrict target, const uint8_t* __restrict source, size_t count) {
    Swap(target, source, count);
}

} // namespace tifflib
