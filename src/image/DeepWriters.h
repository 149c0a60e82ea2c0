#pragma once
// Writing deep pictures at 16 bits per channel: RGB TIFF through libtiff and RGB PNG through
// libpng. The file is replaced only when every byte was written (SafeFileWriter); on failure the
// answer is false with the reason in words, and the old file stays. Nothing is shown.
#include "image/DeepImage.h"

#include <cstdint>
#include <string>
#include <vector>

struct TDeepWriteInfo {
    int32_t XPelsPerMeter = 0; // resolution, 0 when not known (then none is written)
    int32_t YPelsPerMeter = 0;
    std::vector<uint8_t> IccProfile; // the colour profile written with the pixels; empty for none
};

// A TIFF of 16 bits per sample, RGB, contiguous, Deflate with the horizontal predictor (or
// uncompressed with compress false), the profile in the ICC tag (34675), the resolution in
// pixels per centimetre.
bool WriteDeepTiffFile(const std::string& fileName, const TDeepImage& image,
                       const TDeepWriteInfo& info, std::string& reason, bool compress = true);

// A PNG of 16 bits per sample, RGB, with the profile as its iCCP chunk and the resolution as
// pHYs.
bool WriteDeepPngFile(const std::string& fileName, const TDeepImage& image,
                      const TDeepWriteInfo& info, std::string& reason);
