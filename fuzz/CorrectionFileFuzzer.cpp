// The correction file reader on arbitrary text: it either refuses with a field and a reason, or
// keeps a correction that writes back and reads again to the same text.
#include "batch/CorrectionFile.h"
#include "image/JpegMarkers.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TCorrectionFile correction;
    std::string field, reason;
    if (!ParseCorrectionFile(text, correction, field, reason)) {
        if (reason.empty()) __builtin_trap();
    } else {
        const std::string written = CorrectionFileText(correction);
        TCorrectionFile again;
        if (!ParseCorrectionFile(written, again, field, reason)) __builtin_trap();
        if (CorrectionFileText(again) != written) __builtin_trap();
    }
    // The same bytes as the header of a JPEG: the metadata segments a batch carries over.
    MemoryReader in(std::span<const uint8_t>(data, size));
    for (TJpegMarker& marker : ReadJpegMetadataMarkers(in)) {
        const int orientation = ExifOrientation(marker);
        if (orientation && (!SetExifOrientation(marker, 9 - orientation) ||
                            ExifOrientation(marker) != 9 - orientation))
            __builtin_trap();
    }
    return 0;
}
