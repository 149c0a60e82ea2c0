// The libwebp reader on arbitrary bytes: still pictures straight into the rows, alpha over white,
// the first frame of an animation and the colour profile. Pictures are capped at 16 MB; every
// pixel of a result is read back.
#include "correction/PixelRoutines.h"
#include "image/WebpFile.h"

#include <cstdint>

namespace {
constexpr int64_t kMaxFuzzImageBytes = int64_t(16) << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryReader in(std::span<const uint8_t>(data, size));
    std::unique_ptr<TDIBImage> image;
    std::vector<uint8_t> profile;
    const TWebpRead webp = ReadWebp(in, image, &profile, kMaxFuzzImageBytes);
    if (webp.Ok != (image != nullptr) || (!webp.Ok && webp.Reason.empty())) __builtin_trap();
    if (!webp.Ok && !profile.empty()) __builtin_trap();
    if (image) ComputeWhiteBlackPoints(*image);
    return 0;
}
