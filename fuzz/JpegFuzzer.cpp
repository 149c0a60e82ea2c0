// libFuzzer harness for the JPEG reader.
#include "correction/PixelRoutines.h"
#include "image/JpegFile.h"

#include <cstdint>
#include <memory>

namespace {
// Pictures up to 16 MB of pixels: large enough for every structure, small enough to stay fast.
constexpr int64_t kMaxFuzzImageBytes = int64_t(16) << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<TDIBImage> image;
    if (DecodeJpeg(data, size, image, kMaxFuzzImageBytes) == TJpegStatus::jsOk)
        ComputeWhiteBlackPoints(*image); // touches every pixel and every row
    return 0;
}
