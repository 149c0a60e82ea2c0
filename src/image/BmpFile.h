#pragma once
#include "base/ByteStream.h"
#include "image/DIBImage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Windows bitmap files (".bmp"). Reading takes the 40-byte info header (or the first 40 bytes of
// a larger one, or the 12-byte core header) and produces a bottom-up image; writing stores the
// image's 40-byte header, colour table and pixel rows behind a 14-byte file header.

// Result codes of the readers; BitmapResultMessage gives the text the user sees.
enum BitmapResult : int {
    brOk = 0,
    brReadError = -1,   // cannot be opened, ends too early, or claims more data than it holds
    brOutOfMemory = -2, // no memory for the image, or a size beyond the program's limits
    brNotBitmap = -3,   // does not start with "BM"
    brCompressed = -4,  // biCompression is not 0 (RLE or bit fields)
    brNotDIB = -5,      // biPlanes is not 1
    brBitDepth = -6,    // not 24 bits per pixel
};

// "Bitmap read error.", "Out of memory.", ...; "" for brOk and unknown codes.
const char* BitmapResultMessage(int code);

// Reads the file header and the info header (biSize set to 40; fields a short file does not hold
// stay 0). brOk, brReadError or brNotBitmap.
int ReadBitmapHeader(ByteReader& in, TBitmapInfoHeader& header);
int ReadBitmapHeader(const std::string& fileName, TBitmapInfoHeader& header);

// Reads a whole bitmap of any uncompressed depth from the start of `in`. The colour table is kept
// in the image; the pixel rows are taken from the file header's pixel offset (directly after the
// colour table when the offset points into the headers); rows stored top-down are turned into
// the bottom-up image. A file that holds less than its colour table and its whole pixel block
// (stride * height) is refused with brReadError before anything is allocated. biSizeImage 0 or
// larger than the block becomes the block's size. On failure `image` is null.
int ReadBitmap(ByteReader& in, std::unique_ptr<TDIBImage>& image);
int ReadBitmapFile(const std::string& fileName, std::unique_ptr<TDIBImage>& image);

// Every other common bitmap, expanded to a 24-bit image: 1, 2, 4 and 8 bits with a colour table,
// RLE8 and RLE4, 16 and 32 bits with or without bit fields (5-5-5 and 8-8-8 when none are given;
// an alpha mask lays the picture over white unless every pixel's alpha is 0), 24 bits with bit
// fields, top-down or bottom-up, headers of 12 to 124 bytes. Sizes above `maxImageBytes` and
// files that end before their pixels are refused before the image is allocated. On failure
// `image` is null and `reason` says why in words; `converted` tells whether alpha was dropped.
struct TBitmapConversion {
    int Code = brOk;
    std::string Reason;
    bool Converted = false;
};
TBitmapConversion ReadBitmapAs24(ByteReader& in, std::unique_ptr<TDIBImage>& image,
                                 int64_t maxImageBytes = kMaxImageBytes);

// A BMP file in memory (the clipboard's image/bmp): like LoadBitmap without messages, so only
// 24-bit images are accepted (brBitDepth otherwise).
int ReadBitmapFromMemory(std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& image);

// The file command's entry: a 24-bit image from the file, or one error message through
// ShowError and false. Uncompressed 24-bit files take ReadBitmapFile with its messages; every
// other depth and compression is expanded by ReadBitmapAs24, whose failures name the file.
bool LoadBitmap(const std::string& fileName, std::unique_ptr<TDIBImage>& image);

// Writes the file header, `header` with its colour table as it stands, and the pixel block
// (RowStride * biHeight bytes). False when a write fails or the header has no valid size.
bool WriteBitmap(ByteWriter& out, const TBitmapInfoHeader* header, const uint8_t* pixels);
// The same into a file, replacing an existing file only once every byte is written: 0, or -1 on
// any failure (the old file is then untouched).
int WriteBitmapFile(const std::string& fileName, const TBitmapInfoHeader* header,
                    const uint8_t* pixels);
// The image as the bytes of a BMP file (for the clipboard); empty when the image has no pixels.
std::vector<uint8_t> EncodeBitmap(const TDIBImage& image);

// The file command's entry: WriteBitmapFile, showing "Cannot write the file <name>: <reason>."
// when it fails.
bool SaveBitmap(const std::string& fileName, const TDIBImage& image);
