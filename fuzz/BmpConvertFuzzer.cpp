// The converting BMP reader (palettes, RLE8 and RLE4, 16 and 32 bits, bit fields) on arbitrary
// bytes. Pictures are capped at 16 MB; every pixel of a result is read back.
#include "correction/PixelRoutines.h"
#include "image/BmpFile.h"

#include <cstdint>

namespace {
constexpr int64_t kMaxFuzzImageBytes = int64_t(16) << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryReader in(std::span<const uint8_t>(data, size));
    std::unique_ptr<TDIBImage> image;
    TBitmapConversion result = ReadBitmapAs24(in, image, kMaxFuzzImageBytes);
    if ((result.Code == brOk) != (image != nullptr)) __builtin_trap();
    if (image) {
        if (image->Header->biBitCount != 24) __builtin_trap();
        ComputeWhiteBlackPoints(*image);
    }
    return 0;
}
