// WebP through Qt's reader with the format fixed, as the program opens a ".webp", and PNG
// through the program's libpng reader, on the same arbitrary bytes, through the conversion to 24
// bits. Qt and libpng are not instrumented: this watches our side (content and size checks,
// interlace placement, alpha over white) under the sanitizers. Pictures are capped at 16 MB.
#include "correction/PixelRoutines.h"
#include "image/PngFile.h"
#include "image/ui/QtImageFormats.h"

#include <QCoreApplication>
#include <cstdint>

namespace {
constexpr int64_t kMaxFuzzImageBytes = int64_t(16) << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Qt finds its image plug-ins through the application object.
    static int argc = 1;
    static char name[] = "qt_image_fuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    std::unique_ptr<TDIBImage> image;
    QString reason;
    bool converted = false;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool ok = DecodeQtImage(bytes, "webp", image, reason, converted, kMaxFuzzImageBytes);
    if (ok != (image != nullptr)) __builtin_trap();
    if (image) ComputeWhiteBlackPoints(*image);

    MemoryReader in(std::span<const uint8_t>(data, size));
    const TPngRead png = ReadPng(in, image, kMaxFuzzImageBytes);
    if (png.Ok != (image != nullptr) || (!png.Ok && png.Reason.empty())) __builtin_trap();
    if (image) ComputeWhiteBlackPoints(*image);
    return 0;
}
