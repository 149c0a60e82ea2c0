// The HEIF reader (libheif) on arbitrary bytes, on one thread. Pictures are capped at 16 MB;
// every pixel of a result is read back.
#include "base/ThreadCount.h"
#include "correction/PixelRoutines.h"
#include "image/HeifFile.h"

#include <cstdint>

namespace {
constexpr int64_t kMaxFuzzImageBytes = int64_t(16) << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool oneThread = (SetThreadCount(1), true);
    (void)oneThread;
    std::unique_ptr<TDIBImage> image;
    const TLibraryRead result =
        ReadHeif(std::span<const uint8_t>(data, size), image, kMaxFuzzImageBytes);
    if (result.Ok != (image != nullptr) || (!result.Ok && result.Reason.empty())) __builtin_trap();
    if (image) ComputeWhiteBlackPoints(*image);
    return 0;
}
