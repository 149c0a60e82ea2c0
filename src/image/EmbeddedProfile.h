#pragma once
#include "base/ByteStream.h"
#include "image/ImageFiles.h"

#include <cstdint>
#include <string>
#include <vector>

// The ICC profile (tag 34675) of a TIFF's first image, classic or BigTIFF; empty when it has
// none. Checks every offset and count against the file; profiles beyond `maxBytes` are ignored.
std::vector<uint8_t> ReadTiffIccProfile(ByteReader& in, uint64_t maxBytes = 64u << 20);
std::vector<uint8_t> ReadTiffIccProfileFromFile(const std::string& fileName);

// After a JPEG was read: its ICC profile into the notes, and the picture turned upright as its
// EXIF orientation says. False with "Out of memory." shown when there was no room to turn it.
bool FinishJpegRead(const std::string& fileName, std::unique_ptr<TDIBImage>& image,
                    TLoadNotes& notes);
