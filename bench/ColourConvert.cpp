// Converts a TIFF with an embedded profile to sRGB as the program's "Convert to sRGB" does, read
// and written as the program reads and writes (uncompressed, the profile left out), for
// bench/colour-side-by-side against tificc doing the same. Usage: colour_convert IN.tif OUT.tif
#include "base/ThreadCount.h"
#include "base/UserDialogs.h"
#include "image/ColorProfile.h"
#include "image/ImageFiles.h"
#include "image/TiffBinding.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    // The Adobe RGB profile the program builds, for making the source.
    if (argc == 3 && std::string(argv[1]) == "--adobe-rgb") {
        const TIccBytes icc = BuiltInProfileBytes(TBuiltInProfile::AdobeRgb);
        FILE* out = std::fopen(argv[2], "wb");
        const bool ok = out && std::fwrite(icc.data(), 1, icc.size(), out) == icc.size();
        return out && std::fclose(out) == 0 && ok ? 0 : 1;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: colour_convert IN.tif OUT.tif [library]\n");
        return 2;
    }
    if (argc > 3) SetTiffLibraryPath(argv[3]);
    // As many threads as the process may run on (taskset narrows it).
    SetThreadCount(0);
    std::unique_ptr<TDIBImage> image;
    TLoadNotes notes;
    if (!LoadImageFile(argv[1], image, &notes)) return 1;
    if (!ConvertImageToSrgb(*image, notes.IccProfile)) return 1;
    TProgramConfiguration config;
    return SaveImageFileAs(argv[2], *image, config) ? 0 : 1;
}
