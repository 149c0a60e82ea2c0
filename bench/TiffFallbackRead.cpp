// tiff_fallback_read <in.tif>: reads a whole TIFF through the program's libtiff fall-back into a
// 24-bit image, as opening a file our library refuses does; for the side-by-side timing against
// `tiffcp -c none` in bench/tiff-fallback-side-by-side.sh.
#include "image/TiffFallback.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tiff_fallback_read <in.tif>\n");
        return 2;
    }
    std::unique_ptr<TDIBImage> image;
    TTiffFallbackResult result = ReadTiffFileThroughLibtiff(argv[1], image);
    if (!result.Ok) {
        std::fprintf(stderr, "failed: %s\n", result.Reason.c_str());
        return 1;
    }
    // One byte of the picture is read, so that the reading cannot be left out.
    volatile uint8_t sink = image->Bits[image->ImageSize() / 2];
    (void)sink;
    return 0;
}
