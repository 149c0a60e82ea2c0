// Feeds arbitrary bytes to the TIFF reader as a file and reads it whole, in pieces from the top
// and the bottom, reduced, and through a window.
#include "TiffLibrary.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Images above this size are only queried.
constexpr int32_t kMaxBuffer = 1 << 24;

struct Dib {
    TTIFFBitmapHeader Header;
    uint8_t Palette[256 * 4];
};

void ReadAll(const char* path, uint8_t mode, int32_t reduction, int32_t size) {
    std::vector<uint8_t> bits(size_t(size > 0 ? size : 1));
    Dib dib;
    TTIFFImageInfo info;
    int32_t given = size;
    int code = ReadTIFF(path, mode, reduction, &given, &info, &dib, bits.data(), nullptr);
    // A pending read delivers at least one row per call, so this ends.
    for (int calls = 0; code == tiffMoreToCome && calls < 100000; ++calls)
        code = ReadTIFF(path, tiffReadContinue, 1, &given, &info, &dib, bits.data(), nullptr);
    if (code == tiffMoreToCome) __builtin_trap();
    ReadTIFF(path, tiffReadQuery, 1, &given, &info, nullptr, nullptr, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/tintwise-tiff-fuzz-" + std::to_string(getpid()) + ".tif";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    Dib dib;
    TTIFFImageInfo info;
    int32_t whole = 0;
    if (ReadTIFF(path.c_str(), tiffReadQuery, 1, &whole, &info, &dib, nullptr, nullptr) != tiffOk)
        return 0;
    if (whole <= 0 || whole > kMaxBuffer) return 0;
    const int32_t stride = whole / dib.Header.biHeight;
    ReadAll(path.c_str(), tiffReadImage, 1, whole);
    ReadAll(path.c_str(), tiffReadImage, 1, stride * 3);
    ReadAll(path.c_str(), tiffReadFromBottom, 1, stride * 2);
    ReadAll(path.c_str(), tiffReadImage, 3, whole);
    // The window comes from the input's last bytes.
    const uint8_t* w = size >= 8 ? data + size - 8 : data;
    if (size >= 8)
        SetTIFFWindow(uint16_t(w[0] | w[1] << 8), uint16_t(w[2] | w[3] << 8),
                      uint16_t(w[4] | w[5] << 8), uint16_t(w[6] | w[7] << 8));
    ReadAll(path.c_str(), tiffReadWindow, 1, whole);
    return 0;
}
