#pragma once
#include "image/DIBImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A picture's EXIF, XMP and IPTC as its file held them, read and written through Exiv2. The
// value is cheap to copy and never changes once read.
struct TMetadataBlocks;
struct TImageMetadata {
    std::shared_ptr<const TMetadataBlocks> Blocks; // null: none
    bool Empty() const;
    // What it holds, in words: "EXIF", "XMP", "IPTC", in that order.
    std::vector<std::string> Kinds() const;
};

// The metadata of an image file. A file without any, or of a kind Exiv2 does not know, gives an
// empty value and no problem; metadata Exiv2 cannot parse gives an empty value and `problem` in
// words naming the file.
TImageMetadata ReadImageMetadata(const std::string& fileName, std::string& problem);

// The same from a file's bytes in memory (the fuzz harness reads through here).
TImageMetadata ReadImageMetadataFromBytes(const uint8_t* data, size_t size,
                                          const std::string& fileName, std::string& problem);

// Puts the metadata, and the ICC profile when `icc` is given and not empty, into the image file
// just written (JPEG, PNG, TIFF or WebP) for the picture `image`: the orientation becomes 1 (the
// pixels are upright), the sizes are those of the picture, and an EXIF thumbnail is replaced by
// one of `image`. The file is replaced only when all was written. Without anything to put in, the
// file is not touched. False with the reason in words.
bool WriteImageMetadata(const std::string& fileName, const TImageMetadata& metadata,
                        const std::vector<uint8_t>* icc, const TDIBImage& image,
                        std::string& reason);

// The EXIF as a block starting with its TIFF header, and the XMP as a packet, for the picture
// `image` and encoded by Exiv2, for files whose encoder takes the blocks themselves (AVIF, JPEG
// XL): upright (orientation 1), the sizes of the picture, and an EXIF thumbnail replaced by one
// of `image`. IPTC has no place in such files and is left out. A block without anything to put
// in stays empty. False with the reason in words when Exiv2 cannot encode them.
bool EncodeMetadataBlocks(const TImageMetadata& metadata, const TDIBImage& image,
                          std::vector<uint8_t>& exif, std::vector<uint8_t>& xmp,
                          std::string& reason);

// Whether Exiv2 can put metadata into files of this name's extension.
bool MetadataWritableFor(const std::string& fileName);
