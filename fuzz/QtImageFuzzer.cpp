// PNG, WebP and whatever else Qt's image reader recognises in arbitrary bytes, through the
// program's conversion to 24 bits. Qt itself is not instrumented: this watches our side (size
// checks, conversion, alpha over white) under the sanitizers. Pictures are capped at 16 MB.
#include "correction/PixelRoutines.h"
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
    const bool ok =
        DecodeQtImage(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)),
                      image, reason, converted, kMaxFuzzImageBytes);
    if (ok != (image != nullptr)) __builtin_trap();
    if (image) ComputeWhiteBlackPoints(*image);
    return 0;
}
