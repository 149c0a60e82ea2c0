#pragma once
#include "base/ByteStream.h"

#include <cstdint>
#include <string>
#include <vector>

// The metadata segments of a JPEG file that a corrected copy carries over: APP1 (EXIF, XMP) and
// APP2 (ICC profile chunks, FlashPix). Everything else in the header (quantisation and Huffman
// tables, JFIF, comments, the Adobe marker) belongs to the encoding and is written anew.

struct TJpegMarker {
    uint8_t Code = 0;          // 0xE1 for APP1, 0xE2 for APP2
    std::vector<uint8_t> Data; // the segment's bytes after its two length bytes
};

// The APP1 and APP2 segments before the first scan, in file order. Stops quietly at a damaged
// segment (keeping what came before); empty for data that is not a JPEG. Never reads beyond the
// segments' own lengths, which are at most 65533 bytes each.
std::vector<TJpegMarker> ReadJpegMetadataMarkers(ByteReader& in);
// The same from a file; false when the file cannot be opened.
bool ReadJpegMetadataMarkersFromFile(const std::string& fileName,
                                     std::vector<TJpegMarker>& markers);

// What the markers hold, for the notes of a batch: "EXIF", "XMP", "ICC profile" and so on.
bool HasExif(const std::vector<TJpegMarker>& markers);
bool HasIccProfile(const std::vector<TJpegMarker>& markers);
// The ICC profile that the APP2 chunks carry, put together in their sequence order; empty when
// there is none or its chunks are not all there (a missing, repeated or out-of-range number).
std::vector<uint8_t> IccProfileOf(const std::vector<TJpegMarker>& markers);
// APP2 chunks that carry `icc` ("ICC_PROFILE", number, count, up to 65519 bytes each); empty for
// an empty profile or one too large for 255 chunks.
std::vector<TJpegMarker> IccProfileMarkers(const std::vector<uint8_t>& icc);

// The EXIF orientation (1..8) of an APP1 EXIF segment; 0 when the segment holds none or is not
// EXIF.
int ExifOrientation(const TJpegMarker& marker);
// Writes the orientation (1..8) into an APP1 EXIF segment that has the tag; false (segment
// unchanged) when it has none or is not EXIF.
bool SetExifOrientation(TJpegMarker& marker, int orientation);
