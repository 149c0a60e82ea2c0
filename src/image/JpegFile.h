#pragma once
#include "image/DIBImage.h"
#include "image/JpegMarkers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// JPEG files through libjpeg (the 6.2 interface of libjpeg-turbo). Images are 24-bit bottom-up
// DIBs; pixels travel in their own blue, green, red order.

enum class TJpegStatus {
    jsOk,
    jsCannotOpen,   // the file could not be opened for reading
    jsCorrupt,      // not a JPEG the program can take: damaged, or an unknown colour space
    jsOutOfMemory,  // the picture is larger than kMaxImageBytes (or the given cap) or memory is
                    // short
    jsCancelled,    // the progress callback asked to stop
    jsCannotCreate, // the output file could not be created
    jsWriteError,   // encoding or writing failed
};

// Decodes a JPEG held in memory (gray, YCbCr, RGB, or CMYK and YCCK with inverted inks) into a new
// image (rows bottom-up, padding bytes zero, resolution from the JFIF density). Reports progress
// through ProgressCallback; shows nothing. `image` is set only on jsOk. A file cut short decodes to
// its readable part, the rest gray, as libjpeg fills it; a file whose Huffman-coded data could fill
// less than a sixteenth of the blocks its frame claims is refused (jsCorrupt). `maxImageBytes` caps
// the pixel block (the fuzz harness lowers it).
TJpegStatus DecodeJpeg(const uint8_t* data, size_t size, std::unique_ptr<TDIBImage>& image,
                       int64_t maxImageBytes = kMaxImageBytes);
// DecodeJpeg over a file; jsCannotOpen when it cannot be opened.
TJpegStatus ReadJpegFile(const std::string& fileName, std::unique_ptr<TDIBImage>& image);
// Encodes a 24-bit image with quality 1..100 (baseline tables, slow integer DCT, no optimised
// Huffman tables, not progressive, no restarts, JFIF density in dots per centimetre). Writes a
// temporary file beside the target and renames it into place only when everything was written,
// so a failed or cancelled write leaves an existing file untouched. `markers` (APP1 and APP2
// segments of up to 65533 bytes each) follow the JFIF header as they are.
TJpegStatus WriteJpegFile(const std::string& fileName, const TDIBImage& image, int quality,
                          const std::vector<TJpegMarker>& markers = {});

// Pixels per metre for a JFIF density unit (0 aspect ratio, 1 dots per inch, 2 dots per cm) and
// density; 0 for other units. Rounded to nearest, halves to even.
int32_t PelsPerMeterFromDensity(int unit, uint16_t density);
// Dots per centimetre for pixels per metre: pels * 0.01 rounded, halves to even, kept within
// 0..65535 (the JFIF field's range).
uint16_t DotsPerCmFromPelsPerMeter(int32_t pelsPerMeter);
// The codec's progress in whole percent: (counter / limit + completed) / total * 100, rounded.
int JpegProgressPercent(long passCounter, long passLimit, int completedPasses, int totalPasses);

// The file command's entry for reading: shows "File %s read error" (name without folder) or
// "Out of memory." on failure, progress as "Reading %s", Cancel included; a file that does not
// begin as a JPEG, a picture too large to hold, or one its data cannot fill is refused naming
// the file and the reason. True on success, and
// then `image` holds the picture. A damaged or truncated file still opens with what could be
// decoded, after a warning that names it; `damaged` (when given) tells the caller.
bool LoadJpeg(const std::string& fileName, std::unique_ptr<TDIBImage>& image,
              bool* damaged = nullptr);
// The file command's entry for writing: asks the quality through AskJpegQuality starting at
// `jpegQuality` (false without a message on Cancel), stores the choice back, and writes with
// progress as "Writing %s". Shows "Can't create file %s" (full name) or "File %s write error"
// (name without folder) on failure.
// `markers` go into the file as WriteJpegFile says.
bool SaveJpeg(const std::string& fileName, const TDIBImage& image, uint8_t& jpegQuality,
              const std::vector<TJpegMarker>& markers = {});
