#pragma once
#include "image/DIBImage.h"
#include "image/ImageFiles.h"
#include "image/LibraryRead.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Camera raw files (DNG, CR2, CR3, NEF, ARW, RAF, ORF, RW2, PEF and the others LibRaw knows),
// loaded through LibRaw the first time a file needs it and developed as the camera saw them: the
// camera's white balance, its colour matrix, into the wide Adobe RGB gamut with that space's
// tone curve (a pure power of 563/256), turned as the camera held it. The picture's profile is
// an Adobe RGB compatible one made with Little CMS.

// The extensions read as camera raw, lower case with the dot.
const std::vector<std::string>& RawExtensions();

// The profile of the developed pictures (the same bytes every time).
const std::vector<uint8_t>& RawDevelopedProfile();

// Reads and develops a raw file from `bytes`; pictures beyond `maxImageBytes` (LibRaw's own
// buffers counted) are refused before they are unpacked. Shows nothing.
TLibraryRead ReadRaw(std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& image,
                     int64_t maxImageBytes = kMaxImageBytes);

// The program's entry: the image and its profile in `notes`, or one message naming the file.
bool LoadRaw(const std::string& fileName, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes);
