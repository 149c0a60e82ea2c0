#pragma once
#include "image/DIBImage.h"
#include "image/ImageFiles.h"
#include "image/LibraryRead.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// AVIF files through libavif (AV1 decoded by dav1d, on every core the program may use), loaded
// the first time a file needs it: the primary picture, turned and mirrored as the file says,
// alpha laid over white, 10 and 12 bits scaled to 8 with rounding. The colour profile is the
// file's ICC profile, or one made from its colour description when that is not sRGB.

// Reads an AVIF picture from `bytes`; pictures beyond `maxImageBytes` (the decode's own buffers
// counted) are refused before they are decoded. Shows nothing.
TLibraryRead ReadAvif(std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& image,
                      int64_t maxImageBytes = kMaxImageBytes);

// The program's entry: the image and its profile in `notes`, or one message naming the file.
bool LoadAvif(const std::string& fileName, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes);

// What an AVIF or JPEG XL file written by the program carries beside the pixels.
struct TEncodeExtras {
    std::vector<uint8_t> IccProfile; // empty: the picture is sRGB
    std::vector<uint8_t> Exif;       // the EXIF block (TIFF header first), empty for none
    std::vector<uint8_t> Xmp;        // the XMP packet, empty for none
};

// Writes the image as AVIF (8-bit 4:4:4 at quality 1..100, 100 lossless) with `extras`. The file
// is replaced only when every byte was written; false with the reason in words. Shows nothing.
bool WriteAvifFile(const std::string& fileName, const TDIBImage& image, int quality,
                   const TEncodeExtras& extras, std::string& reason);

// The file command's entry: asks the quality as for JPEG (starting at and keeping `quality`),
// then writes; one message naming the file on failure, nothing on Cancel.
bool SaveAvif(const std::string& fileName, const TDIBImage& image, uint8_t& quality,
              const TEncodeExtras& extras = {});
