// The libpng reader on arbitrary bytes, through the conversion to 24 bits: content and size
// checks, the data bound, interlace placement and alpha over white. Pictures are capped at 16 MB;
// every pixel of a result is read back.
#include "correction/PixelRoutines.h"
#include "image/PngFile.h"

#include <cstdint>

namespace {
constexpr int64_t kMaxFuzzImageBytes = int64_t(16) << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryReader in(std::span<const uint8_t>(data, size));
    std::unique_ptr<TDIBImage> image;
    const TPngRead png = ReadPng(in, image, kMaxFuzzImageBytes);
    if (png.Ok != (image != nullptr) || (!png.Ok && png.Reason.empty())) __builtin_trap();
    if (image) ComputeWhiteBlackPoints(*image);
    return 0;
}
