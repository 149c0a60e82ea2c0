// The BMP reader on arbitrary bytes: the clipboard entry (24 bits only) and the whole-file reader
// (any uncompressed depth). Images are bounded by the input's size, since every pixel must be in
// it; inputs are capped at 1 MiB.
#include "correction/PixelRoutines.h"
#include "image/BmpFile.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::span<const uint8_t> bytes(data, size);
    std::unique_ptr<TDIBImage> image;
    if (ReadBitmapFromMemory(bytes, image) == brOk) {
        ComputeWhiteBlackPoints(*image);
        std::vector<uint8_t> again = EncodeBitmap(*image);
        std::unique_ptr<TDIBImage> reread;
        if (ReadBitmapFromMemory(again, reread) != brOk ||
            std::memcmp(reread->Bits, image->Bits, size_t(image->ImageSize())) != 0)
            __builtin_trap();
    }
    MemoryReader in(bytes);
    if (ReadBitmap(in, image) == brOk) {
        std::vector<uint8_t> encoded = EncodeBitmap(*image);
        if (encoded.empty()) __builtin_trap();
    }
    return 0;
}
