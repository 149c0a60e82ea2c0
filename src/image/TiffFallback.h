#pragma once
#include "base/ByteStream.h"
#include "image/DIBImage.h"

#include <memory>
#include <string>

// TIFF files that the program's own TIFF library refuses (LZW, Deflate, JPEG inside TIFF, tiles,
// planes, BigTIFF, 16 bits, gray, palette, bilevel and fax, alpha, CMYK, YCbCr), read through
// Debian's libtiff and turned into a 24-bit image: libtiff's RGBA conversion gives the colours,
// alpha is laid over white, 16-bit samples become 8 bits, the resolution comes along.

struct TTiffFallbackResult {
    bool Ok = false;
    bool Cancelled = false; // the progress callback asked to stop
    bool Converted = false; // the file held more than 24 bits keep (16-bit samples or alpha)
    std::string Reason;     // why it failed, in words (libtiff's first complaint)
};

// Reads the first image of a TIFF file from `in`. Sizes beyond `maxImageBytes` are refused
// before anything is allocated. Reports progress through ProgressCallback; shows nothing.
TTiffFallbackResult ReadTiffThroughLibtiff(ByteReader& in, std::unique_ptr<TDIBImage>& image,
                                           int64_t maxImageBytes = kMaxImageBytes);
TTiffFallbackResult ReadTiffFileThroughLibtiff(const std::string& fileName,
                                               std::unique_ptr<TDIBImage>& image);
