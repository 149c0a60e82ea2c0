// tiff_copy <in.tif> <out.tif> none|lzw: reads a whole TIFF with the library and writes it again,
// the same work as `tiffcp -c none|lzw`, for the side-by-side timing.
#include "TiffLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tiff_copy <in.tif> <out.tif> none|lzw\n");
        return 2;
    }
    uint8_t header[40 + 1024];
    TTIFFImageInfo info;
    int32_t size = 0;
    int code = ReadTIFF(argv[1], tiffReadQuery, 1, &size, &info, header, nullptr, nullptr);
    if (code != tiffOk) {
        std::fprintf(stderr, "read: %d\n", code);
        return 1;
    }
    const size_t align = 2 << 20;
    auto* bits = static_cast<uint8_t*>(
        std::aligned_alloc(align, (size_t(size) + align - 1) / align * align));
    madvise(bits, size_t(size), MADV_HUGEPAGE);
    code = ReadTIFF(argv[1], tiffReadImage, 1, &size, &info, header, bits, nullptr);
    if (code == tiffOk)
        code = StoreTIFF(argv[2], std::strcmp(argv[3], "lzw") == 0 ? tiffStoreLzw : tiffStorePlain,
                         info, header, bits, nullptr);
    std::free(bits);
    if (code != tiffOk) std::fprintf(stderr, "failed: %d\n", code);
    return code == tiffOk ? 0 : 1;
}
