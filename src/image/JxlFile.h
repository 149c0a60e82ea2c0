#pragma once
#include "image/AvifFile.h"
#include "image/DIBImage.h"
#include "image/ImageFiles.h"
#include "image/LibraryRead.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// JPEG XL files through libjxl, loaded the first time a file needs it: the picture upright as its
// orientation says, decoded on every core the program may use straight into the image's rows,
// alpha laid over white, deeper samples rounded to 8 bits by libjxl. The colour profile is the
// one the decoded pixels are in, empty when that is sRGB.

// Reads a JPEG XL picture from `bytes`; pictures beyond `maxImageBytes` (libjxl's own frame
// buffers of 4-byte samples counted) are refused before they are decoded. Shows nothing.
TLibraryRead ReadJxl(std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& image,
                     int64_t maxImageBytes = kMaxImageBytes);

// The program's entry: the image and its profile in `notes`, or one message naming the file.
bool LoadJxl(const std::string& fileName, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes);

// Writes the image as JPEG XL at quality 1..100 (100 lossless; below, the distance cjxl gives the
// same quality) with `extras` (EXIF and XMP in their boxes). The file is replaced only when
// every byte was written; false with the reason in words. Shows nothing.
bool WriteJxlFile(const std::string& fileName, const TDIBImage& image, int quality,
                  const TEncodeExtras& extras, std::string& reason);

// The file command's entry: asks the quality as for JPEG (starting at and keeping `quality`),
// then writes; one message naming the file on failure, nothing on Cancel.
bool SaveJxl(const std::string& fileName, const TDIBImage& image, uint8_t& quality,
             const TEncodeExtras& extras = {});

// The butteraugli distance for a quality below 100, as cjxl maps its -q.
double JxlDistanceOfQuality(int quality);
