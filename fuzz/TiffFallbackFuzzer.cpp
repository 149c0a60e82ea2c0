// The libtiff fall-back reader on arbitrary bytes. Pictures are capped at 16 MB; every pixel of a
// result is read back.
#include "correction/PixelRoutines.h"
#include "image/TiffFallback.h"

#include <cstdint>

namespace {
constexpr int64_t kMaxFuzzImageBytes = int64_t(16) << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryReader in(std::span<const uint8_t>(data, size));
    std::unique_ptr<TDIBImage> image;
    TTiffFallbackResult result = ReadTiffThroughLibtiff(in, image, kMaxFuzzImageBytes);
    if (result.Ok != (image != nullptr)) __builtin_trap();
    if (image) ComputeWhiteBlackPoints(*image);
    return 0;
}
