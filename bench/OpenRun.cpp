// open_run <picture>: opens a picture as the program's Open does (the reader of its extension,
// the formats read through their own libraries included) and exits; for the whole-process
// timings of bench/formats-side-by-side.
#include "image/ImageFiles.h"
#include "image/LibraryFormats.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: open_run <picture>\n");
        return 2;
    }
    RegisterLibraryImageFormats();
    std::unique_ptr<TDIBImage> image;
    TLoadNotes notes;
    if (!LoadImageFile(argv[1], image, &notes) || !image) {
        std::fprintf(stderr, "failed: %s\n", argv[1]);
        return 1;
    }
    // One byte of the picture, so that the reading cannot be left out.
    return image->Bits[image->ImageSize() / 2] == 1 && image->Width() == 0 ? 3 : 0;
}
