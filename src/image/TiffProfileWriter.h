#pragma once
#include "image/DIBImage.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes a 24-bit image as an uncompressed RGB TIFF through Debian's libtiff, with `icc` as its
// colour profile (tag 34675) and the image's resolution: the program's own TIFF library has no
// place for a profile. The file is replaced only when every byte was written; one message naming
// the file and false otherwise.
bool SaveTiffWithProfile(const std::string& fileName, const TDIBImage& image,
                         const std::vector<uint8_t>& icc);
