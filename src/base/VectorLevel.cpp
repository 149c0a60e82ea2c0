/*
 * Gives the pixel kernels the lower of two levels: what the CPU reports and a settable cap.
 */
#include "base/VectorLevel.h"

#include <algorithm>
#include <atomic>

namespace {

TVectorLevel DetectedLevel() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    // This level needs all three features; a CPU with avx512f but no avx512vbmi goes on to the
    // avx2 test.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi"))
        return TVectorLevel::Avx512Vbmi;
    if (__builtin_cpu_supports("avx2")) return TVectorLevel::Avx2;
    if (__builtin_cpu_supports("ssse3")) return TVectorLevel::Ssse3;
#endif
    return TVectorLevel::Portable;
}

std::atomic<TVectorLevel> limit{TVectorLevel::Avx512Vbmi};

} // namespace

TVectorLevel VectorLevel() {
    // Detected once, on the first call; the cap is read anew each time.
    static const TVectorLevel detected = DetectedLevel();
    return std::min(detected, limit.load(std::memory_order_relaxed));
}

void SetVectorLevelLimit(TVectorLevel level) {
    limit = level;
}
