// geometry_run <operation> <file.bmp> <count>: loads a 24-bit BMP and runs one geometry
// operation count times, each into a new image that is freed again. Operations: rot90, rot180,
// rot270, down (to 50 %), up (to 150 %), gray, cut (the middle half of each side). The side-by-side
// script times this whole process against a Python process doing the same with Pillow.
#include "geometry/Geometry.h"
#include "image/BmpFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: geometry_run operation file.bmp count\n");
        return 2;
    }
    const std::string op = argv[1];
    std::unique_ptr<TDIBImage> image;
    if (!LoadBitmap(argv[2], image)) return 1;
    const int count = std::atoi(argv[3]);
    const int w = image->Width(), h = image->Height();
    unsigned checksum = 0;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TDIBImage> result;
        uint8_t code = kGeometryDone;
        if (op == "rot90")
            code = RotateImage(*image, kRotate90, nullptr, result);
        else if (op == "rot180")
            code = RotateImage(*image, kRotate180, nullptr, result);
        else if (op == "rot270")
            code = RotateImage(*image, kRotate270, nullptr, result);
        else if (op == "down")
            code = ResizeImage(*image, w / 2, h / 2, nullptr, result);
        else if (op == "up")
            code = ResizeImage(*image, w * 3 / 2, h * 3 / 2, nullptr, result);
        else if (op == "cut")
            code = CutFragment(*image, {w / 4, h / 4, w * 3 / 4, h * 3 / 4}, nullptr, result);
        else if (op == "gray") {
            result = std::make_unique<TDIBImage>();
            if (!result->AllocateLike(*image) || !ConvertToGray(*image, *result, nullptr)) return 1;
        } else {
            std::fprintf(stderr, "unknown operation %s\n", op.c_str());
            return 2;
        }
        if (code != kGeometryDone) return 1;
        checksum += result->Bits[result->ImageSize() / 2];
    }
    std::printf("%u\n", checksum);
    return 0;
}
