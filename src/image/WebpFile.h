#pragma once
#include "base/ByteStream.h"
#include "image/DIBImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TLoadNotes;

// WebP files through libwebp, lossy and lossless, decoded straight into a 24-bit image: an opaque
// picture goes into the image's own rows; one with alpha is laid over white from a 4-byte-per-pixel
// picture. An animation opens at its first frame. The colour profile (ICCP chunk) comes along.
struct TWebpRead {
    bool Ok = false;
    bool Converted = false; // transparency was given up (some pixel was not opaque)
    std::string Reason;     // why it failed, in words
};

// Reads a WebP from `in`. Sizes whose picture (and, with alpha, its 4-byte copy) exceed
// `maxImageBytes` are refused before anything is allocated, with the size; content of another
// kind is refused naming it. `iccProfile`, when given, receives the file's profile (empty when it
// has none). Shows nothing.
TWebpRead ReadWebp(ByteReader& in, std::unique_ptr<TDIBImage>& image,
                   std::vector<uint8_t>* iccProfile = nullptr,
                   int64_t maxImageBytes = kMaxImageBytes);

// The program's entry: the image (its profile in `notes`), or one message naming the file and
// false.
bool LoadWebp(const std::string& fileName, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes);
