#pragma once
#include "image/DIBImage.h"
#include "image/ImageFiles.h"
#include "image/LibraryRead.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// HEIF and HEIC files (phones' photos) through libheif, loaded the first time a file needs it:
// the primary image, turned and mirrored as the file says, alpha laid over white, more than 8
// bits per sample scaled to 8 with rounding. The colour profile is the file's ICC profile, or
// one made from its colour description (nclx) when that is not sRGB.

// Reads a HEIF picture from `bytes`; pictures beyond `maxImageBytes` (the decode's own RGB
// buffer counted) are refused before they are decoded. Shows nothing.
TLibraryRead ReadHeif(std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& image,
                      int64_t maxImageBytes = kMaxImageBytes);

// The program's entry: the image and its profile in `notes`, or one message naming the file.
bool LoadHeif(const std::string& fileName, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes);
