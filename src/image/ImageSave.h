#pragma once
#include "base/Configuration.h"
#include "image/DIBImage.h"
#include "image/ImageMetadata.h"

#include <cstdint>
#include <string>
#include <vector>

// What a picture carries into every file it is saved to beside its pixels.
struct TSaveExtras {
    std::vector<uint8_t> IccProfile; // empty for sRGB
    TImageMetadata Metadata;         // the source's EXIF, XMP and IPTC
    // PNG is written through libpng even where no PNG type is registered (the batch without a
    // window); where one is, PNG always goes through libpng, so that the window and the batch
    // write the same bytes.
    bool CorePng = false;
};

// Writes the image with the codec of the name's extension (as SaveImageFileAs, JPEG asking the
// quality), with the profile and the metadata wherever the format holds them: JPEG, PNG, WebP
// and TIFF (a TIFF with a profile is written through libtiff); AVIF and JPEG XL take the profile,
// EXIF and XMP but have no place for IPTC. The window's Save As and the
// batch both save through here, so equal settings give equal files. `note` says what the file
// could not carry and how it was written ("" when all went in). One message and false when the
// picture could not be written.
bool SaveImageFileWithExtras(const std::string& fileName, const TDIBImage& image,
                             TProgramConfiguration& config, const TSaveExtras& extras,
                             std::string& note);
