#pragma once
#include "base/ByteStream.h"
#include "image/DIBImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// PNG files through libpng, decoded row by row straight into a 24-bit image: 1 to 16 bits, gray,
// palette, transparency (laid over white) and interlacing, the resolution kept. 16-bit samples
// are scaled to 8 bits, rounded. Besides the image's own pixel block the decode holds one row of
// 4 bytes per pixel and libpng's bounded state, whatever the file claims.
struct TPngRead {
    bool Ok = false;
    bool Converted = false; // 16-bit samples or transparency were given up
    std::string Reason;     // why it failed, in words
    // The colour profile: the iCCP chunk's, or one made from gAMA and cHRM when the file has
    // neither iCCP nor sRGB and they are not sRGB's; empty for sRGB.
    std::vector<uint8_t> IccProfile;
};

// Reads a PNG from `in`. Sizes beyond `maxImageBytes` are refused before anything is allocated,
// with the size; content of another kind is refused naming it. Shows nothing.
TPngRead ReadPng(ByteReader& in, std::unique_ptr<TDIBImage>& image,
                 int64_t maxImageBytes = kMaxImageBytes);

// The program's entry: the image, or one message naming the file and false.
bool LoadPng(const std::string& fileName, std::unique_ptr<TDIBImage>& image,
             std::vector<uint8_t>* iccProfile = nullptr);

// Writes the image as an 8-bit RGB PNG with its resolution, and with `iccProfile` as its colour
// profile when that is not empty. The file is replaced only when every byte was written; false
// with the reason in words otherwise. Shows nothing.
bool WritePngFile(const std::string& fileName, const TDIBImage& image,
                  const std::vector<uint8_t>& iccProfile, std::string& reason);
